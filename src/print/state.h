// What the print module keeps between calls, in one place.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "guide/record.h"
#include "guide/types.h"
#include "platform/base/state.h"
#include "platform/console/console.h"
#include "print/print.h"
#include "ui/gauge.h"

namespace quillor::print::detail {

// The progress window while a run shows it.
struct GaugeWindow {
  ui::ProgressBox box;  // 1-4: the rectangle, what it covers, the gauge
  int done = 0;         // 5: steps done
  int expected = 0;     // 6: steps expected
};

// What print_entry_tree reads at one depth of the walk. Kept from one entry to
// the next at that depth, so that the strings and lists of a walk are
// allocated once rather than for every entry.
struct WalkFrame {
  Parent parent;
  EntryLines lines;
  std::optional<guide::SeeAlsoList> see_also;
};

struct PrintState {
  std::optional<Answers> answers;
  Hooks hooks;
  std::string export_path;  // absolute name of the open export file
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
  std::vector<std::unique_ptr<WalkFrame>> frames;  // by depth
  std::size_t depth = 0;                           // of the entry being written
  guide::Record spare;  // read_entry_for_print reads into it, then trades buffers with its caller
  CheckPace pace;
  // When check_between_steps last looked at the keyboard and at the system (the pace's
  // clock); none yet at the start of a run.
  std::optional<double> keys_looked;
  std::optional<double> system_looked;
  std::optional<double> quiet_until;  // no look is due before then
  // The system clock's last reading, and the checks that took it since.
  std::optional<double> clock_reading;
  int checks_since_reading = 0;
};

// Inline: the walk asks for it several times a line.
inline PrintState& state() { return platform::module_state<PrintState>(reset_print); }

// Starts a new walk: every list may be written once more.
void begin_walk();
// The frame of one depth of the walk, for as long as it lives.
class Descent {
 public:
  Descent();
  ~Descent();
  Descent(const Descent&) = delete;
  Descent& operator=(const Descent&) = delete;
  WalkFrame& frame() { return frame_; }

 private:
  WalkFrame& frame_;
};

// Starts a run's checks: the next check_between_steps looks at everything.
void begin_checks();
// While the printer takes no data: Escape asks whether to stop, and "Oui"
// breaks to the run, which stops there.
void printer_waits();

// The lines of a run go to the printer or to the export file, whichever
// the run switched on; each one starts with CR LF.
void new_line(std::string_view text);
// Text at the end of the current line.
void append(std::string_view text);

}  // namespace quillor::print::detail
