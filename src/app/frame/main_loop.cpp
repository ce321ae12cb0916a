#include "app/frame/main_loop.h"

#include <sys/resource.h>

#include <string>

#include "app/finder/finder.h"
#include "app/frame/about.h"
#include "app/frame/menu.h"
#include "app/frame/report_hooks.h"
#include "app/reader/visit.h"
#include "app/search/search.h"
#include "calendar/calendar.h"
#include "guide/registry.h"
#include "help/help.h"
#include "notes/postit.h"
#include "platform/base/cp437.h"
#include "platform/base/error.h"
#include "platform/base/state.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"
#include "platform/table/areas.h"
#include "ui/dialog.h"
#include "ui/menubar.h"

namespace quillor::app {

using namespace quillor::literals;

namespace {

constexpr std::string_view kContinue = "Appuyer sur la touche~Entrée pour continuer"_cp;
constexpr std::string_view kLegendColours = "W+/BG, GR+/BG";

// `free` files can still be opened: the limit the shell must set is the
// present one raised by what is missing.
void too_few_handles(int free) {
  rlimit limits{};
  ::getrlimit(RLIMIT_NOFILE, &limits);
  const long long now = limits.rlim_cur == RLIM_INFINITY ? 0 : static_cast<long long>(limits.rlim_cur);
  const std::string needed = std::to_string(now + kMinHandles - free);
  ui::show_dialog(
      ui::alert_style(),
      {""_cp, "Le nombre maximum de fichiers"_cp, "pouvant être ouvert est insuffisant..."_cp, ""_cp,
       "Relever la limite des fichiers ouverts :"_cp, "'ulimit -n " + needed + "' dans le shell qui le lance", ""_cp,
       "Vous allez quitter le programme !"_cp},
      " Problème ! "_cp, ui::kDialogOk);
}

// The console as the program wants it.
void set_up_console() {
  auto& settings = con::settings();
  settings.wrap = true;
  settings.scoreboard = false;
  settings.break_key = false;
  con::set_cursor_shape(con::CursorShape::kNone);
  colour::set("W/B");
  con::clear_screen();
}

// The first guide search, with "Ouvrir" greyed since the finder is already
// on screen; gives whether a guide was chosen.
bool start_up() {
  auto& s = menu_state();
  create_file_bar();
  ui::display_bar(s.bar);
  ui::show_key_legend(kContinue, kLegendColours);
  show_about_box();
  ui::show_key_legend("", kLegendColours);
  ui::install_bar(s.bar);
  ui::grey_prompt(s.menus.front(), bar_id(MenuItem::kOpen));
  check_free_memory();
  notes::remind_notes_due();
  std::int32_t position = guide::kNone;
  // A guide named on the command line is opened without the finder; the
  // folders are scanned all the same, while no guide is open.
  const bool given = !finder_state().given.empty();
  if (given) scan_guides();
  bool chosen = given || run_finder(true, position);
  ui::enable_prompt(s.menus.front(), bar_id(MenuItem::kOpen));
  main_state().last_choice = last_bar_choice();
  return chosen;
}

// Opens the finder's guide and visits it; false when it could not be
// opened or read (`message` then says why, unless a break ended the visit).
bool open_and_visit(std::string& message) {
  auto& s = menu_state();
  if (!guide::open_guide(chosen_guide_path(), message)) return false;
  ui::display_bar(s.bar);
  ui::install_bar(s.bar);
  move_check_mark(MenuChoice{1, 1}, true);
  bool ok = visit_guide(s.menus, message);
  main_state().last_choice = last_bar_choice();
  close_guide();
  return ok;
}

void main_loop() {
  auto& st = main_state();
  while (st.last_choice != MenuItem::kQuit && st.go_on) {
    std::string message;
    st.go_on = open_and_visit(message);
    if (st.go_on) continue;
    if (!message.empty()) {
      ui::show_key_legend(kContinue, kLegendColours);
      ui::show_read_error(message);
    }
    std::int32_t position = guide::kNone;
    st.go_on = run_finder(true, position);
    st.last_choice = last_bar_choice();
  }
}

// Whether the finder has a list of guides to show again.
bool has_guide_list() {
  const auto& list = finder_state().list;
  return list && !list->empty();
}

// After a stopped operation: the guide (if one was left open) closed, the
// finder again, then the main loop.
void back_to_guide_list() {
  auto& st = main_state();
  close_guide();
  std::int32_t position = guide::kNone;
  st.go_on = run_finder(true, position);
  st.last_choice = last_bar_choice();
  main_loop();
}

// The program's run on the console it sets up; the caller's colour comes
// back however the run ends, so that the last clearing of the screen is in it.
int run_with_console() {
  auto& st = main_state();
  con::KeepColour keep;
  set_up_console();
  int code = 0;
  try {
    // The recovery point of last resort: "Stopper l'opération" on an error
    // that no inner point caught goes back to the guide list, or, before
    // there is one, ends the program saying why.
    platform::Recovered run = platform::recover([&] {
      st.go_on = start_up();
      main_loop();
    });
    while (run.broke && has_guide_list()) run = platform::recover(back_to_guide_list);
    if (run.broke) {
      code = 1;
      st.stopped = run.caught;
    }
  } catch (const platform::ProgramEnd& end) {
    code = end.code;  // after the error report
  }
  guide::close_guide_file();
  // Every table is closed here, not left to the end of the process.
  table::close_all();
  return code;
}

}  // namespace

int run_main_loop() {
  platform::Activation active("MAIN");
  auto& st = main_state();
  st.last_choice = MenuItem::kNone;
  st.go_on = false;
  if (const int free = count_free_handles().free; free < kMinHandles) {
    too_few_handles(free);
    return 1;
  }
  // No bar and no guide open yet.
  reset_menu();
  set_side_tool(MenuItem::kCalendar, calendar::run_calendar);
  // A tool a test has put in front stays.
  if (!has_side_tool(MenuItem::kPostIt)) set_side_tool(MenuItem::kPostIt, notes::run_notes);
  reset_visit();
  guide::close_guide_file();
  install_menu_hook();
  set_guide_search(show_search_results);
  install_report_hooks();
  help::install_help();
  const int code = run_with_console();
  con::clear_screen();
  return code;
}

}  // namespace quillor::app
