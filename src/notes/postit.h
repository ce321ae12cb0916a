// The Post-It manager: up to 99 short dated notes (a title, a date, a free
// text) kept in POSTIT.DBF / POSTIT.DBT in the program's directory, shown
// as a stack of cards six to a page beside a small menu, and the reminder
// of the notes dated today and tomorrow shown at start-up.
//
// Notes are numbered by their record numbers (1 ... 99); deleting packs the
// table, so the following notes move up. A table holding more than 99
// records (written by another program or an older copy) is never cut: the
// manager works on the first 99 and says that the others are kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/picklist.h"
#include "ui/scrollbar.h"

namespace quillor::notes {

inline constexpr int kMaxNotes = 99;
inline constexpr int kCardsPerPage = 6;

// Menu items (1-based, as the pick list numbers them).
namespace item {
inline constexpr int kNew = 1;
inline constexpr int kOpen = 2;
inline constexpr int kBrowse = 3;
inline constexpr int kSearch = 4;
inline constexpr int kErase = 6;
inline constexpr int kSort = 7;
inline constexpr int kExport = 8;
inline constexpr int kPrint = 9;
inline constexpr int kQuit = 11;
inline constexpr int kCount = 11;
}  // namespace item

// Operations of open_note: what is done with the note chosen by number.
namespace op {
inline constexpr int kEdit = 2;
inline constexpr int kDelete = 6;
inline constexpr int kExport = 7;
inline constexpr int kPrint = 8;
}  // namespace op

// What the manager keeps while it runs; cleared when it ends.
struct ManagerState {
  int area = 0;           // the work area of the table (alias POST), 0 when closed
  int previous_area = 0;  // the one selected before, selected again at the end
  con::Saved background;  // rows 2-22, columns 24-77: where the cards are drawn
  int current = 0;        // the note the operations work on
  int top = 0;            // the card drawn last, on top of the stack
  int editor_lines = 0;   // lines of the text being edited, for its scroll bar
  ui::ScrollBarRecord editor_bar;
};

struct NotesState {
  ManagerState manager;
};

NotesState& state();
// Back to a program just started (closes a table left open).
void reset();

// The folder of the notes' files, the program's own (diag::program_dir()),
// ending with "/"; "" when the program has no directory of its own.
std::string notes_dir();

// ---- The manager -------------------------------------------------------------

// Runs the manager until "Quitter" or Escape; the table is closed and the
// screen given back on every way out.
void run_notes();
// Draws the stack for `note` (a whole page when `full`) and gives the
// offset d of the card left on top: its frame runs from (d, d + 22) to
// (d + 9, d + 62).
int draw_card_stack(int note, bool full = false);
// The availability of the eleven menu items.
void fill_menu_availability(std::vector<bool>& available);
// The menu's pick-list hook: the answer, with the legend of the
// highlighted item on the status line.
platform::PickAnswer handle_menu_key(platform::PickMode mode, int item, int row);
// Menu item `item` (1-11) redrawn in red while its action runs.
void highlight_running_item(int item, std::string_view text);
// The start-up reminder of the notes dated today and tomorrow.
void remind_notes_due();
// Sorts the notes by date through a temporary table (TEMPIT), crash-safe.
void sort_notes_by_date();
// The note editor's hook: the scroll bar, and the " Abandon " question on
// Escape after changes.
int handle_note_editor_key(platform::MemoMode mode, int line, int column);
// Whether the export may write `name` (eight characters, blank-padded) with
// the extension .TXT: a blank name is refused, an existing file is
// overwritten only when the user says so.
bool may_write_export(const std::string& name);

// ---- The operations -------------------------------------------------------------

// Appends an empty note dated today; it becomes the current note.
void add_note();
// Edits the current note (title, date, text), its card on top at `offset`.
void edit_note(int offset);
// Asks for a note number, then edits, deletes, exports or prints it (op::).
void open_note(int operation);
// Pages through the cards.
void browse_cards();
// Searches the notes by text (or by date above six notes).
void search_notes();
// Deletes the notes dated before a date typed by the user; true when some
// were deleted.
bool erase_notes_before();
// Writes note `note` to NAME.TXT in the notes' folder.
void export_note(int note);
// Prints note `note` on LPT1.
void print_note(int note);

// The note as printed and exported: a 37-column heading (number, title
// centred in 27, date), an empty line, then the text, each line 37 wide.
std::vector<std::string> print_form(int note);

}  // namespace quillor::notes
