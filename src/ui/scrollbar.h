// A one-column scroll bar: arrows at both ends, a track and a thumb. The
// caller owns the record and passes it back.
#pragma once

#include <string>
#include <string_view>

namespace quillor::ui {

struct ScrollBarRecord {
  int top = 0;                 // 1: row of the up arrow
  int column = 0;              // 2
  int bottom = 0;              // 3: row of the down arrow
  int bottom_column = 0;       // 4: column of the down arrow
  std::string colour = "N/W";  // 5: arrows and track
  int position = 1;            // 6: thumb row, counted from the top row
};

// Builds the record; draws nothing. "" colour takes the default.
ScrollBarRecord create_scroll_bar(int top, int column, int bottom, std::string_view colour = {}, int position = 1);
// Arrows and the empty track.
void draw_scroll_bar(const ScrollBarRecord& bar);
// Puts the thumb at item `current` of `total`; draws only when it moves,
// or always with `force` (the first thumb after draw_scroll_bar).
ScrollBarRecord& update_scroll_bar(ScrollBarRecord& bar, int current, int total, bool force = false);

}  // namespace quillor::ui
