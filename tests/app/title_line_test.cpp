// The title line above the guide screens.
#include "app/reader/title_line.h"

#include <gtest/gtest.h>

#include <string>

#include "guide/registry.h"
#include "platform/console/colour.h"
#include "support/app_fixture.h"

namespace quillor::test {
namespace {

class TitleLine : public AppTest {
 protected:
  void open_titled(const std::string& title) {
    GuideBuilder g;
    g.title(title);
    g.short_entry();
    std::string error;
    ASSERT_TRUE(guide::open_guide(guide("AIDE.NG", g), error)) << error;
  }
};

TEST_F(TitleLine, IsCentredInGreenAndGivesTheColourBack) {
  struct Case {
    const char* title;
    int column;  // where "<<<" starts: the odd column goes to the right
  };
  // An 80-column row leaves (80 - 12) / 2 = 34 blanks before "<<< Aide >>>". "<<< Aides >>>" is 13
  // wide, so 67 blanks remain: 33 before it and 34 after.
  const Case cases[] = {{"Aide", 34}, {"Aides", 33}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    open_titled(c.title);
    const std::string line = "<<< " + std::string(c.title) + " >>>";
    const std::string before = colour::get();
    app::show_title_line();
    // Reads one column more on either side, so that a character touching the marks would be
    // noticed.
    EXPECT_EQ(screen.row(1, c.column - 1, static_cast<int>(line.size()) + 2), " " + line + " ");
    EXPECT_EQ(screen.attr_run(1, c.column, c.column + static_cast<int>(line.size()) - 1), "G+/B");
    EXPECT_EQ(colour::get(), before) << "the colour in force comes back";
    guide::close_guide_file();
  }
}

TEST_F(TitleLine, AShorterTitleLeavesNoTailOfTheLongerOne) {
  open_titled(std::string(40, 'L'));
  app::show_title_line();
  // The title changes in the open header, without reopening the guide, so the second call draws
  // over the first. The 40 letters and their marks took 48 columns, 16 to 63; the new line covers
  // only 33 to 45.
  guide::guide_header()->title = "Court";
  app::show_title_line();
  EXPECT_EQ(screen.row(1), std::string(33, ' ') + "<<< Court >>>" + std::string(34, ' '));
  EXPECT_EQ(screen.attr_run(1, 0, 79), "G+/B");
}

}  // namespace
}  // namespace quillor::test
