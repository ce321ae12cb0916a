// The "Voir:" row: layout, links that do not fit, highlight moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/reader/text_view.h"
#include "platform/console/keys.h"
#include "support/console_fixture.h"

namespace quillor::app {
namespace {

class LinkRowTest : public test::ConsoleTest {
 protected:
  // Targets are numbered from 1000 in label order, so entry i of both vectors describes the same
  // link. The labels are moved last because the loop still needs their size.
  static guide::SeeAlsoList links(std::vector<std::string> labels) {
    guide::SeeAlsoList list;
    for (std::size_t i = 0; i < labels.size(); ++i) list.targets.push_back(1000 + static_cast<int>(i));
    list.labels = std::move(labels);
    return list;
  }
};

TEST_F(LinkRowTest, LaysOutPaddedLinksAndHighlightsTheFirst) {
  // Each label gains a blank on either side and the first link starts in column 5, right after
  // "Voir:". " Un " takes columns 5 to 8, " Deux " 9 to 14 and the arrow 15 to 17, which gives the
  // starts 5, 9 and 15. The padded labels are written back into the list.
  auto list = links({"Un", "Deux", "\x18"});
  std::vector<int> columns;
  draw_link_row(list, columns);
  EXPECT_EQ(screen.row(2, 0, 20), "Voir: Un  Deux  ↑   ");
  EXPECT_EQ(screen.attr_run(2, 0, 4), "W+/B");
  EXPECT_EQ(screen.attr_run(2, 5, 8), "N/BG");
  EXPECT_EQ(screen.attr_run(2, 9, 17), "GR+/B");
  EXPECT_EQ(columns, (std::vector<int>{5, 9, 15}));
  EXPECT_EQ(list.labels, (std::vector<std::string>{" Un ", " Deux ", " \x18 "}));
  EXPECT_EQ(list.targets.size(), 3u);
}

// A link counts with its two blanks. Labels of 20 take 22 columns: three end in column 70, a
// fourth would end in 92. A label of 72 fills columns 5 to 78 and leaves no room for "c"; one of
// 73 would reach 79. Labels, targets and columns must shrink together, since one index serves all
// three.
TEST_F(LinkRowTest, DropsTheLinksThatDoNotFitBeforeColumn79) {
  struct Case {
    const char* name;
    std::vector<std::string> labels;
    std::size_t want_kept;
  };
  const Case cases[] = {
      {"three of 22 columns fit, the fourth does not", std::vector<std::string>(5, std::string(20, 'a')), 3},
      {"a link ending in column 78 fits", {std::string(72, 'b'), "c"}, 1},
      {"a link that would reach column 79 does not", {std::string(73, 'b')}, 0},
  };
  for (const auto& c : cases) {
    auto list = links(c.labels);
    std::vector<int> columns;
    draw_link_row(list, columns);
    EXPECT_EQ(list.labels.size(), c.want_kept) << c.name;
    EXPECT_EQ(list.targets.size(), c.want_kept) << c.name;
    EXPECT_EQ(columns.size(), c.want_kept) << c.name;
    EXPECT_EQ(screen.row(2, 79, 1), " ") << c.name;
    // All cases draw on the same row, so it is blanked to keep one case's links out of the next
    // one's checks.
    con::clear({2, 0, 2, 79});
  }
}

// `current` is 1-based while `columns` is 0-based. One-letter labels make links three columns
// wide, hence the `+ 2` below.
TEST_F(LinkRowTest, MovesTheHighlightAndWraps) {
  auto list = links({"A", "B", "C"});
  std::vector<int> columns;
  draw_link_row(list, columns);
  int current = 1;
  struct Step {
    int key;
    int want;
  };
  const Step steps[] = {{keys::kRight, 2}, {keys::kRight, 3}, {keys::kRight, 1}, {keys::kLeft, 3}, {keys::kLeft, 2}};
  for (const auto& s : steps) {
    move_link_highlight(list, columns, current, s.key);
    EXPECT_EQ(current, s.want);
    // Every link is looked at after each step, so a highlight left behind on the previous link
    // fails as well as one missing from the new link.
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(screen.attr_run(2, columns[i - 1], columns[i - 1] + 2), i == s.want ? "N/BG" : "GR+/B")
          << "link " << i << " with link " << s.want << " current";
  }
}

TEST_F(LinkRowTest, SingleOrNoLinkDoesNotMove) {
  auto one = links({"Seul"});
  std::vector<int> columns;
  draw_link_row(one, columns);
  int current = 1;
  move_link_highlight(one, columns, current, keys::kLeft);
  move_link_highlight(one, columns, current, keys::kRight);
  EXPECT_EQ(current, 1);
  EXPECT_EQ(screen.attr_run(2, 5, 10), "N/BG");
  guide::SeeAlsoList none;
  // `columns` still holds the start of "Seul" here: drawing an empty list has to clear it, not
  // just add nothing.
  draw_link_row(none, columns);
  EXPECT_TRUE(columns.empty());
  move_link_highlight(none, columns, current, keys::kRight);
  EXPECT_EQ(current, 1);
}

}  // namespace
}  // namespace quillor::app
