/*
 * Draws the progress gauge and the vertical scroll bar on the headless screen and reads their
 * cells and colours back. Both work in the same order: create a record, draw it, then update it.
 * The record remembers what is on the screen, which lets an update write just the difference; some
 * tests spoil a cell by hand to see whether an update touches it.
 */
#include <gtest/gtest.h>

#include "ui/gauge.h"
#include "ui/scrollbar.h"
#include "ui_fixture.h"

using namespace quillor;

namespace {

class Gauge : public test::UiTest {};
class ScrollBar : public test::UiTest {};

std::string bar_cells(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "█";
  return s;
}

TEST_F(Gauge, RecordCorrectsItsBoxAndPlacesTheLabel) {
  struct Case {
    int top, left, bottom, right;
    int want_bottom, want_right, label, width;
  };
  // The bar width is right - left - 1, so 68 - 8 - 1 = 59. The box that is too small grows to
  // bottom = top + 2 and right = left + 4, which makes its label offset 4 / 2 - 2 = 0.
  const Case cases[] = {
      {11, 8, 13, 68, 13, 68, 28, 59},
      {5, 10, 5, 12, 7, 14, 0, 3},       // widened and heightened
      {11, 18, 12, 73, 13, 73, 26, 54},  // (55 / 2 = 27.5 rounds to 28) - 2
  };
  for (const auto& c : cases) {
    auto g = ui::create_gauge(c.top, c.left, c.bottom, c.right);
    EXPECT_EQ(g.bottom, c.want_bottom);
    EXPECT_EQ(g.right, c.want_right);
    EXPECT_EQ(g.label_offset, c.label);
    EXPECT_EQ(g.bar_width, c.width);
    EXPECT_EQ(g.box_colour, "W/N");
    EXPECT_EQ(g.bar_colour, "W+/N");
    EXPECT_EQ(g.bar_char, 0xDB);
    EXPECT_EQ(g.filled, 0);
  }
}

TEST_F(Gauge, EmptyGaugeShowsBracketsAndZeroPercent) {
  colour::set("GR+/B");
  auto g = ui::create_gauge(11, 8, 13, 68, "G+/W", "N/W");
  ui::draw_gauge(g);
  // Brackets at 34 and 41, "0" at 38 and "%" at 39.
  EXPECT_EQ(screen.row(11, 8, 61), "┌─────────────────────────[   0% ]──────────────────────────┐");
  EXPECT_EQ(screen.attr(11, 34), "G+/W");
  EXPECT_EQ(screen.attr_run(11, 38, 39), "N/W");
  EXPECT_EQ(screen.attr(11, 41), "G+/W");
  EXPECT_EQ(screen.row(12, 8, 61), "│" + std::string(59, ' ') + "│");
  // Drawing uses the gauge's own colours but must give the caller's current colour back.
  EXPECT_EQ(colour::get().substr(0, 6), "GR+/B,");
}

TEST_F(Gauge, BarGrowsNeverShrinksAndStopsAtTheFullWidth) {
  auto g = ui::create_gauge(11, 8, 13, 68, "G+/W", "N/W");
  ui::draw_gauge(g);
  struct Step {
    double fraction;
    const char* percent;
    int cells;
  };
  const Step steps[] = {
      {0.5, " 50%", 30},  // 29.5 rounds up
      {0.4, " 40%", 30},  // the percentage follows, the bar stays
      {1.3, "100%", 59},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.fraction);
    ui::update_gauge(g, s.fraction);
    // The percentage takes four cells, right-aligned, from left + label_offset = 8 + 28 = 36.
    EXPECT_EQ(screen.row(11, 36, 4), s.percent);
    EXPECT_EQ(g.filled, s.cells);
    EXPECT_EQ(screen.row(12, 9, 59), bar_cells(s.cells) + std::string(static_cast<std::size_t>(59 - s.cells), ' '));
    EXPECT_EQ(screen.attr_run(12, 9, 8 + s.cells), "N/W");
  }
  // A full bar ends on column 9 + 59 - 1 = 67, so the frame on 68 must survive a fraction above 1.
  EXPECT_EQ(screen.row(12, 68, 1), "│");
}

TEST_F(Gauge, UpdateDrawsOnlyTheNewCells) {
  auto g = ui::create_gauge(11, 8, 13, 68, "G+/W", "N/W", '#');
  ui::draw_gauge(g);
  // 0.1 * 59 = 5.9 rounds to 6, and 0.2 * 59 = 11.8 to 12.
  ui::update_gauge(g, 0.1);  // 6 cells
  con::say(12, 9, "x");      // a drawn cell spoilt on purpose
  ui::update_gauge(g, 0.2);  // 12 cells: only 6 new ones are written
  EXPECT_EQ(screen.row(12, 9, 14), "x###########  ");
}

TEST_F(ScrollBar, ArrowsAndTrack) {
  auto bar = ui::create_scroll_bar(2, 10, 10);
  EXPECT_EQ(bar.bottom_column, 10);
  EXPECT_EQ(bar.position, 1);
  ui::draw_scroll_bar(bar);
  EXPECT_EQ(screen.row(2, 10, 1), "↑");
  EXPECT_EQ(screen.row(10, 10, 1), "↓");
  for (int r = 3; r <= 9; ++r) EXPECT_EQ(screen.row(r, 10, 1), "░");
  EXPECT_EQ(screen.row(1, 10, 1), " ");
  EXPECT_EQ(screen.row(11, 10, 1), " ");
  EXPECT_EQ(screen.attr(5, 10), "N/W");
}

TEST_F(ScrollBar, ThumbRowForAnItemOfATotal) {
  struct Case {
    int current, total, row;
  };
  // Item 1 stays at the top even as 1 of 1. The bottom row is kept for the end of the list: 99 of
  // 100 stops on row 8, while 100 and anything beyond it reach row 9.
  const Case cases[] = {
      {1, 100, 3}, {50, 100, 5}, {100, 100, 9}, {150, 100, 9}, {99, 100, 8},
      {1, 1, 3},   {2, 1, 9},    {1, 0, 3},     {7, 0, 9},     {0, 10, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.total));
    con::reset();
    auto bar = ui::create_scroll_bar(2, 10, 10, "W/B");
    ui::draw_scroll_bar(bar);
    ui::update_scroll_bar(bar, c.current, c.total, true);
    // Positions count from 1 at the first track cell, row 3, since the arrow takes row 2.
    EXPECT_EQ(bar.position, c.row - 2);
    for (int r = 3; r <= 9; ++r) EXPECT_EQ(screen.row(r, 10, 1), r == c.row ? "█" : "░") << r;
    EXPECT_EQ(screen.attr(c.row, 10), "N/W");  // inverse video
  }
}

TEST_F(ScrollBar, DrawsOnlyWhenTheThumbMovesUnlessForced) {
  auto bar = ui::create_scroll_bar(2, 10, 10);
  ui::draw_scroll_bar(bar);
  ui::update_scroll_bar(bar, 1, 100, true);
  con::say(3, 10, "x");
  ui::update_scroll_bar(bar, 2, 100);  // still row 3
  EXPECT_EQ(screen.row(3, 10, 1), "x");
  ui::update_scroll_bar(bar, 2, 100, true);
  EXPECT_EQ(screen.row(3, 10, 1), "█");
  ui::update_scroll_bar(bar, 50, 100);
  EXPECT_EQ(screen.row(3, 10, 1), "░");
  EXPECT_EQ(screen.row(5, 10, 1), "█");
}

}  // namespace
