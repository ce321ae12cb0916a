// What the help module's files share and its tests look at; not for other
// modules.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "help/help.h"
#include "platform/table/table.h"

namespace quillor::help {

inline constexpr std::string_view kAlias = "HELP";
inline constexpr double kButtonPause = 0.2;  // seconds a pressed button shows
// The command of F1 in the window: the page on using help, record 1.
inline constexpr char kUsageCommand = 'U';

// Where the help files are (the program's places unless a test set others).
diag::ProgramPlaces help_places();
// A help file in the program's directory; "" when that is unknown.
std::string help_path(std::string_view name);
// The open help table; throws when help is not open (a fault of the caller,
// reported by the recovery point of run_help).
table::Table& help_table();

// The delivered table copied when the user has none, merged once a run when
// he has one.
void bring_delivered_help();

// The window with its buttons, drawn; and its command loop.
ui::ButtonSet help_window();
// The keys of the window on the bottom line: those of reading a page, or
// those of writing one.
void show_keys(bool writing);
void command_loop(ui::ButtonSet& buttons);
// The "Imprimer" command: one page or all, when the printer is ready.
void print_pages();

// The first cursor row of a list of `count` items in `rows` rows opened on
// item `position`; the record pointer steps back (through `skip`) to the
// item of the top row.
int place_page_list_cursor(int count, int rows, int position, const std::function<int(int)>& skip);

// The tone of a move past either end, and of "Supprimer" on a standard page.
void end_tone();

}  // namespace quillor::help
