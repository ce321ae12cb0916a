// A horizontal progress gauge in a box: "[ 50%]" on the top frame line and
// a bar that only grows. The caller owns the record and passes it back.
#pragma once

#include <string>
#include <string_view>

#include "platform/console/console.h"

namespace quillor::ui {

struct GaugeRecord {
  int top = 0;                      // 1
  int left = 0;                     // 2
  int bottom = 0;                   // 3: at least top + 2
  int right = 0;                    // 4: at least left + 4
  std::string box_colour = "W/N";   // 5: frame, inside, brackets
  std::string bar_colour = "W+/N";  // 6: bar and percentage
  int label_offset = 0;             // 7: column of the percentage from the left column
  int bar_width = 0;                // 8: inside columns
  unsigned char bar_char = 0xDB;    // 9: █
  int filled = 0;                   // 10: bar cells drawn so far
};

// Builds the record; draws nothing. "" colours take the defaults.
GaugeRecord create_gauge(int top, int left, int bottom, int right, std::string_view box_colour = {},
                         std::string_view bar_colour = {}, unsigned char bar_char = 0xDB);
// The empty gauge at 0 %.
void draw_gauge(const GaugeRecord& gauge);
// Shows `fraction` (0 .. 1, more counts as 1) done; draws only the new bar cells.
void update_gauge(GaugeRecord& gauge, double fraction);

// The window of long work (a print run, a search): a framed white box with
// its shadow in the middle of the screen, the title on its top line
// followed by blinking dots, a line for the task under way and the gauge.
struct ProgressBox {
  con::Saved under;  // the screen it covers
  GaugeRecord gauge;
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};
// Draws the box with the gauge at 0 %; the colour in force is kept.
ProgressBox open_progress(std::string_view title);
// The task line, centred.
void progress_task(const ProgressBox& box, std::string_view text);
// Gives back what the box covered.
void close_progress(const ProgressBox& box);

}  // namespace quillor::ui
