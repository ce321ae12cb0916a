#include "diag/handler.h"

#include "diag/error_texts.h"
#include "diag/probes.h"
#include "diag/report.h"
#include "platform/base/cp437.h"
#include "platform/base/file.h"
#include "platform/base/state.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"
#include "platform/table/table_error.h"

namespace quillor::diag {

using namespace quillor::literals;

namespace {

constexpr std::int64_t kLowMemory = 32 * 1024;
constexpr int kMaxTries = 4;

// The probe in the handler state takes precedence over the system's figure. A negative figure
// means unknown and does not count as exhausted; 0 to 32768 bytes does.
bool memory_exhausted() {
  const auto& probe = handler_state().free_memory;
  const std::int64_t free = probe ? probe() : free_memory();
  return free >= 0 && free <= kLowMemory;
}

// The order is fixed by the dialog, which paints the last line as the call to action, so new lines
// belong above it. The file name wins over the operation; when both are empty only the blank lines
// remain.
std::vector<std::string> message_lines(const platform::ErrorRecord& e) {
  std::vector<std::string> lines;
  if (e.os_code != 0) {
    lines.emplace_back("+ Description de l'erreur DOS");
    lines.push_back("   -> " + dos_text(e.os_code));
  }
  // The description only decides whether this block appears; the words shown come from the generic
  // code.
  if (!e.description.empty()) {
    lines.emplace_back("+ Description de l'erreur interne");
    lines.push_back("   -> " + generic_text(e.generic_code));
  }
  lines.emplace_back();
  if (!e.file_name.empty()) {
    lines.emplace_back("+ Fichier incriminé"_cp);
    lines.push_back("   -> " + e.file_name);
  } else if (!e.operation.empty()) {
    lines.emplace_back("+ Opération fautive"_cp);
    lines.push_back("   -> " + e.operation);
  }
  lines.emplace_back();
  lines.emplace_back();
  lines.emplace_back("     <<< CHOISISSEZ UNE ACTION... >>>");
  return lines;
}

// The report is written before the screen is cleared, and its result goes to the closing message.
// Being noreturn, it lets DEF_ERROR end its last case without an answer.
[[noreturn]] void quit(const platform::ErrorRecord& e, const EntrySnapshot& snapshot) {
  closing_message(write_report(e, snapshot));
  con::clear_screen();
  platform::end_program(1);
}

// A file another program holds (another copy of this one, say) is free
// again as soon as that program lets go: trying again is the way to wait
// for it, however many times it takes.
bool held_elsewhere(const platform::ErrorRecord& e) {
  return e.os_code == table::kSharingViolation || e.os_code == file::dos::kLockViolation;
}

bool retry_allowed(const platform::ErrorRecord& e) { return e.can_retry && (e.tries < kMaxTries || held_elsewhere(e)); }

int ask(const platform::ErrorRecord& e) {
  const con::KeepBreakKey no_cancel(false);
  const std::array<bool, 2> disabled{!retry_allowed(e), !e.can_default};
  // The dialog is drawn on the screen whatever the output streams are set
  // to: there is no output device setting to redirect here.
  return run_error_dialog(e.severity > 1 ? " Erreur ! " : " Problème ! "_cp, message_lines(e), disabled);
}

}  // namespace

EntrySnapshot take_snapshot() {
  EntrySnapshot s;
  s.toggles = keyboard_toggles();
  s.cursor_row = con::cursor_row();
  s.cursor_col = con::cursor_col();
  s.last_key = con::last_key();
  return s;
}

void install_error_handler() {
  platform::set_error_handler([](platform::ErrorRecord& e) { return handle_error(e); });
}

platform::Answer handle_error(platform::ErrorRecord& error) {
  // Without a keyboard (the terminal already given back, as when tables
  // are closed at the very end) no one could answer a dialog.
  if (!con::backend()) return platform::default_or_break(error);
  const EntrySnapshot snapshot = take_snapshot();
  if (memory_exhausted()) {
    con::set_hold_depth(0);
    quit(error, snapshot);
  }
  if (error.generic_code == platform::generic::kOpen && handler_state().network_error && error.can_default)
    return platform::Answer::use_default();
  if (error.generic_code == platform::generic::kZeroDivision) return platform::Answer::substitute(0);
  const int held = con::hold_depth();
  con::set_hold_depth(0);
  const int choice = ask(error);
  switch (choice) {
    case kChoiceRetry: con::set_hold_depth(held); return platform::Answer::retry();
    case kChoiceDefault: con::set_hold_depth(held); return platform::Answer::use_default();
    case kChoiceStop:
      // The held redraws are unwound without their release: the screen
      // stays shown.
      platform::raise_break(error);
    default: quit(error, snapshot);
  }
}

std::array<bool, 4> keyboard_toggles() {
  std::array<bool, 4> flags{};
  read_keyboard_toggles(flags);
  return flags;
}

HandlerState& handler_state() { return platform::module_state<HandlerState>(reset_handler); }

// Assigns over the single state object, so references obtained earlier stay valid and see the
// defaults.
void reset_handler() { handler_state() = HandlerState{}; }

}  // namespace quillor::diag
