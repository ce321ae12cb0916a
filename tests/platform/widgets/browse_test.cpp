#include "platform/widgets/browse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/strings.h"
#include "platform/console/keys.h"
#include "support/console_fixture.h"

using namespace quillor;
using platform::BrowseColumn;
using platform::Browser;
using platform::CellColours;

namespace {

// An array walked by index, counting the skip calls the browser makes.
struct Items {
  std::vector<std::string> texts;
  int index = 1;
  int skips = 0;

  explicit Items(int count, const std::string& stem = "item ") {
    for (int i = 1; i <= count; ++i) texts.push_back(stem + std::to_string(i));
  }
  int count() const { return static_cast<int>(texts.size()); }
  platform::BrowseSource source() {
    return {
        [this](int step) {
          ++skips;
          int target = std::clamp(index + step, 1, std::max(count(), 1));
          int moved = target - index;
          index = target;
          return moved;
        },
        [this] { index = 1; },
        [this] { index = count(); },
        [this] { return texts.empty(); },
    };
  }
  const std::string& current() const { return texts[static_cast<std::size_t>(index - 1)]; }
};

class Browse : public test::ConsoleTest {
 protected:
  // A one-column table on rows 4-13 (10 rows), columns 0-19.
  Browser make(Items& items) {
    Browser b({4, 0, 13, 19}, items.source());
    b.add_column({.heading = "", .width = 20, .data = [&items] { return items.current(); }});
    b.set_colours("W/B, N/W");
    return b;
  }
  // Item shown on data row `row` (1-based) of the table above.
  std::string shown(int row) { return platform::trim_right(screen.row(3 + row, 0, 20)); }
};

TEST_F(Browse, FewerItemsThanRowsLeaveBlankRowsAndStopAtBothEnds) {
  Items items(5);
  Browser b = make(items);
  b.stabilize();
  EXPECT_EQ(shown(1), "item 1");
  EXPECT_EQ(shown(5), "item 5");
  EXPECT_EQ(shown(6), "");
  EXPECT_EQ(b.filled_rows(), 5);
  EXPECT_EQ(screen.attr_run(4, 0, 19), "N/W");  // cursor row
  EXPECT_EQ(screen.attr_run(5, 0, 19), "W/B");

  b.up();
  EXPECT_TRUE(b.hit_top());
  b.page_up();
  EXPECT_TRUE(b.hit_top());
  b.go_top();
  EXPECT_TRUE(b.hit_top());
  EXPECT_EQ(items.index, 1);

  b.page_down();  // the last item is in view: the cursor goes to it
  b.stabilize();
  EXPECT_FALSE(b.hit_bottom());
  EXPECT_EQ(items.index, 5);
  EXPECT_EQ(b.row_pos(), 5);
  EXPECT_EQ(screen.attr_run(8, 0, 19), "N/W");
  EXPECT_EQ(screen.attr_run(4, 0, 19), "W/B");
  for (auto move : {&Browser::down, &Browser::page_down, &Browser::go_bottom}) {
    (b.*move)();
    EXPECT_TRUE(b.hit_bottom());
    EXPECT_EQ(items.index, 5);
  }
  b.page_up();  // first page already: the cursor goes to the first item
  b.stabilize();
  EXPECT_EQ(items.index, 1);
  EXPECT_EQ(b.row_pos(), 1);
  EXPECT_EQ(shown(1), "item 1");
}

// (moves from a view of 100 items in 10 rows) -> top item shown, cursor row, current item
struct MoveCase {
  const char* name;
  int start_top, start_row;
  std::vector<int> keys;
  int top, row, current;
};

TEST_F(Browse, PageAndEndMovesOnALongList) {
  const std::vector<MoveCase> cases = {
      {"down inside the view", 1, 1, {keys::kDown}, 1, 2, 2},
      {"down on the bottom row scrolls by one", 1, 10, {keys::kDown}, 2, 10, 11},
      {"up on the top row scrolls by one", 50, 1, {keys::kUp}, 49, 1, 49},
      {"page down keeps the row", 1, 4, {keys::kPgDn}, 11, 4, 14},
      {"page down near the end shows the last page", 85, 4, {keys::kPgDn}, 91, 4, 94},
      {"page down on the last page goes to the last item", 91, 4, {keys::kPgDn}, 91, 10, 100},
      {"page up keeps the row", 50, 3, {keys::kPgUp}, 40, 3, 42},
      {"page up near the start shows the first page", 6, 3, {keys::kPgUp}, 1, 3, 3},
      {"page up on the first page goes to the first item", 1, 7, {keys::kPgUp}, 1, 1, 1},
      {"end shows the last item on the bottom row", 1, 1, {keys::kEnd}, 91, 10, 100},
      {"home shows the first item on the top row", 60, 5, {keys::kHome}, 1, 1, 1},
      {"down at the end and up at the start", 91, 10, {keys::kDown, keys::kHome, keys::kUp}, 1, 1, 1},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Items items(100);
    Browser b = make(items);
    items.index = c.start_top;
    b.prime_top(c.start_row);
    b.stabilize();
    for (int key : c.keys) ASSERT_TRUE(b.apply_key(key));
    b.stabilize();
    EXPECT_EQ(shown(1), "item " + std::to_string(c.top));
    EXPECT_EQ(b.row_pos(), c.row);
    EXPECT_EQ(items.index, c.current);
    EXPECT_EQ(shown(c.row), "item " + std::to_string(c.current));
    EXPECT_EQ(screen.attr(3 + c.row, 0), "N/W");
  }
}

TEST_F(Browse, PrimingOnATopItemOrOnTheCurrentItem) {
  Items items(100);
  Browser b({4, 0, 22, 19}, items.source());  // 19 rows, as the entry list
  b.add_column({.width = 20, .data = [&items] { return items.current(); }});
  items.index = 82;  // top 82, cursor row 9: item 90
  b.prime_top(9);
  b.stabilize();
  EXPECT_EQ(items.index, 90);
  EXPECT_EQ(b.row_pos(), 9);
  EXPECT_EQ(screen.row(4, 0, 7), "item 82");
  EXPECT_EQ(screen.row(12, 0, 7), "item 90");

  // A first-letter search moved the item to 3: the row is pulled up.
  items.index = 3;
  b.place(9);
  b.stabilize();
  EXPECT_EQ(b.row_pos(), 3);
  EXPECT_EQ(screen.row(4, 0, 7), "item 1 ");

  // The last item placed on row 1 leaves the rows under it blank.
  items.index = 100;
  b.place(1);
  b.stabilize();
  EXPECT_EQ(screen.row(4, 0, 8), "item 100");
  EXPECT_EQ(screen.row(5, 0, 8), "        ");
  EXPECT_EQ(b.filled_rows(), 1);
  b.up();  // fills the view from above again
  b.stabilize();
  EXPECT_EQ(screen.row(4, 0, 8), "item 99 ");
  EXPECT_EQ(screen.row(5, 0, 8), "item 100");

  // Priming past the end of a short list stops on its last item.
  Items few(3);
  Browser s({4, 0, 22, 19}, few.source());
  s.add_column({.width = 20, .data = [&few] { return few.current(); }});
  s.prime_top(8);
  s.stabilize();
  EXPECT_EQ(s.row_pos(), 3);
  EXPECT_EQ(few.index, 3);
}

TEST_F(Browse, CellColoursComeFromTheColumnsCallbacks) {
  // As the entry list: a mark column always red, a text column whose pair
  // depends on the item.
  Items items(4);
  std::vector<int> targets = {10, -1, 20, -2};
  Browser b({4, 0, 22, 78}, items.source());
  b.set_column_separator("");
  b.set_colours("BG+/B, N/BG, R+/B, GR+/B, N+/BG");
  b.add_column({.width = 1, .data = [] { return std::string("\xFB"); }, .colours = [] { return CellColours{3, 3}; }});
  b.add_column(
      {.width = 78,
       .data = [&items] { return items.current(); },
       .colours =
           [&] {
             return targets[static_cast<std::size_t>(items.index - 1)] > 0 ? CellColours{1, 2} : CellColours{4, 5};
           }});
  b.set_col_pos(2);
  b.stabilize();
  EXPECT_EQ(screen.attr(4, 0), "R+/B");
  EXPECT_EQ(screen.attr_run(4, 1, 78), "N/BG");   // cursor cell, item with a target
  EXPECT_EQ(screen.attr_run(5, 1, 78), "GR+/B");  // no target
  EXPECT_EQ(screen.attr_run(6, 1, 78), "BG+/B");
  b.down();
  b.stabilize();
  EXPECT_EQ(screen.attr_run(5, 1, 78), "N+/BG");  // no target, under the cursor
  EXPECT_EQ(screen.attr_run(4, 1, 78), "BG+/B");
  EXPECT_EQ(screen.attr(5, 0), "R+/B");
  EXPECT_EQ(screen.row(5, 0, 8), "√item 2 ");
  EXPECT_EQ(screen.attr(4, 79), "W/N");  // nothing drawn outside the table
}

TEST_F(Browse, HeadingsSeparatorsAndColumnMoves) {
  // As the guide finder: headings on row 3, a rule on row 4, data below.
  Items items(30);
  Browser b({3, 1, 22, 78}, items.source());
  b.set_heading_separator("\xC4");
  b.set_colours("W+/B, N/BG, R+/B");
  b.add_column({.width = 1, .data = [] { return std::string("!"); }, .colours = [] { return CellColours{3, 3}; }});
  b.add_column({.heading = "Titre", .width = 40, .data = [&items] { return items.current(); }});
  b.add_column({.heading = "Fichier", .width = 30, .data = [] { return std::string("X.NG"); }, .separator = "    "});
  b.set_col_pos(2);
  EXPECT_EQ(b.row_count(), 18);
  b.stabilize();
  EXPECT_EQ(screen.row(3, 1, 12), "  Titre     ");
  EXPECT_EQ(screen.row(3, 47, 7), "Fichier");
  EXPECT_EQ(screen.row(4, 1, 3), "───");
  EXPECT_EQ(screen.row(4, 78, 1), "─");
  EXPECT_EQ(screen.row(5, 1, 9), "! item 1 ");
  EXPECT_EQ(screen.row(5, 47, 4), "X.NG");
  EXPECT_EQ(screen.attr_run(5, 3, 42), "N/BG");
  EXPECT_EQ(screen.attr_run(5, 47, 76), "W+/B");
  b.right();
  b.stabilize();
  EXPECT_EQ(b.col_pos(), 3);
  EXPECT_EQ(screen.attr_run(5, 47, 76), "N/BG");
  EXPECT_EQ(screen.attr_run(5, 3, 42), "W+/B");
  b.right();  // no fourth column
  EXPECT_EQ(b.col_pos(), 3);

  // A window too narrow for every column slides them to show the cursor's;
  // a column that does not fit whole is not shown.
  Items more(3);
  Browser narrow({10, 0, 12, 9}, more.source());
  narrow.add_column({.width = 6, .data = [] { return std::string("aaaaaa"); }});
  narrow.add_column({.width = 6, .data = [] { return std::string("bbbbbb"); }});
  narrow.stabilize();
  EXPECT_EQ(screen.row(10, 0, 10), "aaaaaa    ");
  narrow.right();
  narrow.stabilize();
  EXPECT_EQ(screen.row(10, 0, 10), "bbbbbb    ");
  narrow.left();
  narrow.stabilize();
  EXPECT_EQ(screen.row(10, 0, 10), "aaaaaa    ");
}

TEST_F(Browse, StabilizeWalksOnlyTheRowsToDrawAndHoldsTheScreen) {
  Items items(100);
  Browser b = make(items);
  int presents = screen.presents();
  b.stabilize();
  EXPECT_EQ(screen.presents(), presents + 1);  // one update for ten rows
  items.skips = 0;
  b.down();
  b.stabilize();
  // One skip for the move, two to reach the old row and come back.
  EXPECT_LE(items.skips, 3);
  items.skips = 0;
  b.stabilize();  // nothing changed
  EXPECT_EQ(items.skips, 0);

  // refresh_current rereads only the cursor row.
  items.texts[1] = "changed";
  items.texts[2] = "unseen";
  b.refresh_current();
  b.stabilize();
  EXPECT_EQ(shown(2), "changed");
  EXPECT_EQ(shown(3), "item 3");
  b.refresh_all();
  b.stabilize();
  EXPECT_EQ(shown(3), "unseen");
  EXPECT_EQ(items.index, 2);
}

TEST_F(Browse, MoveToRowThenScrollMovesTheTextByOneLine) {
  // As the text viewer: Down puts the cursor on the bottom row first.
  Items lines(40, "line ");
  Browser b = make(lines);
  lines.index = 5;
  b.prime_top(3);  // top line 5, cursor on line 7
  b.stabilize();
  b.move_to_row(b.row_count());
  b.down();
  b.stabilize();
  EXPECT_EQ(shown(1), "line 6");
  EXPECT_EQ(lines.index, 15);
  b.move_to_row(1);
  b.up();
  b.stabilize();
  EXPECT_EQ(shown(1), "line 5");
  EXPECT_EQ(lines.index, 5);

  // On a text shorter than the window the bottom row is its last line.
  Items few(4, "line ");
  Browser s = make(few);
  s.move_to_row(10);
  EXPECT_EQ(s.row_pos(), 4);
  EXPECT_EQ(few.index, 4);
}

TEST_F(Browse, AnEmptySourceShowsBlankRowsAndNeverReadsData) {
  Items items(0);
  Browser b({4, 0, 6, 9}, items.source());
  b.add_column({.width = 10, .data = [&items] { return items.current(); }});
  con::say(5, 0, "xxxxxxxxxx");
  b.stabilize();
  EXPECT_EQ(screen.row(5, 0, 10), "          ");
  for (int key : {keys::kDown, keys::kUp, keys::kPgDn, keys::kPgUp, keys::kHome, keys::kEnd}) b.apply_key(key);
  b.stabilize();
  EXPECT_EQ(b.filled_rows(), 0);
  EXPECT_FALSE(b.apply_key('a'));
}

}  // namespace
