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

#include "app/print_hooks.h"
#include "guide/types.h"

namespace quillor::app {

// Item ids of the bar; a guide menu item is 100 x menu + item (both 1-based).
namespace item {
inline constexpr int kOpen = 11;
inline constexpr int kPrint = 12;
inline constexpr int kCalendar = 13;
inline constexpr int kPostIt = 14;
inline constexpr int kAbout = 16;
inline constexpr int kQuit = 17;
inline constexpr int kHeader = 51;
inline constexpr int kBug = 52;
inline constexpr int kFirstGuideItem = 101;
}  // namespace item

// Codes CHOIX_MENU gives the browsers besides the ids of completed commands.
inline constexpr int kNothingChosen = 0;

// A side tool run by an item of "Fichier" (12 print, 13 calendar, 14
// Post-It). An item whose tool is not installed is greyed by CREE_MENU;
// installing one (before the next CREE_MENU) makes it selectable.
using SideTool = std::function<void()>;

struct MenuState {
  int bar = 0;                      // the bar handle (0 before CREE_MENU)
  std::vector<int> menus;           // menu handles in bar order: [0] "Fichier",
                                    // then the guide's menus, then "Infos NG"
  std::optional<int> marked_menu;   // 1-based bar position of the checked item's menu
  std::optional<int> marked_item;   // id of the checked item
  // Printing is part of the program; the other tools are installed by MAIN.
  std::map<int, SideTool> tools{{item::kPrint, run_print}};
};
MenuState& menu_state();
// Back to a program just started: no bar, no check mark, printing the only
// side tool.
void reset_menu_state();
// Forgets the bar and the check mark without touching the screen; the side
// tools stay, since MAIN starts with it and then installs its own.
void reset_menu();

void set_side_tool(int id, SideTool tool);
bool has_side_tool(int id);

// A new bar holding "Fichier" only, with its quick keys Alt-O, Alt-P and
// Ctrl-Q. Does not display or install the bar.
void CREE_MENU();
// Appends the guide's menus and "Infos NG" to the bar ("Bug" greyed unless
// the header carries the title defect mark).
void MAKE_MENU(const guide::MenuList& menus, const guide::GuideHeader& header);
// Makes MAKE_MENU the guide module's menu hook (called by every opening).
void install_menu_hook();

// `text` trimmed, with "~" before its first letter whose capital is not in
// `used`; that capital is appended to `used`. No free letter: no "~".
std::string MAKE_HOTKE(std::string_view text, std::string& used);

// What the user chose on the bar, for the browser that was running:
// 0 nothing, 4 a guide menu item (`position` becomes its entry list), 8
// leave the guide, or the id of a command that has already run.
int CHOIX_MENU(std::int32_t& position);

// Moves the check mark to item `item` of the menu at 1-based bar position
// `menu`; `first` = no mark to remove yet. Runs the memory check first.
void CHECK_MENU(int menu, int item, bool first);

// The bar's last chosen id.
int MENUCHOICE();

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
