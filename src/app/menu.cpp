/*
 * Builds the bar, turns a choice on it into a code for the running browser and keeps the guide
 * item's check mark. CREE_MENU starts a bar with one menu, then MAKE_MENU, run as a hook when a
 * guide opens, appends to it, so the handles in the shared MenuState stay in bar order. CHOIX_MENU
 * reads the bar's last choice, then runs a command with the bar's keys off, or looks up an entry
 * list and moves the mark through CHECK_MENU.
 */
#include "app/menu.h"

#include <map>
#include <utility>

#include "app/about.h"
#include "app/finder.h"
#include "app/main_loop.h"
#include "app/print_hooks.h"
#include "app/title_repair.h"
#include "guide/entry.h"
#include "guide/header_info.h"
#include "guide/registry.h"
#include "platform/base/state.h"
#include "platform/base/strings.h"
#include "platform/console/console.h"
#include "platform/base/cp437.h"
#include "platform/base/french.h"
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

// The result is computed before `off` is destroyed, so the keys come back only once the tool has
// ended, even by an exception.
template <typename F>
auto without_bar_keys(F&& tool) {
  BarKeysOff off;
  return tool();
}

void grey_missing_tools(int menu) {
  for (int id : {item::kPrint, item::kCalendar, item::kPostIt})
    if (!has_side_tool(id)) ui::PROMPTGRAY(menu, id);
}

}  // namespace

// Remembers whether the keys were on, so that a guard nested in another leaves them off until the
// outer one ends.
BarKeysOff::BarKeysOff() : were_on_(ui::BARISINSTA()) {
  if (were_on_) NOHOTKEY(true);
}

BarKeysOff::~BarKeysOff() {
  if (were_on_) NOHOTKEY(false);
}

MenuState& menu_state() { return platform::module_state<MenuState>(reset_menu_state); }

void reset_menu_state() { menu_state() = MenuState{}; }

void reset_menu() {
  // Set aside first, because the reset replaces the whole state and its default map holds the
  // print tool alone.
  std::map<int, SideTool> tools = std::move(menu_state().tools);
  reset_menu_state();
  menu_state().tools = std::move(tools);
}

// An empty function removes the entry, so a tool found in the map can be called.
void set_side_tool(int id, SideTool tool) {
  if (tool)
    menu_state().tools[id] = std::move(tool);
  else
    menu_state().tools.erase(id);
}

bool has_side_tool(int id) { return menu_state().tools.contains(id); }

void CREE_MENU() {
  auto& s = menu_state();
  // BARNEW takes the discarded bar's keys off, the closed guide's Alt letters among them.
  s.bar = ui::BARNEW();
  int m = ui::MENUNEW("~Fichier"_cp);
  ui::PROMPTADD(m, item::kOpen, "~Ouvrir...        Alt-O"_cp, {}, "Rechercher et ouvrir un~Guide~Norton"_cp);
  ui::PROMPTADDL(m);
  ui::PROMPTADD(m, item::kPrint, "Im~primer...      Alt-P"_cp, {}, "Imprimer tout ou partie du~Guide~Norton"_cp);
  ui::PROMPTADDL(m);
  ui::PROMPTADD(m, item::kCalendar, "~Calendrier"_cp, {}, "Affiche un~calendrier perpétuel"_cp);
  ui::PROMPTADD(m, item::kPostIt, "Post-~It"_cp, {}, "Accéder au gestionnaire de~Post-It"_cp);
  ui::PROMPTADDL(m);
  ui::PROMPTADD(m, item::kAbout, "~A propos..."_cp, {}, "A propos du programme..."_cp);
  ui::PROMPTADDL(m);
  ui::PROMPTADD(m, item::kQuit, "~Quitter         Ctrl-Q"_cp, {}, "Quitter l'application"_cp);
  grey_missing_tools(m);
  ui::MENUHELP(m, ui::ctx::kFileMenu);
  ui::PROMPTQUIC(s.bar, m, item::kOpen, keys::alt('O'));
  ui::PROMPTQUIC(s.bar, m, item::kPrint, keys::alt('P'));
  ui::PROMPTQUIC(s.bar, m, item::kQuit, keys::ctrl('Q'));
  ui::MENUADD(s.bar, m);
  s.menus.assign(1, m);
}

void MAKE_MENU(const guide::MenuList& menus, const guide::GuideHeader& header) {
  auto& s = menu_state();
  // Carried from one guide menu to the next, so a letter given to one title is refused to those
  // after it; item letters start afresh in each menu.
  std::string taken_titles(kTakenTitleLetters);
  for (std::size_t m = 1; m <= menus.size(); ++m) {
    const guide::Menu& source = menus[m - 1];
    int handle = ui::MENUNEW(MAKE_HOTKE(source.empty() ? std::string_view{} : source.front().text, taken_titles));
    s.menus.push_back(handle);
    ui::MENUHELP(handle, ui::ctx::kGuideMenu);
    std::string taken_items;
    for (std::size_t k = 1; k < source.size(); ++k) {
      // Index 0 of a guide menu is its title, so items count from 1: the third item of the second
      // menu gets 100 x 2 + 3 = 203.
      int id = static_cast<int>(100 * m + k);
      ui::PROMPTADD(handle, id, MAKE_HOTKE(source[k].text, taken_items));
    }
    ui::MENUADD(s.bar, handle);
  }
  int infos = ui::MENUNEW("~Infos NG"_cp);
  ui::PROMPTADD(infos, item::kHeader, "~En-tête"_cp, {}, "Lit l'en-tête du~Guide~Norton"_cp);
  ui::PROMPTADD(infos, item::kBug, "~Bug"_cp, {}, "Corriger un bug du~Guide~Norton"_cp);
  ui::MENUHELP(infos, ui::ctx::kInfoMenu);
  ui::MENUADD(s.bar, infos);
  s.menus.push_back(infos);
  if (header.defect.empty()) ui::PROMPTGRAY(infos, item::kBug);
}

void install_menu_hook() { guide::set_menu_hook(MAKE_MENU); }

// With `used` at "FIOPD", "Fichiers" passes over F and I, becomes "Fi~chiers" and leaves `used` at
// "FIOPDC".
std::string MAKE_HOTKE(std::string_view text, std::string& used) {
  std::string result(text);
  for (std::size_t i = 0; i < result.size(); ++i) {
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

int CHOIX_MENU(std::int32_t& position) {
  auto& s = menu_state();
  int id = ui::BARMENUCHO(s.bar);
  if (con::last_key() == keys::kEsc) return kNothingChosen;
  switch (id) {
    case item::kOpen: {
      int menu = fichier();
      ui::PROMPTGRAY(menu, item::kOpen);
      std::int32_t before = position;
      bool chosen = IMPORT_NG(false, position);
      ui::PROMPTENAB(menu, item::kOpen);
      // "Quitter" gives kLeave too; the main loop tells them apart by the bar's last choice and
      // goes on to the chosen guide unless that is kQuit.
      if (chosen) return guide::action::kLeave;
      return position != before ? guide::action::kShow : item::kOpen;
    }
    case item::kPrint:
    case item::kCalendar:
    case item::kPostIt: {
      auto found = menu_state().tools.find(id);
      // A greyed item ends the bar with choice 0; this only guards a tool
      // uninstalled while its item stayed enabled.
      if (found == menu_state().tools.end()) return id;
      // A copy, so that the running function survives if the tool replaces or removes its own
      // entry in the map.
      SideTool tool = found->second;
      without_bar_keys([&] { tool(); });
      return id;
    }
    case item::kAbout:
      without_bar_keys([] { A_PROPOS(); });
      return id;
    case item::kQuit:
      return guide::action::kLeave;
    case item::kHeader:
      without_bar_keys([] { ui::DIALOG(ui::ctx::kHeaderBox, ui::STYLE_NOTICE(), ui::Lines(guide::INFO_ENTET()), " En-tête "_cp, ui::kDialogOk); });
      return id;
    case item::kBug:
      return without_bar_keys([&] { return INFO_BUG(s.menus) ? item::kBug : guide::action::kLeave; });
    default:
      break;
  }
  if (id > 100) {
    int m = id / 100;
    int k = id % 100;
    // For id 203, m is 2 and k is 3. The title holds the menu's first place, so pointer 4 is asked
    // for; "Fichier" holds the bar's first place, so the mark goes to menu 3.
    position = guide::LIT_PTR(m, k + 1);
    CHECK_MENU(m + 1, id, false);
    return guide::action::kShow;
  }
  return id;
}

void CHECK_MENU(int menu, int item, bool first) {
  TEST_MEMOR();
  auto& s = menu_state();
  if (!first && s.marked_menu && s.marked_item) {
    if (int old = menu_at(*s.marked_menu)) ui::PROMPTUNCH(old, *s.marked_item);
  }
  // A record naming a menu the guide does not have (or none) only loses the mark.
  if (int target = menu_at(menu)) ui::PROMPTCHEC(target, item);
  // Recorded even when no menu matched: as long as menu_at gives 0 for it, the next call has
  // nothing to unmark.
  s.marked_menu = menu;
  s.marked_item = item;
}

int MENUCHOICE() { return ui::BARMENUCHO(menu_state().bar); }

}  // namespace quillor::app
