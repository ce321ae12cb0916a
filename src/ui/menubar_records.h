// The menu bar library's own records and state, shared by its source files
// and its tests; callers use menubar.h and integer handles only.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "ui/contexts.h"
#include "ui/menubar.h"

namespace quillor::ui::menubar {

// Requests that drive an interaction.
inline constexpr int REQ_DONE = -1101;   // everything closes
inline constexpr int REQ_BAR = -1102;    // bar active, no title highlighted: outside table
inline constexpr int REQ_MENU = -1103;   // a menu is open (or, at bar level, a title is highlighted)
inline constexpr int REQ_LEFT = -1104;   // the open menu asks for the title on the left
inline constexpr int REQ_RIGHT = -1105;  // ... on the right

// Alt+letter key codes of the PC keyboard (US layout).
inline constexpr std::array<std::pair<char, int>, 26> kAltLetterTable = {{
    {'A', 286}, {'B', 304}, {'C', 302}, {'D', 288}, {'E', 274}, {'F', 289}, {'G', 290}, {'H', 291}, {'I', 279},
    {'J', 292}, {'K', 293}, {'L', 294}, {'M', 306}, {'N', 305}, {'O', 280}, {'P', 281}, {'Q', 272}, {'R', 275},
    {'S', 287}, {'T', 276}, {'U', 278}, {'V', 303}, {'W', 273}, {'X', 301}, {'Y', 277}, {'Z', 300},
}};

inline constexpr char kSeparator = '\xC4';    // ─, the whole text of a separator
inline constexpr char kSubmenuMark = '\x10';  // ►
inline constexpr char kCheckMark = '\xFB';    // √

// Runs with the entry's extra values, or with the key itself when it has none.
using KeyAction = std::function<void(const std::vector<int>& args)>;

struct KeyEntry {
  std::optional<int> key;   // 1: none for the default entry
  KeyAction action;         // 2
  std::vector<int> extras;  // 3-7
};
using KeyTable = std::vector<KeyEntry>;

// Colour slots of a bar.
enum ColourSlot { kText = 0, kHot = 1, kHighlight = 2, kGreyed = 3, kFrame = 4 };

struct BarRecord {
  KeyTable outside;                    // 1: no title highlighted; the hot keys
  KeyTable inside;                     // 2: a title highlighted
  std::optional<int> current;          // 3: 1-based into menus
  std::vector<int> menus;              // 4: menu handles, left to right
  std::array<std::string, 5> colours;  // 5
  int frame_style = 1;                 // 6
  std::optional<int> request;          // 7
  int choice = kNoChoice;              // 8
};

struct PromptRecord {
  int row = 0;                      // 1
  int col = 0;                      // 2
  std::string text;                 // 3: "  text " without "~", or the separator
  std::optional<int> id;            // 4: none for a separator
  bool enabled = true;              // 5
  bool checked = false;             // 6
  std::optional<int> submenu;       // 7
  std::string hot_letter;           // 8: "" when none
  int hot_pos = 0;                  // 9: 1-based place of the "~" in the padded text, 0 = none
  PromptAction action;              // 10
  ToggleCallback extra;             // 11
  std::optional<std::string> help;  // 12
};

struct MenuRecord {
  int top = 0;                         // 1
  int left = 0;                        // 2
  int bottom = 0;                      // 3
  int right = 0;                       // 4
  int width = 0;                       // 5: inner width
  KeyTable keys;                       // 6
  std::optional<int> current;          // 7: 1-based into prompts
  std::vector<PromptRecord> prompts;   // 8
  std::string title;                   // 9: " title " without "~"
  int bar_row = 0;                     // 10
  int bar_col = 0;                     // 11
  std::string hot_letter;              // 12: "" when none
  int hot_pos = 0;                     // 13
  std::function<void(int menu)> open;  // 14
  std::optional<int> request;          // 15
  int bar = 0;                         // 16: owning bar
  std::optional<con::Saved> saved;     // 17: the screen under the open menu and its shadow
  HelpContext help = ctx::kMenuBar;    // given to F1 while the menu is open
};

struct MenuBarState {
  std::vector<BarRecord> bars;
  std::vector<MenuRecord> menus;
  PostExitHook post_exit;
  std::optional<int> installed;
};

MenuBarState& state();
// Records by handle; a handle that names nothing throws std::out_of_range.
BarRecord& bar_at(int bar);
MenuRecord& menu_at(int menu);
bool bar_exists(int bar);
PromptRecord* prompt_at(int menu, int index);  // nullptr when out of range

// ---- Internal operations -------------------------------------------------------
KeyTable bar_outside_keys(int bar);
KeyTable bar_inside_keys(int bar);
KeyTable menu_keys(int menu);
std::optional<int> current_title(int bar);
int set_current_title(int bar, std::optional<int> n);
int draw_bar_title(int bar, int i);
int move_title_left(int bar);
int move_title_right(int bar);
int open_current_title(int bar);
std::optional<int> bar_request(int bar, std::optional<int> req = std::nullopt);
int exit_bar(int bar);
int abort_bar(int bar);
void activate_installed_bar(int key);
std::optional<int> current_prompt(int menu);
int set_current_prompt(int menu, std::optional<int> n);
int draw_prompt(int menu, int i);
int move_prompt_up(int menu);
int move_prompt_down(int menu);
int run_current_prompt(int menu);
int run_menu(int menu);
int erase_menu(int menu);
int open_submenu(int menu, int id);
std::optional<int> menu_request(int menu, std::optional<int> req = std::nullopt);
bool is_separator(int menu, int i);
int toggle_check_mark(int menu, int id, const ToggleCallback& on_toggle);
int prompt_index(int menu, int id);
// Dispatches one key; `context` names the waiting operation for F1.
bool dispatch_key(const KeyTable& table, int key, const HelpContext& context);
int alt_key_for_letter(int code);
void run_post_exit_hook();
std::vector<std::string> split_list(std::string_view text);

// Places every title of the bar, and the top left corner of its menu, on
// the bar's rows (a title that would pass the last column starts the next
// row); gives the last row the titles take.
int bar_layout(int bar);

// The bell of the tables' default entries, when the console's bell is on.
void ring_bell();

}  // namespace quillor::ui::menubar
