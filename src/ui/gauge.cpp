/*
 * Draws a bar gauge and the progress window around it. create_gauge fixes the geometry, draw_gauge
 * paints the empty frame, and update_gauge adds cells, relying on the record's filled count to
 * know what is already on the screen. open_progress saves the screen area before drawing over it,
 * so that close_progress can put it back.
 */
#include "ui/gauge.h"

#include <cmath>
#include <cstdio>

#include "platform/base/strings.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"
#include "ui/dialog.h"
#include "ui/text_util.h"

namespace quillor::ui {

namespace {
int round_half_away(double x) { return static_cast<int>(std::lround(x)); }
}  // namespace

GaugeRecord create_gauge(int top, int left, int bottom, int right, std::string_view box_colour,
                         std::string_view bar_colour, unsigned char bar_char) {
  GaugeRecord g;
  g.top = top;
  g.left = left;
  g.bottom = bottom < top + 2 ? top + 2 : bottom;
  g.right = right < left + 4 ? left + 4 : right;
  if (!box_colour.empty()) g.box_colour = box_colour;
  if (!bar_colour.empty()) g.bar_colour = bar_colour;
  // With 60 columns from left to right the offset is 28 and the bar has 59 cells; at the minimum
  // of 4 they are 0 and 3.
  g.label_offset = round_half_away((g.right - g.left) / 2.0) - 2;
  g.bar_width = g.right - g.left - 1;
  g.bar_char = bar_char;
  return g;
}

void draw_gauge(const GaugeRecord& g) {
  con::KeepColour keep(g.box_colour);
  con::box({g.top, g.left, g.bottom, g.right}, kFrameSingleFill);
  con::say(g.top, g.left + g.label_offset - 2, "[      ]");
  colour::set(g.bar_colour);
  // The percent sign lands just after the three columns that update_gauge overwrites, so it stays
  // in place.
  con::say(g.top, g.left + g.label_offset + 2, "0%");
}

void update_gauge(GaugeRecord& g, double fraction) {
  con::KeepColour keep(g.bar_colour);
  if (fraction > 1) fraction = 1;
  char percent[16];
  std::snprintf(percent, sizeof percent, "%3d", round_half_away(fraction * 100));
  con::say(g.top, g.left + g.label_offset, percent);
  int n = round_half_away(fraction * g.bar_width);
  // A smaller fraction changes the percentage but leaves the bar as it is.
  if (n > g.filled) {
    con::say(g.top + 1, g.left + g.filled + 1,
             std::string(static_cast<std::size_t>(n - g.filled), static_cast<char>(g.bar_char)));
    g.filled = n;
  }
}

ProgressBox open_progress(std::string_view title) {
  ProgressBox w;
  w.top = (con::kLastRow - 6) / 2;
  w.left = (con::kLastCol - 64) / 2;
  w.bottom = w.top + 6;
  w.right = w.left + 64;
  // Must come before any drawing; the area is wider than the box by the shadow's two columns and
  // one row.
  w.under = con::save({w.top, w.left, w.bottom, w.right});
  con::KeepColour keep("GR+/W");
  con::box({w.top, w.left, w.bottom - 1, w.right - 2}, kFrameSingleFill);
  draw_shadow(w.top + 1, w.left + 2, w.bottom, w.right);
  w.gauge = create_gauge(w.top + 2, w.left + 1, w.bottom - 2, w.right - 3, "G+/W", "N/W");
  const int length = text::length(title);
  // For a title of 11 characters k is 28: the blank goes to column 24, the title to 25..35 and the
  // dots to 36, relative to the box.
  const int k = (62 - length + 5) / 2;
  con::say(w.top, w.left + k - 4, ' ' + std::string(title), "W+/W");
  con::say(w.top, w.left + k + length - 3, "... ", "W+*/W");
  draw_gauge(w.gauge);
  return w;
}

void progress_task(const ProgressBox& box, std::string_view text) {
  con::say(box.top + 1, box.left + 1, platform::centre(text, 60), "W+/W");
}

void close_progress(const ProgressBox& box) { con::restore(box.under); }

}  // namespace quillor::ui
