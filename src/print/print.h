// Printing and export of guides: the option form " Imprimer... ", its
// checks, and the engine that writes the guide list and the parts of the
// open guide to the parallel printer or to a NAME.TXT file.
//
// The module never reaches the application layer directly: the guide list,
// the open guide's name and the memory check come through Hooks, which the
// application installs at start-up.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "guide/types.h"
#include "platform/base/error.h"

namespace quillor::print {

// ---- The print answers (aReponses) ------------------------------------------
// Kept from the first print command to the end of the program, so that the
// form shows the previous answers. The form shows the yes-or-no answers as
// "O" or "N" and turns what the user typed back into them.
enum class Destination { kPrinter, kFile };  // the printer, or an ASCII file
struct Answers {
  Destination destination = Destination::kPrinter;  // 1
  std::string name = "        ";                    // 2: export file name, 8 columns, no extension
  bool raw_chars = true;                            // 3: control characters as they are (export only)
  bool whole_guide = true;                          // 4: the whole open guide
  bool page = false;                                // 5: the page on screen
  bool page_targets = false;                        // 6: with the page, the texts it leads to
  bool menu = false;                                // 7: the guide's menu
  bool header = false;                              // 8: the guide's header
  bool guide_list = true;                           // 9: the list of guides found
  std::string port = "1";                           // 10: printer port "1", "2" or "3"
  bool abandoned = false;                           // 11: the run was stopped
};

// The answers, created with their defaults on first use.
Answers& answers();
// Whether the print command has run once (the answers exist).
bool has_answers();

// ---- Services of the application ------------------------------------------------
// One guide of the finder's list, as the list section writes it.
struct ListedGuide {
  std::string title;  // the finder's element 2
  std::string info;   // element 3: 30 columns of file information
  std::string path;   // element 4: directory ending with "/", then the file name
};

struct Hooks {
  std::function<std::vector<ListedGuide>()> guide_list;  // the finder's list, in its order
  std::function<std::string()> guide_name;               // full name of the open guide
  std::function<bool()> memory_ok;                       // false after its own warning
  // The state of printer port 1-3 as the system probe gives it: true when
  // ready, the state text in `state`. Tests put a port's answer here.
  std::function<bool(int port, std::string& state)> printer_state;
};
// Installed by the application; a missing hook gives an empty list, an
// empty name, enough memory and the system's printer probe.
void set_hooks(Hooks hooks);
const Hooks& hooks();

// Forgets the answers, closes the export file and drops the gauge window
// and the hooks (tests).
void reset_print();

// ---- The form and its checks ------------------------------------------------------
// The print command (item 12, Alt-P).
void print_guide();
// The form; true when the user launched with valid answers.
bool run_print_form();
// Checks the answers once the user launched; `previous_name` is element 2
// as it was when the form opened. Opens the export file of a new name.
bool check_form_answers(const std::string& previous_name);
// True when the printer of element 10 is ready, false when the user gave up.
bool wait_for_printer();
// Between steps of a run: Escape, memory and disk space. False stops the
// run (element 11 is then true). Asked before every line, it looks at the
// system only as often as CheckPace allows.
bool check_between_steps();
// The run's error handler: a printer error (general code 25) puts the
// printer question, naming what failed (the port's state, the write's
// DOS error, or a printer that does not answer), and retries only on
// "Oui"; "Non" breaks to the run, which stops there. Every other error
// goes to `previous`, the handler in force before the run.
platform::Answer handle_printer_error(platform::ErrorRecord& error, const platform::ErrorHandler& previous);

// How often check_between_steps looks at the system: the keyboard at most every `keys`
// seconds, free memory and disk space at most every `system` seconds, by
// `clock` (seconds), read at every check_between_steps; when empty, by the system's
// steady clock, read at one check_between_steps in 16 (the others take the time it gave).
// The first check_between_steps of a run looks at everything. Tests that script a key for a given line set both
// to 0, so that every check_between_steps looks.
struct CheckPace {
  double keys = 0.020;
  double system = 0.100;
  std::function<double()> clock;
};
void set_check_pace(CheckPace pace);

// The export file: NAME.TXT in the current directory, open as the output's
// alternate file from the moment its name was accepted. "" when none.
std::string export_path();

// ---- The engine ------------------------------------------------------------------------
// The parent fields of an entry, counted from 0 (-1 = none).
struct Parent {
  int menu = -1;
  int prompt = -1;
};

// The lines of an entry: for a short entry the item targets beside their
// texts, for a long entry its text lines alone (no targets).
struct EntryLines {
  std::vector<guide::Position> targets;
  std::vector<std::string> texts;
};

// One complete run with the current answers.
void run_print_job();
// One guide of the list; `last_directory` is the directory written last.
void print_listed_guide(const ListedGuide& guide, std::string& last_directory);
// Writes the entry at `offset` and, as asked, what it leads to; false stops
// the run (a reading error, or the user abandoned).
bool print_entry_tree(guide::Position offset, const guide::MenuList* menus, bool with_references, bool selected_only,
                      bool descend, bool count_steps);
// Reads the entry at `offset` of the open guide through the guide module
// (guide::read_record), rendering its characters as the answers ask:
// control characters kept (export with element 3) or written as the byte F9.
bool read_entry_for_print(guide::Position offset, Parent& parent, EntryLines& lines,
                          std::optional<guide::SeeAlsoList>& see_also, int& type);

// The progress window.
namespace gauge {
inline constexpr int kOpen = 1;    // with the window's title
inline constexpr int kStep = 2;    // with a text: the task; without: one step done
inline constexpr int kFinish = 3;  // fills the gauge, then closes
inline constexpr int kClose = 4;   // waits half a second (or a key), then closes
}  // namespace gauge
void manage_gauge(int action, std::optional<std::string_view> text = std::nullopt);
// Steps expected for the current answers.
int gauge_step_count();

// ---- Export without a screen -------------------------------------------------------
// Where the lines of such an export go: `new_line` starts a line (the CR
// LF the export file has before every line) and writes its text, `append`
// writes text at the end of the current line. A sink that cannot write
// stops the run by raising a break.
struct LineSink {
  std::function<void(std::string_view text)> new_line;
  std::function<void(std::string_view text)> append;
};

// The open guide written whole, as the export of the whole guide writes
// it with control characters kept (the banner, then the guide section),
// line by line to `sink`, with no window, no question and no disk check:
// nobody is there to answer, and a full disk shows as the sink's failed
// write. `guide_name` is the name its title line gives. True when every
// record was written; false when one could not be read (last_error_text says
// why) or a break ended the run. The answers and hooks in force are kept.
bool export_whole_guide(const std::string& guide_name, const LineSink& sink);

// ---- Output layout -----------------------------------------------------------------------
inline constexpr std::size_t kPaperWidth = 80;
// `text` in the middle of 80 columns, the odd blank on the right; a longer
// text is kept whole.
std::string centred(std::string_view text);

}  // namespace quillor::print
