// The pull-down menu bar: titles on row 0, each opening a framed menu of
// prompts. The library keeps every bar, menu and prompt itself and hands
// out integer handles (a bar is always 1, menus count from 1). Prompt
// texts and titles mark their hot letter with "~" (code page 437 text).
//
// Use: create_bar, create_menu + add_prompt..., add_menu, add_quick_key, display_bar,
// install_bar. F10, the Alt letters of the titles and the quick keys then
// run the bar from the console's hot-key registry, inside whatever key
// wait reads them (wait_for_key, or a screen calling con::run_hot_key); the
// chosen prompt's id is read back with bar_choice.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/contexts.h"

namespace quillor::ui {

// The bar's choice before anything was chosen.
inline constexpr int kNoChoice = -999;

using ToggleCallback = std::function<void(bool checked)>;
// Runs when its prompt is chosen: the menu handle, the prompt id and the
// toggle callback of a toggle prompt (empty otherwise). The menu is still
// on the screen while it runs.
using PromptAction = std::function<void(int menu, int id, const ToggleCallback& extra)>;
using PostExitHook = std::function<void()>;

// ---- Building ---------------------------------------------------------------------

// Forgets every bar and menu, then creates bar 1. `colours`: five
// comma-separated colours (text, hot letter, highlight, greyed, frame);
// "" takes the colour or monochrome default of the display.
int create_bar(std::string_view colours = {});
int create_menu(std::string_view title);
// Puts the menu on the bar, after the others; its Alt letter opens it.
int add_menu(int bar, int menu);
// The help context F1 gives while the menu is open (the bar's by default).
int set_menu_help(int menu, const HelpContext& context);
// An ordinary prompt. `help` is the legend shown while it is highlighted
// (absent: "Menu du Guide Norton"). Without an action, choosing it ends
// the interaction with its id as the bar's choice.
int add_prompt(int menu, int id, std::string_view text, PromptAction action = {},
               std::optional<std::string_view> help = std::nullopt);
int add_separator(int menu);  // a separator line
// A prompt that flips its check mark, then calls `on_toggle` with the new state.
int add_toggle_prompt(int menu, int id, std::string_view text, ToggleCallback on_toggle = {});
// A prompt that opens `submenu` beside the menu.
int add_submenu_prompt(int menu, int id, int submenu);
int set_prompt_action(int menu, int id, PromptAction action);
// Flags of a prompt, found by id; unknown ids change nothing. No redraw.
int check_prompt(int menu, int id);
int uncheck_prompt(int menu, int id);
int enable_prompt(int menu, int id);
int grey_prompt(int menu, int id);
bool is_prompt_checked(int menu, int id);  // false for an unknown id
bool is_prompt_enabled(int menu, int id);
// A quick key that chooses the prompt from anywhere; add it before install_bar.
int add_quick_key(int bar, int menu, int id, int key);

// ---- Keys and running ------------------------------------------------------------------

// Registers / removes the bar's activation keys in the hot-key registry.
int install_bar(int bar);
int uninstall_bar(int bar);
bool is_bar_installed();
// Lays out and draws the bar on row 0 (and below when the titles overflow).
int display_bar(int bar);
// The modal interaction, started by `key` (absent: the bar waits for one).
// Gives the bar's choice; after Esc it is unchanged.
int run_bar(int bar, std::optional<int> key = std::nullopt);
// The bar's choice; stores `id` first when given.
int bar_choice(int bar, std::optional<int> id = std::nullopt);
// Lays out and draws an open menu under its title.
int display_menu(int menu);
// Called when a prompt without action is chosen; gives the previous hook.
PostExitHook set_post_exit_hook(PostExitHook hook = {});
// Waits for a key (0 s = no time-out); a key with a hot-key handler runs
// it with the given context and the wait goes on. Gives the first key
// without handler (0 on time-out).
int wait_for_key(double seconds, const std::string& proc = "PAUSEKEY", int line = 0, const std::string& var = "");

// Back to an empty library without touching the screen or the registry (tests).
void reset_menubar();

}  // namespace quillor::ui
