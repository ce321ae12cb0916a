// What the print module keeps between calls, in one place.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "guide/types.h"
#include "platform/console/console.h"
#include "print/print.h"
#include "ui/gauge.h"

namespace quillor::print::detail {

// The progress window while a run shows it.
struct GaugeWindow {
  ui::ProgressBox box;    // 1-4: the rectangle, what it covers, the gauge
  int done = 0;           // 5: steps done
  int expected = 0;       // 6: steps expected
};

struct PrintState {
  std::optional<Answers> answers;
  Hooks hooks;
  std::string export_path;             // absolute name of the open export file
  std::optional<GaugeWindow> window;
  // Lists already written, with what they lead to, by the current walk
  // (one menu item of the whole guide, or the page on screen). Lists that
  // lead to each other (a damaged guide, or a real one whose lists cross-
  // refer) would otherwise be written again down every path that reaches
  // them, without end round a loop and exponentially often across links.
  std::set<guide::Position> lists_walked;
  // The lines of an export without a screen go here instead of to the
  // console's streams; its run asks nothing between steps.
  const LineSink* sink = nullptr;
};

PrintState& state();

// Starts a new walk: every list may be written once more.
void begin_walk();

// The lines of a run go to the printer or to the export file, whichever
// the run switched on; each one starts with CR LF.
void new_line(std::string_view text);
// Text at the end of the current line.
void append(std::string_view text);

}  // namespace quillor::print::detail
