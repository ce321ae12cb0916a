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

// Has no key, which makes it the default that DOKEYEVENT falls back on when nothing else matches.
KeyEntry bell_entry() {
  return {std::nullopt, [](const std::vector<int>&) { ring_bell(); }, {}};
}
}  // namespace

void ring_bell() {
  if (con::settings().bell) con::tone(kBellHz, kBellTicks);
}

KeyTable BAROUTKEYS(int bar) {
  return {{keys::f(10),
           [](const std::vector<int>& args) {
             BARSETITEM(args[0], 1);
             BAREXECUTE(args[0]);
           },
           {bar}}};
}

// Esc here only removes the highlight and asks for REQ_BAR, so the bar stays active with its
// outside table. Esc in an open menu closes everything.
KeyTable BARINKEYS(int bar) {
  return {
      {keys::kLeft, [](const std::vector<int>& a) { BARLEFT(a[0]); }, {bar}},
      {keys::kRight, [](const std::vector<int>& a) { BARRIGHT(a[0]); }, {bar}},
      {keys::kEnter, [](const std::vector<int>& a) { BAREXECUTE(a[0]); }, {bar}},
      {keys::kEsc,
       [](const std::vector<int>& a) {
         BARSETITEM(a[0], std::nullopt);
         BARLASTREQ(a[0], REQ_BAR);
       },
       {bar}},
      bell_entry(),
  };
}

// Left and Right do not move anything themselves; they leave a request on the owning bar for the
// running interaction.
KeyTable MENUKEYS(int menu) {
  // Looked up when the key is pressed, because MENUNEW builds this table while the menu's bar is
  // still 0.
  auto owner = [](int m) { return menu_at(m).bar; };
  return {
      {keys::kUp, [](const std::vector<int>& a) { MENUUP(a[0]); }, {menu}},
      {keys::kDown, [](const std::vector<int>& a) { MENUDOWN(a[0]); }, {menu}},
      {keys::kEnter, [](const std::vector<int>& a) { MENUEXECUT(a[0]); }, {menu}},
      {keys::kLeft, [owner](const std::vector<int>& a) { BARLASTREQ(owner(a[0]), REQ_LEFT); }, {menu}},
      {keys::kRight, [owner](const std::vector<int>& a) { BARLASTREQ(owner(a[0]), REQ_RIGHT); }, {menu}},
      {keys::kEsc,
       [owner](const std::vector<int>& a) {
         MENUSETITE(a[0], std::nullopt);
         BARSETITEM(owner(a[0]), std::nullopt);
         BARLASTREQ(owner(a[0]), REQ_DONE);
       },
       {menu}},
      bell_entry(),
  };
}

bool DOKEYEVENT(const KeyTable& table, int key, const HelpContext& context) {
  // F1 is handled before the table, so no entry, not even the bell, can take it.
  if (key == keys::kF1) {
    run_hot_key(keys::kF1, context);
    return true;
  }
  // Hot letters are stored in capitals: 'a' (97) becomes 65. Codes of 256 and up, such as the Alt
  // letters, pass unchanged.
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  const KeyEntry* found = nullptr;
  for (const KeyEntry& e : table)
    if (e.key == key) {
      found = &e;
      break;
    }
  // A second pass, because the default entry stands before the hot letters added later; taking it
  // in the first pass would hide them.
  if (!found)
    for (const KeyEntry& e : table)
      if (!e.key) {
        found = &e;
        break;
      }
  if (!found) return false;
  // The action may rebuild the very table it came from.
  KeyAction action = found->action;
  std::vector<int> args = found->extras.empty() ? std::vector<int>{key} : found->extras;
  if (action) action(args);
  return true;
}

void BARACTON(int key) {
  // A handler can outlive its bar, for instance after reset_menubar; it then does nothing.
  if (state().installed) BARACTIVAT(*state().installed, key);
}

}  // namespace menubar

int BARINSTALL(int bar) {
  for (const KeyEntry& e : bar_at(bar).outside) {
    // Titles without a hot letter carry key 0, which is the time-out of a
    // key wait, not a key.
    if (!e.key || *e.key == 0) continue;
    int key = *e.key;
    // The handler keeps only the key, not the bar, so it starts whichever bar is installed when it
    // is pressed. Entries added to the table later are not registered.
    con::set_hot_key(key, [key](const std::string&, int, const std::string&) { BARACTON(key); });
  }
  state().installed = bar;
  return bar;
}

int BARDEINSTA(int bar) {
  // Goes by the table as it is now, so it must run before the bar's records are dropped, as BARNEW
  // does.
  for (const KeyEntry& e : bar_at(bar).outside)
    if (e.key && *e.key != 0) con::remove_hot_key(*e.key);
  state().installed.reset();
  return bar;
}

bool BARISINSTA() { return state().installed.has_value(); }

int PAUSEKEY(double seconds, const std::string& proc, int line, const std::string& var) {
  while (true) {
    int key = con::wait_key(seconds);
    // The time-out is tested first, so key 0 never reaches the registry. After a handled key the
    // wait starts again with the full number of seconds.
    if (key == 0 || !con::run_hot_key(key, proc, line, var)) return key;
  }
}

}  // namespace quillor::ui
