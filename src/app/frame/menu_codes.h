// The codes of the menu bar: its fixed items, the prompts of the guide's
// menus, and what a choice asks of the screen it was made over.
#pragma once

#include <optional>

#include "guide/types.h"

namespace quillor::app {

// The items of the bar's fixed menus, "Fichier" and "Infos NG"; the
// numbers are their ids on the bar.
enum class MenuItem {
  kNone = 0,
  kOpen = 11,
  kPrint = 12,
  kCalendar = 13,
  kPostIt = 14,
  kAbout = 16,
  kQuit = 17,
  kHeader = 51,
  kBug = 52,
};

// A prompt of one of the guide's own menus, both counted from 1.
struct MenuChoice {
  int menu = 0;
  int prompt = 0;
  bool operator==(const MenuChoice&) const = default;
};

// The ids the bar knows its items by: a fixed item's own number; a guide
// prompt's is 100 x menu + prompt, above every fixed one.
int bar_id(MenuItem item);
int bar_id(MenuChoice choice);
// What a bar id names: the fixed item (kNone for a guide prompt or an
// unknown id), or the guide prompt.
MenuItem fixed_item(int id);
std::optional<MenuChoice> guide_prompt(int id);

// What the bar asks of the screen it was opened over: to stay (nothing was
// chosen, or a command ran: `ran` says which), to show the record at the new
// position (kShow), or to leave the guide (kLeave).
struct BarChoice {
  guide::Action action = guide::Action::kStay;
  MenuItem ran = MenuItem::kNone;
  bool operator==(const BarChoice&) const = default;
  bool stays() const { return action == guide::Action::kStay; }
};

}  // namespace quillor::app
