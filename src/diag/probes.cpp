/*
 * Finds the program's own path and tells the state and destination of the printers. A status goes
 * from the platform through is_printer_ready, which checks the port first, to
 * decode_printer_status, which turns its bits into a verdict and a text.
 */
#include "diag/probes.h"

#include <unistd.h>

#include <climits>

#include "platform/base/cp437.h"
#include "platform/base/printer.h"
#include "platform/base/state.h"

namespace quillor::diag {

using namespace quillor::literals;

std::string program_path() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  // readlink cuts a long path silently and adds no terminator, so a result that fills the buffer
  // may be incomplete and is refused.
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path) return {};
  return std::string(path, static_cast<std::size_t>(n));
}

std::string current_drive() { return {}; }

ProbeState& probe_state() { return platform::module_state<ProbeState>(reset_probes); }

void reset_probes() { probe_state() = ProbeState{}; }

bool decode_printer_status(int status, std::string& text) {
  constexpr int kNotBusy = 0x80, kOutOfPaper = 0x20, kSelected = 0x10, kIoError = 0x08;
  auto all = [status](int bits) { return (status & bits) == bits; };
  if (all(kNotBusy | kSelected)) {
    text = "Prête"_cp;
    return true;
  }
  // The order matters: status 2 lacks the 0x80 bit, so it must be tested before kNotBusy or it
  // would read "non disponible...". 0x28 gives "sans papier...", 0x80 alone "abscente...".
  if (all(kOutOfPaper | kIoError)) text = "sans papier...";
  else if (status == 2) text = "non connectée (port abscent)"_cp;
  else if (!all(kNotBusy)) text = "non disponible...";
  else text = "abscente...";
  return false;
}

bool is_printer_ready(int port, std::string& text) {
  // Set first, so that both early returns leave this text behind.
  text = "Erreur";
  if (port < 1 || port > 3) return false;
  const std::optional<int> status = platform::printer_status(port);
  if (!status) return false;
  return decode_printer_status(*status, text);
}

bool is_printer_ready(std::string& text) { return is_printer_ready(1, text); }

std::string printer_line(int port) {
  // A box holds 74 columns; the end of a path says most.
  constexpr std::size_t kRoom = 66;
  std::string where = cp437::from_utf8(platform::printer_setting(port));
  // A 70-character setting keeps its last 63 behind "...", 66 in all; with the 7 of "LPT1 : " the
  // line has 73 columns.
  if (where.size() > kRoom) where = "..." + where.substr(where.size() - (kRoom - 3));
  return "LPT" + std::to_string(port) + " : " + where;
}

}  // namespace quillor::diag
