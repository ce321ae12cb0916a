// Key tables of the bar and its menus, their dispatch, and the bar's
// activation keys in the console's hot-key registry.
#include "platform/console/keys.h"
#include "ui/menubar.h"
#include "ui/menubar_records.h"

namespace quillor::ui {

using namespace menubar;

namespace menubar {

namespace {
constexpr double kBellHz = 800;
constexpr double kBellTicks = 2;

// An entry without a key is the fallback: dispatch_key uses it when no other entry matches.
KeyEntry bell_entry() {
  return {std::nullopt, [](const std::vector<int>&) { ring_bell(); }, {}};
}
}  // namespace

void ring_bell() {
  if (con::settings().bell) con::tone(kBellHz, kBellTicks);
}

// Only F10 is fixed; add_menu and add_quick_key append the rest to this table.
KeyTable bar_outside_keys(int bar) {
  return {{keys::f(10),
           [](const std::vector<int>& args) {
             set_current_title(args[0], 1);
             open_current_title(args[0]);
           },
           {bar}}};
}

KeyTable bar_inside_keys(int bar) {
  return {
      {keys::kLeft, [](const std::vector<int>& a) { move_title_left(a[0]); }, {bar}},
      {keys::kRight, [](const std::vector<int>& a) { move_title_right(a[0]); }, {bar}},
      {keys::kEnter, [](const std::vector<int>& a) { open_current_title(a[0]); }, {bar}},
      {keys::kEsc,
       [](const std::vector<int>& a) {
         set_current_title(a[0], std::nullopt);
         bar_request(a[0], REQ_BAR);
       },
       {bar}},
      bell_entry(),
  };
}

KeyTable menu_keys(int menu) {
  // The bar is looked up at each key press, since the table is built in create_menu, before
  // add_menu has put the menu on a bar.
  auto owner = [](int m) { return menu_at(m).bar; };
  return {
      {keys::kUp, [](const std::vector<int>& a) { move_prompt_up(a[0]); }, {menu}},
      {keys::kDown, [](const std::vector<int>& a) { move_prompt_down(a[0]); }, {menu}},
      {keys::kEnter, [](const std::vector<int>& a) { run_current_prompt(a[0]); }, {menu}},
      {keys::kLeft, [owner](const std::vector<int>& a) { bar_request(owner(a[0]), REQ_LEFT); }, {menu}},
      {keys::kRight, [owner](const std::vector<int>& a) { bar_request(owner(a[0]), REQ_RIGHT); }, {menu}},
      {keys::kEsc,
       [owner](const std::vector<int>& a) {
         set_current_prompt(a[0], std::nullopt);
         set_current_title(owner(a[0]), std::nullopt);
         bar_request(owner(a[0]), REQ_DONE);
       },
       {menu}},
      bell_entry(),
  };
}

// Gives false only when there is neither a match nor a fallback entry. F1 is handled ahead of the
// table, so an entry for it would never be reached.
bool dispatch_key(const KeyTable& table, int key, const HelpContext& context) {
  if (key == keys::kF1) {
    run_hot_key(keys::kF1, context);
    return true;
  }
  // Entries hold upper-case codes, so a typed "f" (102) is looked up as "F" (70).
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  const KeyEntry* found = nullptr;
  for (const KeyEntry& e : table)
    if (e.key == key) {
      found = &e;
      break;
    }
  // A second pass is needed because the fallback may stand before the prompt letters added later;
  // a single pass would ring the bell for them.
  if (!found)
    for (const KeyEntry& e : table)
      if (!e.key) {
        found = &e;
        break;
      }
  if (!found) return false;
  // The action may rebuild the very table it came from.
  KeyAction action = found->action;
  // An entry without arguments receives the key itself, after the change to upper case.
  std::vector<int> args = found->extras.empty() ? std::vector<int>{key} : found->extras;
  if (action) action(args);
  return true;
}

void activate_installed_bar(int key) {
  if (state().installed) run_bar(*state().installed, key);
}

}  // namespace menubar

// Registers only the entries present at this moment, so menus and quick keys must be added first.
int install_bar(int bar) {
  for (const KeyEntry& e : bar_at(bar).outside) {
    // Titles without a hot letter carry key 0, which is the time-out of a
    // key wait, not a key.
    if (!e.key || *e.key == 0) continue;
    int key = *e.key;
    // The handler remembers its key, not the bar; the installed bar is looked up when the key
    // arrives.
    con::set_hot_key(key, [key](const std::string&, int, const std::string&) { activate_installed_bar(key); });
  }
  state().installed = bar;
  return bar;
}

// Works from the bar's current table, so it has to run before that table is discarded, as
// create_bar does.
int uninstall_bar(int bar) {
  for (const KeyEntry& e : bar_at(bar).outside)
    if (e.key && *e.key != 0) con::remove_hot_key(*e.key);
  state().installed.reset();
  return bar;
}

bool is_bar_installed() { return state().installed.has_value(); }

int wait_for_key(double seconds, const std::string& proc, int line, const std::string& var) {
  while (true) {
    int key = con::wait_key(seconds);
    // The time-out is tested first, so 0 is never looked up as a hot key. After a handled key the
    // wait starts again with the full number of seconds.
    if (key == 0 || !con::run_hot_key(key, proc, line, var)) return key;
  }
}

}  // namespace quillor::ui
