// The program's one error handler: errors it settles silently, the red
// recovery dialog (retry, default, stop the operation, quit the
// application) and, on quitting, the error report and the end of the
// program with exit code 1.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/value.h"

namespace quillor::diag {

// What the handler notes before it draws anything, for the report.
struct EntrySnapshot {
  std::array<bool, 4> toggles{};  // Insert, Caps Lock, Num Lock, Scroll Lock
  int cursor_row = 0;
  int cursor_col = 0;
  int last_key = 0;
};
EntrySnapshot take_snapshot();

// Installs handle_error as the platform's error handler; the program calls it
// once, before run_main_loop.
void install_error_handler();

// A division by zero gives 0 and an open error on a network failure its
// default, both silently; otherwise the dialog decides: true (retry),
// false (default), a break to the innermost recovery point (stop), or the
// report and the end of the program (quit). With 32 KB of memory or less
// the report is written at once, without the dialog. Without a console
// backend to answer it, an error that can default fails softly and any
// other breaks.
platform::Answer handle_error(platform::ErrorRecord& error);

// The dialog's answers.
inline constexpr int kChoiceRetry = 1;
inline constexpr int kChoiceDefault = 2;
inline constexpr int kChoiceStop = 3;
inline constexpr int kChoiceQuit = 4;

// The recovery dialog: `title` on the top frame line, `lines` below it (the
// last one, the call to action, in green), the four buttons on the right.
// `disabled`: (1) no retry, (2) no default; such a button is shown sunk
// and its letter does nothing. Only R, A, S and Q answer. Leaves the
// screen, colour and cursor as they were.
int run_error_dialog(std::string_view title, const std::vector<std::string>& lines, std::array<bool, 2> disabled);

// A value in words for the report: "Car. (40) '...'", "Logique (Oui)",
// "Tableau de 3 éléments", "NIL"... `plain` false adds " ou non valable
// pour l'opérateur" after the "NIL" of a value that is none.
std::string describe_value(const platform::Value& value, bool plain);

// Insert, Caps Lock, Num Lock, Scroll Lock.
std::array<bool, 4> keyboard_toggles();

struct HandlerState {
  // Bytes of memory still obtainable; absent: the system's figure.
  std::function<std::int64_t()> free_memory;
  // Set by a network layer after a network failure; there is none here.
  bool network_error = false;
};
HandlerState& handler_state();
void reset_handler();

}  // namespace quillor::diag
