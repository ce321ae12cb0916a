// The context help: F1 anywhere opens the window " A I D E " on the page
// filed under the context of the screen or form field where it was pressed.
// The pages live in the help table (HELP.DBF with its memo file and the
// indexes HELPIND.NTX on the titles and HELPREF.NTX on the context keys) in
// the program's directory; the user browses them in title order, lists
// them, writes texts of his own under the standard ones, adds and deletes
// pages of his own, and prints them on the first parallel printer.
//
// The table is delivered with the program (help/store/help_files.h): on
// the first F1 without one, the delivered table is copied into the
// program's directory; at the first F1 of each run, the delivered pages are
// merged into the user's table (standard texts by context key, new pages
// added, his own texts and pages left alone). Only when no table is
// delivered either does the program offer to create an empty one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "diag/program_dir.h"
#include "platform/console/console.h"
#include "platform/widgets/memo.h"
#include "ui/dialog.h"
#include "ui/scrollbar.h"

namespace quillor::help {

// ---- Entering and leaving ---------------------------------------------------------

// Binds F1 to run_help in the console's hot-key registry (run_main_loop, once).
void install_help();
// The F1 handler: the page of the context, then the window's commands until
// "Quitter". Everything it changes (screen, colour, cursor, keys, work area,
// soft seek) is put back and the help table closed on every way out, a
// break from the error dialog included.
void run_help(const std::string& procedure, int line, const std::string& variable);

// ---- The help table ------------------------------------------------------------------

// True when HELP.DBF and HELP.DBT are there (copied from the delivered help
// when missing) or have just been created at the user's word.
bool ensure_help_files();
// Opens the table in a new work area under the alias HELP, exclusively,
// with HELPIND as order 1 and HELPREF as order 2; writes the usage page and
// the indexes when they are missing. False when it could not be opened.
bool open_help_table();
// The context key: "PROC-line", and for an active form field
// "PROC-line\VAR-n-T" (ui/contexts.h).
std::string build_context_key(const std::string& procedure, int line, const std::string& variable);
// Puts the table on the page of `key`, or offers to create one; `create`
// for the "Créer" button.
void find_help_page(const std::string& key, ui::ButtonSet& buttons, bool create);
// The "Supprimer" button.
void delete_help_page();
// Removes the deleted pages, then sorts the table by title when the disk has
// room for the sorted copy (TEMPHELP); each step replaces the files whole.
// `removed` are pages taken out in the same replacement as the marked ones,
// so that a deletion is never left half made.
void pack_help_table(const std::vector<std::uint32_t>& removed = {});

// ---- The window -------------------------------------------------------------------------

// 3 shows the current page until a command is chosen; 1 creates a page
// (under `key` when given); 2 modifies the current page's personal text.
void show_help_page(int mode, const std::string& key = {});
// The memo editor's callback for the help window.
int handle_help_editor_key(platform::MemoMode mode, int line, int column);
// The next page of the editor's key panel, or closes it.
void turn_key_panel(bool close = false);
// The standard text, then the personal one under its banner.
std::string page_text();
// Whether other pages share the current page's screen, and the "V" button's look.
void update_see_also(ui::ButtonSet& buttons);
// The title index (`same_screen` false) or the pages of the same screen;
// leaves the table on the page chosen with Enter.
void pick_page_from_list(bool same_screen, ui::ButtonSet& buttons);

// ---- Moving steps of the lists --------------------------------------------------------

int skip_pages(int n);
// Steps of the list of the pages whose key (`key_of`) begins with `prefix`.
int skip_prefixed_pages(int n, const std::string& prefix, const std::function<std::string()>& key_of);
void go_to_first_prefixed_page(const std::string& prefix);
void go_to_last_prefixed_page(const std::string& prefix);

// ---- Printing -----------------------------------------------------------------------------

// The current page, or every page by record number, on LPT1.
void print_help_pages(bool all);
// A page header; gives the row after it.
int print_page_header(int row, const std::vector<std::string>& header, bool all, bool continued);

// ---- State ---------------------------------------------------------------------------------

struct HelpState {
  char command = 0;  // the command letter chosen last
  bool editing = false;
  bool see_also = false;  // other pages share the current page's screen
  int last_line = 1;      // of the text, for the scroll bar
  int previous_line = 0;  // the editor's cursor line at the last callback
  int panel_page = 0;     // the editor's key panel: 0 closed, 1, 2
  std::optional<con::Saved> panel_under;
  ui::ScrollBarRecord bar;  // the text's scroll bar
  std::string context;      // the key of the F1 being answered
  bool merged = false;      // the delivered pages were merged in this run
  // An index rebuilt at opening is told to the user when the rebuilding
  // took longer than this.
  double noticeable_seconds = 1.0;
};
HelpState& help_state();
void reset_help();

}  // namespace quillor::help
