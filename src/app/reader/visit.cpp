#include "app/reader/visit.h"

#include "app/frame/menu.h"
#include "app/reader/entry_list.h"
#include "app/reader/text_view.h"
#include "app/reader/title_line.h"
#include "guide/entry.h"
#include "guide/registry.h"
#include "platform/base/error.h"
#include "platform/base/state.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"
#include "ui/menubar.h"

namespace quillor::app {

namespace {

constexpr int kTypeShort = 0;
constexpr int kTypeLong = 1;
constexpr char kLine = '\xC4';  // ─

// The rows between the menu bar and the status line.
con::Rect body() { return {1, 0, con::kLastRow - 1, con::kLastCol}; }

// Moves the bar's check mark to the guide menu item the record just read
// hangs under; a record without parent menu loses the mark only.
void follow_check_mark(const guide::VisitPosition& at) {
  move_check_mark(MenuChoice{at.parent_menu + 1, at.parent_prompt + 1}, false);
}

// One turn of the visit on the record just read; gives the next action.
guide::Action show_record(int type, guide::Action action, guide::VisitPosition& at) {
  auto& memory = visit_state();
  if (type == kTypeShort) {
    guide::EntryList* list = guide::entry_list();
    if (!list) return guide::Action::kLeave;
    if (action == guide::Action::kItem) {
      memory.saved_line = at.line;
      memory.saved_row = at.row;
      at.line = 1;
      at.row = 1;
    } else if (action == guide::Action::kBack) {
      std::swap(at.line, memory.saved_line);
      std::swap(at.row, memory.saved_row);
    }
    action = browse_entry_list(*list, at, guide::paging_state());
    if (action == guide::Action::kItem) {
      memory.saved_line = at.line;
      memory.saved_row = at.row;
    } else if (action == guide::Action::kBack) {
      // Only one level is remembered: the list further up is shown with
      // its line number as the cursor row.
      memory.saved_row = memory.saved_line;
    }
    return action;
  }
  const guide::TextLines* lines = guide::text_lines();
  if (!lines) return guide::Action::kLeave;
  action = browse_text(*lines, guide::see_also_list(), at);
  if (action != guide::Action::kShow && action != guide::Action::kLeave) {
    memory.saved_line = at.line;
    memory.saved_row = at.row;
  }
  return action;
}

// The loop itself; false when a record could not be read.
bool visit_loop() {
  guide::VisitPosition& at = guide::begin_visit();
  at.line = 1;
  at.row = 1;
  guide::Action action = guide::Action::kShow;
  while (action != guide::Action::kLeave) {
    int type = -1;
    if (!guide::read_visit_record(type, action)) return false;
    if (action == guide::Action::kLink || action == guide::Action::kBack) follow_check_mark(at);
    if (type != kTypeShort && type != kTypeLong) return false;
    action = show_record(type, action, at);
  }
  return true;
}

}  // namespace

VisitState& visit_state() { return platform::module_state<VisitState>(reset_visit); }

void reset_visit() { visit_state() = VisitState{}; }

void draw_guide_frame() { draw_guide_frame(guide::guide_header()); }

void draw_guide_frame(const guide::GuideHeader* header) {
  say_title(header);
  const std::string line(con::kCols, kLine);
  con::say(3, 0, line, "W+/B");
  con::say(con::kLastRow - 1, 0, line, "W+/B");
}

bool visit_guide(const std::vector<int>& /*menus*/, std::string& message) {
  platform::Activation active("GERE_NG");
  reset_visit();
  con::Saved screen = con::save(body());
  draw_guide_frame();
  con::KeepColour keep("W+/B");
  bool ok = false;
  platform::Recovered end = platform::recover([&] { ok = visit_loop(); });
  // A break was answered already (the user chose to stop): no message.
  if (end.broke) ok = false;
  message = ok || end.broke ? std::string() : guide::last_error_text();
  con::restore(screen);
  return ok;
}

void close_guide() {
  guide::close_guide_file();
  create_file_bar();
  auto& s = menu_state();
  s.marked.reset();
  ui::display_bar(s.bar);
  ui::install_bar(s.bar);
  con::clear(body());
}

}  // namespace quillor::app
