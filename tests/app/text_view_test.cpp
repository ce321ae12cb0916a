// The text viewer on the headless console: opening screen, scrolling,
// links and the codes it leaves with.
#include "app/reader/text_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/strings.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "support/console_fixture.h"

namespace quillor::app {
namespace {

// Screen row of the first text line. The text window runs from here to row 22, so it shows 19
// lines.
constexpr int kRow0 = 4;

// Numbered from 1, so the text read on the top row tells directly how far the viewer has scrolled.
std::vector<std::string> numbered_lines(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("Ligne " + std::to_string(i));
  return lines;
}

guide::SeeAlsoList links(std::vector<std::pair<guide::Position, std::string>> pairs) {
  guide::SeeAlsoList list;
  for (auto& [target, label] : pairs) {
    list.targets.push_back(target);
    list.labels.push_back(label);
  }
  return list;
}

// Position 700 differs from the parents and targets used below, so a test that finds one of those
// afterwards knows the viewer wrote it. Without an argument the text has no parent for Escape to
// go back to.
guide::VisitPosition at(guide::Position parent = guide::kNone) {
  guide::VisitPosition position;
  position.position = 700;
  position.parent = parent;
  return position;
}

class TextViewTest : public test::ConsoleTest {
 protected:
  // Column 0 is left out because the text begins in column 1.
  std::string top_line() const { return platform::trim_right(screen.row(kRow0, 1, 78)); }
  // Snapshots of the top line, one at each wait from the first on.
  void watch_top(std::vector<std::string>& tops, int waits) {
    // Each wait for a key uses up one callback, so entry 0 is the screen before any key and entry
    // n the screen after n keys. `tops` is held by reference and must outlive the viewer's run.
    for (int i = 0; i < waits; ++i) screen.at_wait([this, &tops] { tops.push_back(top_line()); });
  }
};

TEST_F(TextViewTest, OpeningScreen) {
  // What the entry list left behind: marks in column 0 and a counter.
  colour::set("W/N");
  con::say(2, 30, "  1/9 Entrees");
  // These marks sit in the column the text leaves blank, so the viewer has to overwrite it: the
  // rows checked below must begin with a space.
  for (int r = kRow0; r <= 22; ++r) con::say(r, 0, "\xFB");
  const auto lines = numbered_lines(30);
  auto position = at(300);
  std::vector<std::string> rows;
  // The text is copied while the viewer waits for its first key; the colours further down are read
  // from the screen after it has returned.
  screen.at_wait([&] { rows = screen.dump(); });
  screen.key(keys::kEsc);
  EXPECT_EQ(browse_text(lines, nullptr, position), guide::Action::kBack);
  EXPECT_EQ(platform::trim_right(rows[2]), "") << "no links: no \"Voir:\"";
  EXPECT_EQ(rows[kRow0].substr(0, 8), " Ligne 1");
  EXPECT_EQ(rows[22].substr(0, 9), " Ligne 19");
  EXPECT_NE(rows[24].find("Déplacement: ←↑↓→ PgDn PgUp Home End"), std::string::npos) << rows[24];
  EXPECT_NE(rows[24].find("Voir"), std::string::npos);
  EXPECT_EQ(screen.attr_run(kRow0, 0, 78), "BG+/B") << "the cursor row does not show";
  EXPECT_EQ(screen.attr_run(kRow0 + 1, 0, 78), "BG+/B");
  EXPECT_EQ(screen.row(kRow0, 79, 1), "↑");
  // Escape leaves by putting the parent, 300, in place of 700.
  EXPECT_EQ(position.position, 300);
  EXPECT_EQ(colour::get(), colour::format(colour::parse_list("BG+/B, BG+/B", colour::current())))
      << "the viewer leaves its colour for the visit to restore";
}

TEST_F(TextViewTest, UpAndDownScrollByExactlyOneLine) {
  const auto lines = numbered_lines(100);
  auto position = at(300);
  std::vector<std::string> tops;
  // Waits: first, after Up, after Down, after Down, after PgDn, after Down, after End, after Down, after Up.
  watch_top(tops, 9);
  screen.keys(
      {keys::kUp, keys::kDown, keys::kDown, keys::kPgDn, keys::kDown, keys::kEnd, keys::kDown, keys::kUp, keys::kEsc});
  EXPECT_EQ(browse_text(lines, nullptr, position), guide::Action::kBack);
  ASSERT_EQ(tops.size(), 9u);
  EXPECT_EQ(tops[0], "Ligne 1");
  EXPECT_EQ(tops[1], "Ligne 1") << "Up at the first line does nothing";
  EXPECT_EQ(tops[2], "Ligne 2");
  EXPECT_EQ(tops[3], "Ligne 3");
  // The number starts after the six characters of "Ligne ". It is read from the screen so that the
  // test does not depend on how many lines PgDn moves; it only asks for progress, then for one
  // line more on Down.
  const int after_page = std::stoi(tops[4].substr(6));
  EXPECT_GT(after_page, 3) << "PgDn moves on";
  EXPECT_EQ(tops[5], "Ligne " + std::to_string(after_page + 1)) << "Down after PgDn: one line";
  EXPECT_EQ(tops[6], "Ligne 82") << "End shows the last page";
  EXPECT_EQ(tops[7], "Ligne 82") << "Down at the last line does nothing";
  EXPECT_EQ(tops[8], "Ligne 81") << "Up from the bottom row scrolls by one line";
}

// Five lines fit in the 19 rows of the window, so no key may change the top line.
TEST_F(TextViewTest, ShortTextDoesNotScroll) {
  const auto lines = numbered_lines(5);
  auto position = at(300);
  std::vector<std::string> tops;
  watch_top(tops, 4);
  screen.keys({keys::kDown, keys::kDown, keys::kUp, keys::kEsc});
  EXPECT_EQ(browse_text(lines, nullptr, position), guide::Action::kBack);
  EXPECT_EQ(tops, std::vector<std::string>(4, "Ligne 1"));
}

TEST_F(TextViewTest, SingleLinkIsFollowedWithEnter) {
  const auto lines = numbered_lines(3);
  const auto list = links({{4000, "Suite"}});
  auto position = at(300);
  std::string row2;
  screen.at_wait([&] { row2 = screen.row(2); });
  // With a single link Left and Right lead back to it, so Enter still follows the first link.
  screen.keys({keys::kLeft, keys::kRight, keys::kRight, keys::kEnter});
  EXPECT_EQ(browse_text(lines, &list, position), guide::Action::kLink);
  EXPECT_EQ(position.position, 4000);
  EXPECT_EQ(row2.substr(0, 12), "Voir: Suite ");
  EXPECT_EQ(screen.attr_run(2, 5, 11), "N/BG");
  // Drawing the row pads the labels and drops links from the list it is given, so the viewer must
  // not let that reach the caller's list, which would otherwise read " Suite " here.
  EXPECT_EQ(list.labels[0], "Suite") << "the caller's list is left as it was";
}

TEST_F(TextViewTest, LinksThatDoNotFitCannotBeReached) {
  const auto lines = numbered_lines(3);
  // Three links of 24 columns fit (5 + 72 = 77), the fourth does not.
  std::vector<std::pair<guide::Position, std::string>> pairs;
  for (int i = 0; i < 5; ++i) pairs.push_back({5000 + i, std::string(22, static_cast<char>('A' + i))});
  const auto list = links(pairs);
  auto position = at(300);
  std::string row2;
  screen.at_wait([&] { row2 = platform::trim_right(screen.row(2)); });
  // Right three times wraps back to the first link.
  screen.keys({keys::kRight, keys::kRight, keys::kRight, keys::kLeft, keys::kEnter});
  EXPECT_EQ(browse_text(lines, &list, position), guide::Action::kLink);
  // Only links 1 to 3 take part in the wrap: Right goes 2, 3, 1, then Left goes to 3, whose target
  // is 5002. Had the fourth link stayed reachable, the third Right would have stopped on it and
  // Left would still give 3, so the row checks below are needed too.
  EXPECT_EQ(position.position, 5002);
  // Five columns of "Voir:" and three links of 24, less the blank that ends the last link and is
  // trimmed off.
  EXPECT_EQ(row2.size(), 5u + 3 * 24 - 1);
  EXPECT_EQ(row2.find('D'), std::string::npos);
}

TEST_F(TextViewTest, LinkWithoutTargetAndEscapeWithoutParentAreIgnored) {
  const auto lines = numbered_lines(3);
  const auto list = links({{guide::kNone, "Nulle part"}, {6000, "\x19"}});
  auto position = at();
  // The first Enter meets a link with no target and Escape a text with no parent; neither may end
  // the viewer. Right and Enter then follow the second link.
  screen.keys({keys::kEnter, keys::kEsc, keys::kRight, keys::kEnter});
  EXPECT_EQ(browse_text(lines, &list, position), guide::Action::kLink);
  EXPECT_EQ(position.position, 6000);
  // No key left over shows that the viewer read all four instead of leaving at an earlier one.
  EXPECT_EQ(screen.pending(), 0u);
}

TEST_F(TextViewTest, NoLinksIgnoresLeftRightAndEnter) {
  const auto lines = numbered_lines(3);
  // An empty list is passed by address here, where other tests pass a null pointer; both must
  // leave row 2 blank.
  const guide::SeeAlsoList none;
  auto position = at(300);
  screen.keys({keys::kLeft, keys::kRight, keys::kEnter, keys::kEsc});
  EXPECT_EQ(browse_text(lines, &none, position), guide::Action::kBack);
  EXPECT_EQ(platform::trim_right(screen.row(2)), "");
}

TEST_F(TextViewTest, LinksThatAllFailToFitLeaveNothingToFollow) {
  const auto lines = numbered_lines(3);
  // With its blanks the label takes 80 columns, more than the row has after "Voir:". The list
  // given is not empty, so the heading is still drawn, but Enter has no link to follow and only
  // Escape leaves.
  const auto list = links({{7000, std::string(78, 'x')}});
  auto position = at(300);
  screen.keys({keys::kRight, keys::kEnter, keys::kEsc});
  EXPECT_EQ(browse_text(lines, &list, position), guide::Action::kBack);
  EXPECT_EQ(platform::trim_right(screen.row(2)), "Voir:");
}

TEST_F(TextViewTest, EmptyTextAndF1) {
  std::string context;
  // The handler keeps the first argument it receives, the name under which the viewer waits for
  // keys. F1 is handled during the wait and does not end it: the Escape after it is still needed.
  con::set_hot_key(keys::kF1, [&context](const std::string& proc, int, const std::string&) { context = proc; });
  const std::vector<std::string> no_lines;
  auto position = at(300);
  // Down and End have no line to go to in an empty text and must leave the viewer running.
  screen.keys({keys::kDown, keys::kEnd, keys::kF1, keys::kEsc});
  EXPECT_EQ(browse_text(no_lines, nullptr, position), guide::Action::kBack);
  EXPECT_EQ(context, "BROWSE_TXT");
  EXPECT_EQ(platform::trim_right(screen.row(kRow0, 1, 78)), "");
}

}  // namespace
}  // namespace quillor::app
