// The modal interaction: the bar's request loop, the open menu's key loop,
// moves and the choice of a prompt.
#include "platform/console/guards.h"
#include "ui/menubar.h"
#include "ui/menubar_records.h"

namespace quillor::ui {

using namespace menubar;

namespace {

int title_count(int bar) { return static_cast<int>(bar_at(bar).menus.size()); }
// Counts separators too, since they are prompts in the record; step_prompt is what skips them.
int prompt_count(int menu) { return static_cast<int>(menu_at(menu).prompts.size()); }

// One step from `from` by `step` (+1 or -1) over the separators; wraps
// only from the first or last prompt and only with the console's wrap on.
// A run of separators up to the end leaves the prompt where it was.
std::optional<int> step_prompt(int menu, int from, int step) {
  const int n = prompt_count(menu);
  const int edge = step > 0 ? n : 1;
  if (from == edge) return con::settings().wrap ? (step > 0 ? 1 : n) : from;
  // With five prompts and a separator at 3, a step down from 2 passes 3 and gives 4. If 4 and 5
  // are both separators, a step down from 3 runs to 6, past the end, and gives 3 back.
  int i = from + step;
  while (i >= 1 && i <= n && is_separator(menu, i)) i += step;
  return i >= 1 && i <= n ? i : from;
}

}  // namespace

namespace menubar {

std::optional<int> current_title(int bar) { return bar_at(bar).current; }

// The new value is stored before either title is drawn, so a drawing that looks up the current
// title finds the new one. Giving no number drops the highlight, and only the old title is drawn
// again.
int set_current_title(int bar, std::optional<int> n) {
  if (n && (*n < 1 || *n > title_count(bar))) return bar;  // no such title
  std::optional<int> old = bar_at(bar).current;
  if (n == old) return bar;
  bar_at(bar).current = n;
  if (old) draw_bar_title(bar, *old);
  if (n) draw_bar_title(bar, *n);
  return bar;
}

int move_title_left(int bar) {
  auto cur = current_title(bar);
  if (!cur) return bar;
  if (*cur > 1) set_current_title(bar, *cur - 1);
  else if (con::settings().wrap) set_current_title(bar, title_count(bar));
  return bar;
}

int move_title_right(int bar) {
  auto cur = current_title(bar);
  if (!cur) return bar;
  if (*cur < title_count(bar)) set_current_title(bar, *cur + 1);
  else if (con::settings().wrap) set_current_title(bar, 1);
  return bar;
}

int open_current_title(int bar) {
  auto cur = current_title(bar);
  if (!cur) return bar;
  // Titles count from 1 and the vector from 0, so title 1 opens menus[0].
  int menu = bar_at(bar).menus.at(static_cast<std::size_t>(*cur - 1));
  // Copied out of the record, so that the function stays alive while it runs even if it changes
  // the menu tables.
  auto open = menu_at(menu).open;
  if (open) open(menu);
  return bar;
}

// Without `req` this only reads, so a stored request can be replaced but not cleared from here.
std::optional<int> bar_request(int bar, std::optional<int> req) {
  if (req) bar_at(bar).request = req;
  return bar_at(bar).request;
}

int exit_bar(int bar) {
  bar_request(bar, REQ_DONE);
  return bar;
}

// Unlike exit_bar, this also drops the highlight, so the title is drawn again as not current.
int abort_bar(int bar) {
  bar_request(bar, REQ_DONE);
  set_current_title(bar, std::nullopt);
  return bar;
}

std::optional<int> current_prompt(int menu) { return menu_at(menu).current; }

int set_current_prompt(int menu, std::optional<int> n) {
  if (n && (*n < 1 || *n > prompt_count(menu))) n.reset();  // prompt_index found nothing
  std::optional<int> old = menu_at(menu).current;
  if (n == old) return menu;
  menu_at(menu).current = n;
  // The old number may lie past the prompts: run_menu stores 1 without looking at the count, and
  // in an empty menu there is no prompt 1 to draw.
  if (old && *old >= 1 && *old <= prompt_count(menu)) draw_prompt(menu, *old);
  if (n) draw_prompt(menu, *n);
  return menu;
}

int move_prompt_up(int menu) {
  auto cur = current_prompt(menu);
  if (cur && prompt_count(menu) > 0) set_current_prompt(menu, step_prompt(menu, *cur, -1));
  return menu;
}

int move_prompt_down(int menu) {
  auto cur = current_prompt(menu);
  if (cur && prompt_count(menu) > 0) set_current_prompt(menu, step_prompt(menu, *cur, +1));
  return menu;
}

// An enabled prompt without an action leaves its id as the bar's choice, one with an action runs
// it and leaves the choice to it, and a greyed one gives 0. In all three cases the bar is then
// asked to close, which also ends the loops of the open menus.
int run_current_prompt(int menu) {
  const int bar = menu_at(menu).bar;
  auto cur = current_prompt(menu);
  const PromptRecord* p = cur ? prompt_at(menu, *cur) : nullptr;
  if (p) {
    // Copies: the action may change the menu tables.
    const bool enabled = p->enabled;
    const int id = p->id.value_or(0);
    PromptAction action = p->action;
    ToggleCallback extra = p->extra;
    if (enabled && !action) {
      run_post_exit_hook();
      bar_at(bar).choice = id;
    } else if (enabled) {
      action(menu, id, extra);
    } else {
      bar_at(bar).choice = 0;
    }
  }
  // The action may have removed the bar, and bar_at would then throw.
  if (bar_exists(bar)) {
    bar_request(bar, REQ_DONE);
    set_current_title(bar, std::nullopt);
  }
  return menu;
}

// Blocks until the bar's request is no longer REQ_MENU. The request belongs to the bar and not to
// the menu, so when a submenu ends with REQ_DONE or REQ_RIGHT, the parent's loop sees the same
// value and closes too, down to run_bar.
int run_menu(int menu) {
  const int bar = menu_at(menu).bar;
  menu_at(menu).current = 1;
  bar_request(bar, REQ_MENU);
  display_menu(menu);
  con::KeepCursor keep;
  {
    const MenuRecord& m = menu_at(menu);
    int r = con::cursor_row(), c = con::cursor_col();
    if (r >= m.top && r <= m.bottom && c >= m.left && c <= m.right) con::set_cursor_shape(con::CursorShape::kNone);
  }
  while (bar_exists(bar) && bar_request(bar) == REQ_MENU) {
    int key = con::wait_key(0);
    // A copy for each key: an action may replace the menu's table while dispatch_key is still
    // using it.
    KeyTable keys = menu_at(menu).keys;
    dispatch_key(keys, key, menu_at(menu).help);
  }
  erase_menu(menu);
  return menu;
}

// The submenu opens on its prompt's row, in the column just after the parent's right edge: a
// parent ending at column 20 gives a left of 21. It takes over the parent's bar, without which its
// requests would not reach the loops waiting below it.
int open_submenu(int menu, int id) {
  const PromptRecord* p = prompt_at(menu, prompt_index(menu, id));
  if (!p || !p->submenu) return menu;
  const int sub = *p->submenu;
  const int row = p->row;
  const MenuRecord& parent = menu_at(menu);
  MenuRecord& child = menu_at(sub);
  child.top = row;
  child.left = parent.right + 1;
  child.bar = parent.bar;
  run_menu(sub);
  return menu;
}

std::optional<int> menu_request(int menu, std::optional<int> req) {
  if (req) menu_at(menu).request = req;
  return menu_at(menu).request;
}

}  // namespace menubar

int run_bar(int bar, std::optional<int> key) {
  // Titles that wrap below row 0 cover the screen while the bar is active:
  // the rows they cover are given back when it closes.
  const int last_row = bar_layout(bar);
  std::optional<con::Saved> under;
  // Row 0 is left out: titles that reach row 2 save rows 1 and 2 only.
  if (last_row > 0) under = con::save({1, 0, last_row, con::kLastCol});
  display_bar(bar);
  bar_at(bar).current.reset();
  bar_request(bar, REQ_BAR);
  if (key) {
    KeyTable outside = bar_at(bar).outside;
    // A starting key that the outside table does not know closes the bar at once, before any wait
    // for a key.
    if (!dispatch_key(outside, *key, ctx::kMenuBar)) bar_request(bar, REQ_DONE);
  }
  while (bar_exists(bar) && bar_request(bar) != REQ_DONE) {
    const int req = bar_request(bar).value_or(REQ_DONE);
    if (req == REQ_BAR || req == REQ_MENU) {
      int k = con::wait_key(0);
      KeyTable table = req == REQ_BAR ? bar_at(bar).outside : bar_at(bar).inside;
      dispatch_key(table, k, ctx::kMenuBar);
    } else if (req == REQ_RIGHT || req == REQ_LEFT) {
      // Set before the title opens, because the menu opened there leaves its own request behind,
      // such as REQ_DONE after a choice; setting it afterwards would erase that answer. If the
      // title has no open function, REQ_MENU stays and the next key goes to the inside table.
      bar_request(bar, REQ_MENU);
      if (req == REQ_RIGHT) move_title_right(bar);
      else move_title_left(bar);
      open_current_title(bar);
    } else {
      bar_request(bar, REQ_DONE);
    }
  }
  // An action may have removed the bar during the loop, and its choice can then no longer be read.
  if (!bar_exists(bar)) return kNoChoice;
  if (under) con::restore(*under);
  return bar_at(bar).choice;
}

}  // namespace quillor::ui
