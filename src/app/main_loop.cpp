#include "app/main_loop.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/about.h"
#include "app/finder.h"
#include "app/menu.h"
#include "app/report_hooks.h"
#include "app/visit.h"
#include "calendar/calendar.h"
#include "diag/probes.h"
#include "guide/registry.h"
#include "help/help.h"
#include "platform/base/state.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/base/cp437.h"
#include "platform/base/error.h"
#include "platform/table/areas.h"
#include "ui/dialog.h"
#include "ui/menubar.h"

namespace quillor::app {

using namespace quillor::literals;

namespace {

// Where the handle count stops: far above what the program needs, and
// quick to reach (systems allow tens of thousands of files).
constexpr int kCountCeiling = 1024;

constexpr std::string_view kContinue = "Appuyer sur la touche~Entrée pour continuer"_cp;
constexpr std::string_view kLegendColours = "W+/BG, GR+/BG";

void too_few_handles() {
  ui::DIALOG(ui::STYLE_ALERT(),
             {""_cp, "Le nombre maximum de fichiers"_cp, "pouvant être ouvert est insuffisant..."_cp, ""_cp,
              "Placer ou corriger la ligne :"_cp, "'FILES=30' dans le fichier 'CONFIG.SYS'"_cp, ""_cp,
              "Vous allez quitter le programme !"_cp},
             " Problème ! "_cp, ui::kDialogOk);
}

// The console as the program wants it; gives the colour to restore at the end.
std::string set_up_console() {
  auto& settings = con::settings();
  settings.wrap = true;
  settings.scoreboard = false;
  settings.break_key = false;
  con::set_cursor_shape(con::CursorShape::kNone);
  std::string old = colour::set("W/B");
  con::clear_screen();
  return old;
}

// The first guide search, with "Ouvrir" greyed since the finder is already
// on screen; gives whether a guide was chosen.
bool start_up() {
  auto& s = menu_state();
  CREE_MENU();
  ui::BARDISPLAY(s.bar);
  ui::LAIDE(kContinue, kLegendColours);
  A_PROPOS();
  ui::LAIDE("", kLegendColours);
  ui::BARINSTALL(s.bar);
  ui::PROMPTGRAY(s.menus.front(), item::kOpen);
  TEST_MEMOR();
  std::int32_t position = guide::kNone;
  // A guide named on the command line is opened without the finder; the
  // folders are scanned all the same, while no guide is open.
  const bool given = !finder_state().given.empty();
  if (given) scan_guides();
  bool chosen = given || IMPORT_NG(true, position);
  ui::PROMPTENAB(s.menus.front(), item::kOpen);
  main_state().last_choice = ui::BARMENUCHO(s.bar);
  return chosen;
}

// Opens the finder's guide and visits it; false when it could not be
// opened or read (`message` then says why, unless a break ended the visit).
bool open_and_visit(std::string& message) {
  auto& s = menu_state();
  if (!guide::LIT_INIT_N(NOM_NG(), message)) return false;
  ui::BARDISPLAY(s.bar);
  ui::BARINSTALL(s.bar);
  CHECK_MENU(2, item::kFirstGuideItem, true);
  bool ok = GERE_NG(s.menus, message);
  main_state().last_choice = ui::BARMENUCHO(s.bar);
  CLOSE_NG();
  return ok;
}

void main_loop() {
  auto& st = main_state();
  while (st.last_choice != item::kQuit && st.go_on) {
    std::string message;
    st.go_on = open_and_visit(message);
    if (st.go_on) continue;
    if (!message.empty()) {
      ui::LAIDE(kContinue, kLegendColours);
      ui::SAY_ERROR(message);
    }
    std::int32_t position = guide::kNone;
    st.go_on = IMPORT_NG(true, position);
    st.last_choice = ui::BARMENUCHO(menu_state().bar);
  }
}

}  // namespace

MainState& main_state() { return platform::module_state<MainState>(reset_main); }

void reset_main() { main_state() = MainState{}; }

HandleCount COUNT_HDLE() {
  std::vector<int> handles;
  for (;;) {
    if (static_cast<int>(handles.size()) >= kCountCeiling) break;
    int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (fd < 0) break;
    handles.push_back(fd);
  }
  if (handles.empty()) return {0, -2};
  int highest = *std::max_element(handles.begin(), handles.end());
  // Only the handles obtained here are closed: the numbers need not be
  // consecutive, and a gap would belong to a file someone else holds.
  for (auto it = handles.rbegin(); it != handles.rend(); ++it) ::close(*it);
  return {static_cast<int>(handles.size()), highest};
}

std::int64_t system_free_memory() { return diag::free_memory(); }

bool TEST_MEMOR() {
  const auto& probe = main_state().free_memory;
  std::int64_t free = probe ? probe() : system_free_memory();
  if (free < 0 || free >= kMinMemory) return true;
  ui::DIALOG(ui::STYLE_ALERT(),
             {""_cp, "La mémoire vive est proche de la saturation..."_cp, ""_cp,
              "Si vous ouvrez d'autres modules ou si vous n'en"_cp,
              "refermez pas, l'application peut 'planter' d'un"_cp, "moment à l'autre..."_cp, ""_cp,
              "Conseil : Sortir de l'application et libérer le"_cp, "maximum de mémoire basse"_cp},
             " Problème mémoire ! "_cp, ui::kDialogOk);
  return false;
}

int NOHOTKEY(bool remove) {
  int bar = menu_state().bar;
  return remove ? ui::BARDEINSTA(bar) : ui::BARINSTALL(bar);
}

int MAIN() {
  platform::Activation active("MAIN");
  auto& st = main_state();
  st.last_choice = 0;
  st.go_on = false;
  if (COUNT_HDLE().free < kMinHandles) {
    too_few_handles();
    return 1;
  }
  // No bar and no guide open yet.
  reset_menu();
  set_side_tool(item::kCalendar, calendar::CALENDRIER);
  reset_visit();
  guide::CLOSE_FILE();
  install_menu_hook();
  install_report_hooks();
  help::install_help();
  std::string old_colour = set_up_console();
  int code = 0;
  try {
    // The recovery point of last resort: a break that no inner point caught
    // ends the program in the same orderly way as "Quitter".
    platform::recover([&] {
      st.go_on = start_up();
      main_loop();
    });
  } catch (const platform::ProgramEnd& end) {
    code = end.code;  // after the error report
  }
  guide::CLOSE_FILE();
  // Every table is closed here, not left to the end of the process.
  table::close_all();
  colour::set(old_colour);
  con::clear_screen();
  return code;
}

}  // namespace quillor::app
