// A small interactive tour of the toolkit, until the guide reader replaces
// it: a menu bar with two menus, message boxes, the progress gauge and a
// scrolled list with its scroll bar.
#pragma once

namespace quillor::ui {

// Runs on the current console until "Quitter" is chosen; leaves the
// screen cleared, the bar's keys removed and F1 free.
void ui_demo();

}  // namespace quillor::ui
