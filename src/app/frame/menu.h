// The program's menu bar: the fixed "Fichier" menu, the menus of the open
// guide and "Infos NG"; the dispatch of the item the user chose, and the
// check mark on the guide menu item whose entries are on screen.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/frame/menu_codes.h"
#include "app/frame/print_hooks.h"
#include "guide/types.h"

namespace quillor::app {

// A side tool run by an item of "Fichier" (12 print, 13 calendar, 14
// Post-It). An item whose tool is not installed is greyed by create_file_bar;
// installing one (before the next create_file_bar) makes it selectable.
using SideTool = std::function<void()>;

struct MenuState {
  int bar = 0;                       // the bar handle (0 before create_file_bar)
  std::vector<int> menus;            // menu handles in bar order: [0] "Fichier",
                                     // then the guide's menus, then "Infos NG"
  std::optional<MenuChoice> marked;  // the guide prompt that carries the check mark
  // Printing is part of the program; the other tools are installed by run_main_loop.
  std::map<MenuItem, SideTool> tools{{MenuItem::kPrint, run_print}};
};
MenuState& menu_state();
// Back to a program just started: no bar, no check mark, printing the only
// side tool.
void reset_menu_state();
// Forgets the bar and the check mark without touching the screen; the side
// tools stay, since run_main_loop starts with it and then installs its own.
void reset_menu();

void set_side_tool(MenuItem item, SideTool tool);
bool has_side_tool(MenuItem item);

// A new bar holding "Fichier" only, with its quick keys Alt-O, Alt-P and
// Ctrl-Q. Does not display or install the bar.
void create_file_bar();
// Appends the guide's menus and "Infos NG" to the bar ("Bug" greyed unless
// the header carries the title defect mark).
void add_guide_menus(const guide::MenuList& menus, const guide::GuideHeader& header);
// Makes add_guide_menus the guide module's menu hook (called by every opening).
void install_menu_hook();

// `text` trimmed, with "~" before its first letter whose capital is not in
// `used`; that capital is appended to `used`. No free letter: no "~".
std::string mark_hot_letter(std::string_view text, std::string& used);

// What the user chose on the bar, for the browser that was running; a
// guide prompt makes `position` its entry list.
BarChoice handle_bar_choice(std::int32_t& position);

// Moves the check mark to the guide prompt `prompt`; `first` = no mark to
// remove yet. Runs the memory check first.
void move_check_mark(MenuChoice prompt, bool first);

// The fixed item the bar chose last (kNone for a guide prompt or nothing).
MenuItem last_bar_choice();

// Takes the bar's activation keys off (true) or puts them back (false);
// gives the bar handle.
int suspend_bar_keys(bool remove);

// The bar's activation keys off for the life of a scope (a side tool, the
// search), so that F10, the Alt letters and the quick keys cannot reopen
// the bar inside it; on again afterwards when they were on before.
class BarKeysOff {
 public:
  BarKeysOff();
  ~BarKeysOff();
  BarKeysOff(const BarKeysOff&) = delete;
  BarKeysOff& operator=(const BarKeysOff&) = delete;

 private:
  bool were_on_;
};

}  // namespace quillor::app
