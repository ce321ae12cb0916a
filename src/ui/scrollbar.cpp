/*
 * Draws a vertical scroll bar from a record that the caller keeps, and turns an item number into a
 * thumb row. draw_scroll_bar lays down the arrows and a bare track, so the next update must be
 * forced to show the thumb again. After that, update_scroll_bar compares the new row with the
 * stored position and touches only the two cells that change.
 */
#include "ui/scrollbar.h"

#include "platform/console/console.h"
#include "platform/console/guards.h"

namespace quillor::ui {

namespace {
constexpr char kUpArrow = '\x18';
constexpr char kDownArrow = '\x19';
constexpr char kTrack = '\xB0';  // ░
constexpr char kThumb = '\xDB';  // █
}  // namespace

ScrollBarRecord create_scroll_bar(int top, int column, int bottom, std::string_view colour, int position) {
  ScrollBarRecord bar;
  bar.top = top;
  bar.column = column;
  bar.bottom = bottom;
  bar.bottom_column = column;
  if (!colour.empty()) bar.colour = colour;
  bar.position = position;
  return bar;
}

void draw_scroll_bar(const ScrollBarRecord& bar) {
  con::KeepColour keep(bar.colour);
  con::say(bar.top, bar.column, std::string(1, kUpArrow));
  con::say(bar.bottom, bar.bottom_column, std::string(1, kDownArrow));
  for (int r = bar.top + 1; r <= bar.bottom - 1; ++r) con::say(r, bar.column, std::string(1, kTrack));
}

ScrollBarRecord& update_scroll_bar(ScrollBarRecord& bar, int current, int total, bool force) {
  const int len = bar.bottom - 1 - bar.top;
  // Keeps the divisor below at 1 or more for an empty or one-item list.
  if (total < 2) total = 2;
  // With arrows on rows 2 and 12, len is 9; item 6 of 11 gives 5 / 10 * 9 = 4.5, cut to 4, so row
  // 6. Item 1 gives 0, the arrow's own row, and is raised to 1.
  int p = static_cast<int>(static_cast<double>(current - 1) / (total - 1) * len);
  if (p < 1) p = 1;
  else if (current >= total) p = len;
  if (p != bar.position || force) {
    con::KeepColour keep(bar.colour);
    // The old thumb is wiped first: when forced at an unchanged place, the thumb must be the last
    // thing written there.
    con::say(bar.top + bar.position, bar.column, std::string(1, kTrack));
    colour::set("I");
    con::say(bar.top + p, bar.column, std::string(1, kThumb));
    bar.position = p;
  }
  return bar;
}

}  // namespace quillor::ui
