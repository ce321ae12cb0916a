// "^C" written in a guide's text for Ctrl-C, not followed by two digits:
// the screen and the export show it as written and read on as usual, on a
// built guide and on the lines of the real guides that hold it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/command_line.h"
#include "app/reader/text_view.h"
#include "guide/guide.h"
#include "platform/base/cp437.h"
#include "platform/console/keys.h"
#include "support/app_fixture.h"
#include "support/record_walk.h"

namespace quillor::test {
namespace {

namespace fs = std::filesystem;

// The text as written in the guide, and as the screen and the export show it.
struct Notation {
  std::string written;
  std::string shown;
};

const std::vector<Notation> kBuilt = {
    {"Note: ^C/^Break are checked", "Note: ^C/reak are checked"},
    {"byte to be set upon ^C", "byte to be set upon ^C"},
    {"Disable \"^C\" display", "Disable \"^C\" display"},
    {"^cx minuscule, ^C41 code", "^cx minuscule, A code"},
};

std::string whole_export(const std::string& path) {
  app::Request request;
  request.action = app::Request::Action::kExport;
  request.guide = path;
  std::ostringstream out, err;
  EXPECT_EQ(app::export_guide(request, out, err), 0) << err.str();
  return out.str();
}

class CtrlNotation : public AppTest {};

TEST_F(CtrlNotation, ABuiltGuideShowsItAsWrittenOnScreenAndInTheExport) {
  GuideBuilder g;
  g.title("Touches");
  std::vector<std::string> lines;
  for (const auto& n : kBuilt) lines.push_back(n.written);
  auto text = g.long_entry(lines);
  g.prompt(g.menu("Clavier"), "Interruptions", text);
  const std::string path = guide("TOUCHES.NG", g);

  args = {path};
  record(2);
  screen.keys({keys::kEnter, keys::ctrl('Q')});
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(snapshots.size(), 2u);
  const auto& shot = snapshots[1];
  for (std::size_t i = 0; i < kBuilt.size(); ++i)
    EXPECT_EQ(shot.at(4 + i).substr(0, kBuilt[i].shown.size() + 1), " " + kBuilt[i].shown) << kBuilt[i].written;

  const std::string exported = whole_export(path);
  for (const auto& n : kBuilt) EXPECT_NE(exported.find(n.shown + "\r\n"), std::string::npos) << n.written;
}

// The lines of the real guides that write Ctrl-C so, with what they showed
// when the two bytes after "^C" were taken for its digits.
struct RealLine {
  const char* guide;
  std::string shown;
  std::string before;
};

const std::vector<RealLine> kReal = {
    {"int.ng", "Note: ^C/reak are checked, and INT 23h executed if pressed", "Note:  Break are checked"},
    {"int.ng", "byte to be set upon ^C", "byte to be set upon \r\n"},
    {"int.ng", "Extended ^c/ checking and transmit on/off", "Extended  k checking"},
    {"int.ng", "user aborted with ^C or reak", "user aborted with  r reak"},
    {"dos5.ng", "; Disable \"^C\" display", "; Disable \" display"},
};

// The long entry of the open guide holding `text`, and its lines.
bool find_text(const std::string& text, guide::Position& at, std::vector<std::string>& lines) {
  bool found = false;
  walk_open_guide(1 << 30, [&](guide::Position p, const std::vector<std::string>& read) {
    for (const auto& line : read)
      if (!found && line.find(text) != std::string::npos) {
        found = true;
        at = p;
        lines = read;
      }
  });
  return found;
}

TEST_F(CtrlNotation, TheRealGuidesLinesShowItAsWrittenOnScreenAndInTheExport) {
  const fs::path shared = QUILLOR_SHARED_GUIDES;
  for (const auto& real : kReal) {
    const fs::path path = shared / real.guide;
    if (!fs::exists(path)) GTEST_SKIP() << "no " << path;
    SCOPED_TRACE(real.shown);
    const std::string exported = whole_export(path.string());
    EXPECT_NE(exported.find(real.shown), std::string::npos);
    EXPECT_EQ(exported.find(real.before), std::string::npos);

    std::string error;
    ASSERT_TRUE(guide::open_guide(path.string(), error)) << error;
    guide::Position at = guide::kNone;
    std::vector<std::string> lines;
    ASSERT_TRUE(find_text(real.shown, at, lines));
    guide::VisitPosition position;
    position.position = at;
    position.parent = 378;  // so that Escape leaves
    // The text shows 19 lines; Down scrolls one, bringing a later line to
    // the bottom row.
    constexpr std::size_t kRows = 19;
    std::size_t row = 0;
    while (lines.at(row).find(real.shown) == std::string::npos) ++row;
    std::vector<std::string> shot;
    for (std::size_t i = kRows; i <= row; ++i) {
      screen.at_wait([] {});
      screen.key(keys::kDown);
    }
    screen.at_wait([&] { shot = screen.dump(); });
    screen.key(keys::kEsc);
    app::browse_text(lines, nullptr, position);
    guide::close_guide_file();
    ASSERT_EQ(shot.size(), 25u);
    const std::size_t shown_row = 4 + std::min(row, kRows - 1);
    EXPECT_NE(shot[shown_row].find(real.shown), std::string::npos) << "on screen: " << shot[shown_row];
  }
}

}  // namespace
}  // namespace quillor::test
