// Building the bar: bars, menus, prompts and their flags.
#include <stdexcept>

#include "platform/base/french.h"
#include "platform/base/state.h"
#include "platform/base/strings.h"
#include "ui/menubar.h"
#include "ui/menubar_records.h"
#include "ui/text_util.h"

namespace quillor::ui {

using namespace menubar;

namespace menubar {

MenuBarState& state() { return platform::module_state<MenuBarState>(reset_menubar); }

bool bar_exists(int bar) { return bar >= 1 && bar <= static_cast<int>(state().bars.size()); }

BarRecord& bar_at(int bar) {
  if (!bar_exists(bar)) throw std::out_of_range("menu bar: no bar " + std::to_string(bar));
  return state().bars[static_cast<std::size_t>(bar - 1)];
}

// Bar and menu handles count from 1, and a wrong one throws. An unknown prompt id is treated more
// gently: it ends as a null pointer or a 0.
MenuRecord& menu_at(int menu) {
  if (menu < 1 || menu > static_cast<int>(state().menus.size()))
    throw std::out_of_range("menu bar: no menu " + std::to_string(menu));
  return state().menus[static_cast<std::size_t>(menu - 1)];
}

// Index 0 gives null, which is what prompt_index returns for an unknown id, so the two can be
// chained without a check in between.
PromptRecord* prompt_at(int menu, int index) {
  auto& prompts = menu_at(menu).prompts;
  if (index < 1 || index > static_cast<int>(prompts.size())) return nullptr;
  return &prompts[static_cast<std::size_t>(index - 1)];
}

// Gives a 1-based index. When two prompts share an id the first one added wins, for flags, actions
// and keys alike.
int prompt_index(int menu, int id) {
  const auto& prompts = menu_at(menu).prompts;
  for (std::size_t i = 0; i < prompts.size(); ++i)
    if (prompts[i].id == id) return static_cast<int>(i) + 1;
  return 0;
}

// The range test comes first because the cast to unsigned char would otherwise fold a larger code
// onto some other letter. 0 means no Alt key, and install_bar skips such entries.
int alt_key_for_letter(int code) {
  if (code < 0 || code > 255) return 0;
  auto letter = static_cast<char>(french::upper(static_cast<unsigned char>(code)));
  for (const auto& [l, alt] : kAltLetterTable)
    if (l == letter) return alt;
  return 0;
}

std::vector<std::string> split_list(std::string_view text) { return platform::split_commas(text); }

// The flag is changed before the callback runs, so a callback that asks is_prompt_checked sees the
// new state. Nothing is redrawn here.
int toggle_check_mark(int menu, int id, const ToggleCallback& on_toggle) {
  bool now = !is_prompt_checked(menu, id);
  if (now) check_prompt(menu, id);
  else uncheck_prompt(menu, id);
  if (on_toggle) on_toggle(now);
  return menu;
}

void run_post_exit_hook() {
  // Runs a copy, so the hook may replace or clear itself through set_post_exit_hook while it is
  // still executing.
  PostExitHook hook = state().post_exit;
  if (hook) hook();
}

}  // namespace menubar

namespace {

struct HotText {
  std::string text;    // without "~"
  std::string letter;  // the character after the first "~", "" when none
  int pos = 0;         // 1-based place of that "~", 0 when none
};

// The place of the first "~" is also the place of the hot letter once the mark is gone: " ~File "
// gives the text " File ", the letter F and position 2, counted from 1.
HotText hot_text(const std::string& padded) {
  HotText h;
  auto tilde = padded.find('~');
  if (tilde != std::string::npos && tilde + 1 < padded.size()) {
    h.letter = std::string(1, padded[tilde + 1]);
    h.pos = static_cast<int>(tilde) + 1;
  }
  h.text = text::without_tildes(padded);
  return h;
}

int letter_code(const std::string& letter) {
  // The cast keeps code page 437 letters above 127 from turning into negative codes where char is
  // signed.
  return letter.empty() ? 0 : french::upper(static_cast<unsigned char>(letter[0]));
}

// The menu key entry that makes the prompt current and chooses it.
void add_prompt_key(int menu, int id, const std::string& letter) {
  // The entry keeps the prompt's id and looks up its index only when the key is pressed. It lands
  // behind the bell entry of menu_keys, which does no harm because dispatch_key tries exact keys
  // before the fallback.
  KeyEntry entry{letter_code(letter),
                 [](const std::vector<int>& args) {
                   set_current_prompt(args[0], prompt_index(args[0], args[1]));
                   run_current_prompt(args[0]);
                 },
                 {menu, id}};
  menu_at(menu).keys.push_back(std::move(entry));
}

// Null for an unknown id; the flag setters below rely on it to do nothing in that case.
PromptRecord* find_prompt(int menu, int id) { return prompt_at(menu, prompt_index(menu, id)); }

constexpr std::string_view kColourDefaults = "W+/BG,GR+/BG,N/W,W/BG,N/BG";
constexpr std::string_view kMonoDefaults = "N/W,W+/W,W+/N,N/W,W/N";

}  // namespace

int create_bar(std::string_view colours) {
  // The registrations of a bar about to be forgotten would go on stealing
  // their keys from every screen.
  if (state().installed && bar_exists(*state().installed)) uninstall_bar(*state().installed);
  // The post-exit hook is part of this state, so it has to be set again after a new bar is
  // created.
  state() = MenuBarState{};
  BarRecord bar;
  std::string_view list = colours;
  if (list.empty()) list = con::settings().colour_display ? kColourDefaults : kMonoDefaults;
  auto pieces = split_list(list);
  // Surplus colours are ignored, and a short list leaves the remaining ones at the record's own
  // defaults.
  for (std::size_t i = 0; i < pieces.size() && i < bar.colours.size(); ++i) bar.colours[i] = pieces[i];
  state().bars.push_back(std::move(bar));
  const int handle = 1;
  // The outside keys are those install_bar registers for the whole program. Both tables must be
  // filled before add_menu appends to them, since these assignments replace the contents.
  bar_at(handle).outside = bar_outside_keys(handle);
  bar_at(handle).inside = bar_inside_keys(handle);
  return handle;
}

int create_menu(std::string_view title) {
  MenuRecord m;
  HotText h = hot_text(' ' + std::string(title) + ' ');
  m.title = h.text;
  m.hot_letter = h.letter;
  m.hot_pos = h.pos;
  m.open = [](int menu) { run_menu(menu); };
  state().menus.push_back(std::move(m));
  int handle = static_cast<int>(state().menus.size());
  // Sets the fixed keys first; doing this after add_prompt would wipe the hot letters of the
  // prompts.
  menu_at(handle).keys = menu_keys(handle);
  return handle;
}

// The menu's place on the bar, n, is fixed when it is added and stored in the key entry. The same
// entry goes into both tables, so the Alt letter is known to the installed bar and to the running
// one.
int add_menu(int bar, int menu) {
  menu_at(menu).bar = bar;
  BarRecord& b = bar_at(bar);
  b.menus.push_back(menu);
  int n = static_cast<int>(b.menus.size());
  KeyEntry entry{alt_key_for_letter(letter_code(menu_at(menu).hot_letter)),
                 [](const std::vector<int>& args) {
                   set_current_title(args[0], args[1]);
                   bar_request(args[0], REQ_MENU);
                   open_current_title(args[0]);
                 },
                 {bar, n}};
  b.outside.push_back(entry);
  b.inside.push_back(std::move(entry));
  return bar;
}

int set_menu_help(int menu, const HelpContext& context) {
  menu_at(menu).help = context;
  return menu;
}

int add_prompt(int menu, int id, std::string_view text, PromptAction action, std::optional<std::string_view> help) {
  PromptRecord p;
  // The first of the two leading blanks is the cell where draw_prompt puts the check mark. "~Open"
  // becomes "  Open " with the hot letter at position 3.
  HotText h = hot_text("  " + std::string(text) + " ");
  p.text = h.text;
  p.id = id;
  p.hot_letter = h.letter;
  p.hot_pos = h.pos;
  p.action = std::move(action);
  if (help) p.help = std::string(*help);
  menu_at(menu).prompts.push_back(std::move(p));
  add_prompt_key(menu, id, h.letter);
  return menu;
}

// is_separator knows a separator by its text alone, a single line character. Ordinary prompts
// can't be mistaken for one because add_prompt pads them with blanks. No key entry is added.
int add_separator(int menu) {
  PromptRecord p;
  p.text = std::string(1, kSeparator);
  p.enabled = false;
  menu_at(menu).prompts.push_back(std::move(p));
  return menu;
}

int add_toggle_prompt(int menu, int id, std::string_view text, ToggleCallback on_toggle) {
  add_prompt(menu, id, text, [](int m, int i, const ToggleCallback& t) { toggle_check_mark(m, i, t); });
  // back() is the prompt that add_prompt has just appended, so nothing may be added in between.
  menu_at(menu).prompts.back().extra = std::move(on_toggle);
  return menu;
}

// The submenu must exist already, or menu_at throws. Its title is copied now, with the hot letter
// and position.
int add_submenu_prompt(int menu, int id, int submenu) {
  const MenuRecord& sub = menu_at(submenu);
  PromptRecord p;
  // One blank more than the title's own, like an ordinary prompt.
  p.text = " " + sub.title + kSubmenuMark;
  p.id = id;
  p.submenu = submenu;
  p.hot_letter = sub.hot_letter;
  // The added blank shifts the letter by one: position 2 in " File " becomes 3. 0 has to stay 0,
  // as it means there is no hot letter.
  p.hot_pos = sub.hot_pos == 0 ? 0 : sub.hot_pos + 1;
  p.action = [](int m, int i, const ToggleCallback&) { open_submenu(m, i); };
  // Copied because p is moved away on the next line.
  std::string letter = p.hot_letter;
  menu_at(menu).prompts.push_back(std::move(p));
  add_prompt_key(menu, id, letter);
  return menu;
}

int set_prompt_action(int menu, int id, PromptAction action) {
  if (PromptRecord* p = find_prompt(menu, id)) p->action = std::move(action);
  return menu;
}

int check_prompt(int menu, int id) {
  if (PromptRecord* p = find_prompt(menu, id)) p->checked = true;
  return menu;
}

int uncheck_prompt(int menu, int id) {
  if (PromptRecord* p = find_prompt(menu, id)) p->checked = false;
  return menu;
}

int enable_prompt(int menu, int id) {
  if (PromptRecord* p = find_prompt(menu, id)) p->enabled = true;
  return menu;
}

int grey_prompt(int menu, int id) {
  if (PromptRecord* p = find_prompt(menu, id)) p->enabled = false;
  return menu;
}

bool is_prompt_checked(int menu, int id) {
  const PromptRecord* p = find_prompt(menu, id);
  return p && p->checked;
}

bool is_prompt_enabled(int menu, int id) {
  const PromptRecord* p = find_prompt(menu, id);
  return p && p->enabled;
}

int add_quick_key(int bar, int menu, int id, int key) {
  // The prompt has to be added before its quick key; with an unknown id no key is recorded.
  if (prompt_index(menu, id) == 0) return menu;
  // Only the outside table gets the entry. Like the prompt letters, it stores the id and finds the
  // index at the time of the key press.
  bar_at(bar).outside.push_back({key,
                                 [](const std::vector<int>& args) {
                                   menu_at(args[0]).current = prompt_index(args[0], args[1]);
                                   run_current_prompt(args[0]);
                                 },
                                 {menu, id}});
  return menu;
}

// When an id is given, the result is that new id and not the earlier choice.
int bar_choice(int bar, std::optional<int> id) {
  BarRecord& b = bar_at(bar);
  if (id) b.choice = *id;
  return b.choice;
}

// Keep the result to put the earlier hook back later; calling with no argument removes the hook.
PostExitHook set_post_exit_hook(PostExitHook hook) {
  PostExitHook previous = std::move(state().post_exit);
  state().post_exit = std::move(hook);
  return previous;
}

void reset_menubar() { state() = MenuBarState{}; }

}  // namespace quillor::ui
