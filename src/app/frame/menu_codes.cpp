/*
 * Converts fixed items and guide prompts to the bar's integer ids and back.
 */
#include "app/frame/menu_codes.h"

namespace quillor::app {

namespace {

constexpr int kGuidePrompts = 100;

}  // namespace

int bar_id(MenuItem item) { return static_cast<int>(item); }

int bar_id(MenuChoice choice) { return kGuidePrompts * choice.menu + choice.prompt; }

// Listing the known items turns any other number into kNone instead of an invalid enum value.
MenuItem fixed_item(int id) {
  switch (static_cast<MenuItem>(id)) {
    case MenuItem::kOpen:
    case MenuItem::kPrint:
    case MenuItem::kCalendar:
    case MenuItem::kPostIt:
    case MenuItem::kAbout:
    case MenuItem::kQuit:
    case MenuItem::kHeader:
    case MenuItem::kBug: return static_cast<MenuItem>(id);
    default: return MenuItem::kNone;
  }
}

std::optional<MenuChoice> guide_prompt(int id) {
  if (id <= kGuidePrompts) return std::nullopt;
  // 203 splits into menu 2, prompt 3; this holds only for prompts below 100.
  return MenuChoice{id / kGuidePrompts, id % kGuidePrompts};
}

}  // namespace quillor::app
