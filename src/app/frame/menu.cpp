/*
 * Builds the menu bar and turns the id of a chosen item into an action for the screen beneath it.
 * The bar handle, the menu handles in bar order and the marked prompt sit in one shared MenuState.
 * create_file_bar has to come first: it makes the bar and starts the handle list, which
 * add_guide_menus then extends for the guide being opened. When the user picks an item,
 * handle_bar_choice runs the command or looks up a record, and answers whether to stay, show or
 * leave.
 */
#include "app/frame/menu.h"

#include <map>
#include <utility>

#include "app/finder/finder.h"
#include "app/frame/about.h"
#include "app/frame/main_state.h"
#include "app/frame/print_hooks.h"
#include "app/reader/table_screen.h"
#include "app/reader/title_repair.h"
#include "guide/entry.h"
#include "guide/header_info.h"
#include "guide/registry.h"
#include "platform/base/cp437.h"
#include "platform/base/french.h"
#include "platform/base/state.h"
#include "platform/base/strings.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/contexts.h"
#include "ui/dialog.h"
#include "ui/menubar.h"

namespace quillor::app {

using namespace quillor::literals;

namespace {

// Letters no guide menu title may take: those of "Fichier", "Infos NG" and
// the quick keys of "Fichier".
constexpr std::string_view kTakenTitleLetters = "FIOPD";

int fichier() { return menu_state().menus.empty() ? 0 : menu_state().menus.front(); }

// The menu at 1-based bar position `menu`, or 0 when there is none.
int menu_at(int menu) {
  const auto& menus = menu_state().menus;
  if (menu < 1 || menu > static_cast<int>(menus.size())) return 0;
  return menus[static_cast<std::size_t>(menu - 1)];
}

// The guard outlives the call, so the keys come back after the tool's result is ready, and also
// when an exception unwinds through here.
template <typename F>
auto without_bar_keys(F&& tool) {
  BarKeysOff off;
  return tool();
}

// Greys by id, so the three prompts must already be in the menu.
void grey_missing_tools(int menu) {
  for (MenuItem tool : {MenuItem::kPrint, MenuItem::kCalendar, MenuItem::kPostIt})
    if (!has_side_tool(tool)) ui::grey_prompt(menu, bar_id(tool));
}

// The 1-based bar position of a guide prompt's menu: after "Fichier".
int bar_position(MenuChoice prompt) { return prompt.menu + 1; }

}  // namespace

// The earlier state is noted before anything is removed; a guard nested in another finds the bar
// off and leaves the restoring to the outer one.
BarKeysOff::BarKeysOff() : were_on_(ui::is_bar_installed()) {
  if (were_on_) suspend_bar_keys(true);
}

// The bar handle is read again here, so a bar created during the scope is the one that gets the
// keys.
BarKeysOff::~BarKeysOff() {
  if (were_on_) suspend_bar_keys(false);
}

MenuState& menu_state() { return platform::module_state<MenuState>(reset_menu_state); }

void reset_menu_state() { menu_state() = MenuState{}; }

void reset_menu() {
  // The tools are moved out first because the reset replaces the whole state, and its default map
  // holds printing alone.
  std::map<MenuItem, SideTool> tools = std::move(menu_state().tools);
  reset_menu_state();
  menu_state().tools = std::move(tools);
}

void set_side_tool(MenuItem item, SideTool tool) {
  // An empty function removes the entry instead of being stored, since has_side_tool looks only
  // for the key and would otherwise report a tool that cannot be called.
  if (tool) menu_state().tools[item] = std::move(tool);
  else menu_state().tools.erase(item);
}

bool has_side_tool(MenuItem item) { return menu_state().tools.contains(item); }

void create_file_bar() {
  auto& s = menu_state();
  // create_bar takes the discarded bar's keys off, the closed guide's Alt letters among them.
  s.bar = ui::create_bar();
  set_bar_handler(handle_bar_choice);
  int m = ui::create_menu("~Fichier"_cp);
  ui::add_prompt(m, bar_id(MenuItem::kOpen), "~Ouvrir...        Alt-O"_cp, {},
                 "Rechercher et ouvrir un~Guide~Norton"_cp);
  ui::add_separator(m);
  ui::add_prompt(m, bar_id(MenuItem::kPrint), "Im~primer...      Alt-P"_cp, {},
                 "Imprimer tout ou partie du~Guide~Norton"_cp);
  ui::add_separator(m);
  ui::add_prompt(m, bar_id(MenuItem::kCalendar), "~Calendrier"_cp, {}, "Affiche un~calendrier perpétuel"_cp);
  ui::add_prompt(m, bar_id(MenuItem::kPostIt), "Post-~It"_cp, {}, "Accéder au gestionnaire de~Post-It"_cp);
  ui::add_separator(m);
  ui::add_prompt(m, bar_id(MenuItem::kAbout), "~A propos..."_cp, {}, "A propos du programme..."_cp);
  ui::add_separator(m);
  ui::add_prompt(m, bar_id(MenuItem::kQuit), "~Quitter         Ctrl-Q"_cp, {}, "Quitter l'application"_cp);
  grey_missing_tools(m);
  ui::set_menu_help(m, ui::ctx::kFileMenu);
  ui::add_quick_key(s.bar, m, bar_id(MenuItem::kOpen), keys::alt('O'));
  ui::add_quick_key(s.bar, m, bar_id(MenuItem::kPrint), keys::alt('P'));
  ui::add_quick_key(s.bar, m, bar_id(MenuItem::kQuit), keys::ctrl('Q'));
  ui::add_menu(s.bar, m);
  // Replaces the whole list, so handles of an earlier guide's menus do not shift the positions
  // that menu_at counts.
  s.menus.assign(1, m);
}

void add_guide_menus(const guide::MenuList& menus, const guide::GuideHeader& header) {
  auto& s = menu_state();
  // One string serves all the titles, so no two share a letter: after F and I, a guide title
  // "Fichier" becomes "Fi~chier" and takes C, and a following "Choix" becomes "C~hoix".
  std::string taken_titles(kTakenTitleLetters);
  for (std::size_t m = 1; m <= menus.size(); ++m) {
    const guide::Menu& source = menus[m - 1];
    // A menu without entries still gets an untitled handle, which keeps later menus at the
    // position their number implies.
    int handle =
        ui::create_menu(mark_hot_letter(source.empty() ? std::string_view{} : source.front().text, taken_titles));
    s.menus.push_back(handle);
    ui::set_menu_help(handle, ui::ctx::kGuideMenu);
    // Starts empty for each menu, as item letters need to differ only within their own menu.
    std::string taken_items;
    // Entry 0 is the title, so the index is also the prompt number counted from 1: the third item
    // of the second menu gets id 203.
    for (std::size_t k = 1; k < source.size(); ++k) {
      const int id = bar_id(MenuChoice{static_cast<int>(m), static_cast<int>(k)});
      ui::add_prompt(handle, id, mark_hot_letter(source[k].text, taken_items));
    }
    ui::add_menu(s.bar, handle);
  }
  int infos = ui::create_menu("~Infos NG"_cp);
  ui::add_prompt(infos, bar_id(MenuItem::kHeader), "~En-tête"_cp, {}, "Lit l'en-tête du~Guide~Norton"_cp);
  ui::add_prompt(infos, bar_id(MenuItem::kBug), "~Bug"_cp, {}, "Corriger un bug du~Guide~Norton"_cp);
  ui::set_menu_help(infos, ui::ctx::kInfoMenu);
  ui::add_menu(s.bar, infos);
  s.menus.push_back(infos);
  if (header.defect.empty()) ui::grey_prompt(infos, bar_id(MenuItem::kBug));
}

void install_menu_hook() { guide::set_menu_hook(add_guide_menus); }

std::string mark_hot_letter(std::string_view text, std::string& used) {
  std::string result(text);
  for (std::size_t i = 0; i < result.size(); ++i) {
    // Code page 437 puts accented letters above 127, which a signed char would turn negative.
    auto c = static_cast<unsigned char>(result[i]);
    if (!french::is_letter(c)) continue;
    char capital = static_cast<char>(french::upper(c));
    if (used.find(capital) != std::string::npos) continue;
    result.insert(i, 1, '~');
    used.push_back(capital);
    break;
  }
  return platform::trim_both(result);
}

BarChoice handle_bar_choice(std::int32_t& position) {
  auto& s = menu_state();
  const int id = ui::bar_choice(s.bar);
  // Tested before the id is used, so Esc yields the default answer: stay, with nothing run.
  if (con::last_key() == keys::kEsc) return {};
  const BarChoice stay{guide::Action::kStay, fixed_item(id)};
  const BarChoice leave{guide::Action::kLeave};
  switch (fixed_item(id)) {
    case MenuItem::kOpen: {
      int menu = fichier();
      ui::grey_prompt(menu, id);
      // The finder can end in three ways: a guide chosen means leaving this one, a changed
      // position means showing that record, and anything else stays.
      std::int32_t before = position;
      bool chosen = run_finder(false, position);
      ui::enable_prompt(menu, id);
      if (chosen) return leave;
      return position != before ? BarChoice{guide::Action::kShow} : stay;
    }
    case MenuItem::kPrint:
    case MenuItem::kCalendar:
    case MenuItem::kPostIt: {
      auto found = menu_state().tools.find(stay.ran);
      // A greyed item ends the bar with choice 0; this only guards a tool
      // uninstalled while its item stayed enabled.
      if (found == menu_state().tools.end()) return stay;
      // A copy is run, not the map's own entry, so the tool survives if it replaces or removes
      // itself while running.
      SideTool tool = found->second;
      without_bar_keys([&] { tool(); });
      return stay;
    }
    case MenuItem::kAbout: without_bar_keys([] { show_about_box(); }); return stay;
    // Gives the same answer as a guide chosen in the finder; the main loop tells them apart
    // through last_bar_choice.
    case MenuItem::kQuit: return leave;
    case MenuItem::kHeader:
      without_bar_keys([] {
        ui::show_dialog(ui::ctx::kHeaderBox, ui::notice_style(), ui::Lines(guide::header_info_lines()), " En-tête "_cp,
                        ui::kDialogOk);
      });
      return stay;
    case MenuItem::kBug: return without_bar_keys([&] { return repair_title(s.menus) ? stay : leave; });
    case MenuItem::kNone: break;
  }
  if (const std::optional<MenuChoice> prompt = guide_prompt(id)) {
    // The title takes the first place in a guide menu, so prompt 3 is its fourth entry and 4 is
    // passed.
    position = guide::menu_prompt_target(prompt->menu, prompt->prompt + 1);
    move_check_mark(*prompt, false);
    return BarChoice{guide::Action::kShow};
  }
  return {};
}

void move_check_mark(MenuChoice prompt, bool first) {
  check_free_memory();
  auto& s = menu_state();
  // With `first` set, a mark left by the previous guide is ignored, since its menu may no longer
  // exist.
  if (!first && s.marked) {
    if (int old = menu_at(bar_position(*s.marked))) ui::uncheck_prompt(old, bar_id(*s.marked));
  }
  // A record naming a menu the guide does not have (or none) only loses the mark.
  if (int target = menu_at(bar_position(prompt))) ui::check_prompt(target, bar_id(prompt));
  s.marked = prompt;
}

MenuItem last_bar_choice() { return fixed_item(ui::bar_choice(menu_state().bar)); }

int suspend_bar_keys(bool remove) {
  int bar = menu_state().bar;
  return remove ? ui::uninstall_bar(bar) : ui::install_bar(bar);
}

}  // namespace quillor::app
