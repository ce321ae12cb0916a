// The checks around a run: the answers once the user launched, the
// printer's readiness, the tests between steps and the printer-error
// handler that offers a retry.
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "diag/error_texts.h"
#include "diag/probes.h"
#include "guide/registry.h"
#include "platform/base/cp437.h"
#include "platform/base/error.h"
#include "platform/base/file.h"
#include "platform/base/printer.h"
#include "platform/base/strings.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/console/output.h"
#include "print/print.h"
#include "print/state.h"
#include "ui/dialog.h"

namespace quillor::print {

using namespace quillor::literals;

namespace {

constexpr std::int64_t kMinFreeDisk = 1024;

bool printer_state(int port, std::string& state) {
  if (hooks().printer_state) return hooks().printer_state(port, state);
  return diag::is_printer_ready(port, state);
}

bool memory_ok() { return hooks().memory_ok ? hooks().memory_ok() : true; }

int port_number(const Answers& a) {
  return a.port.size() == 1 && a.port[0] >= '1' && a.port[0] <= '3' ? a.port[0] - '0' : 0;
}

// Asked before every line. The coarse clock is the cheapest there is, yet
// reading it costs about what writing a line does: it is read once every
// kChecksPerReading checks, the checks between taking the time it gave, so
// that a look comes at most that many lines late (a few microseconds).
constexpr int kChecksPerReading = 16;

double check_clock(detail::PrintState& s) {
  if (s.pace.clock) return s.pace.clock();
  if (s.clock_reading && ++s.checks_since_reading < kChecksPerReading) return *s.clock_reading;
  s.checks_since_reading = 0;
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  s.clock_reading = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  return *s.clock_reading;
}

// Whether the look `last` is `every` seconds old at `now` (or was never
// taken); if so it is taken now.
bool due(std::optional<double>& last, double every, double now) {
  if (last && now - *last < every) return false;
  last = now;
  return true;
}

bool disk_nearly_full() {
  std::int64_t free = file::free_space(file::current_dir());
  return free >= 0 && free < kMinFreeDisk;
}

bool wants_to_abandon(const Answers& a) {
  std::string what = a.destination == Destination::kFile ? "l'Exportation ?" : "l'Impression ?";
  auto yes = ui::show_dialog(
      ui::warning_style(),
      {"", "Vous avez appuyé sur la touche d'échappement..."_cp, "", "Voulez-vous réellement abandonner"_cp, what},
      " Abandon ? ", ui::kDialogNo);
  return yes.value_or(false);
}

void disk_warning() {
  ui::show_dialog(ui::alert_style(),
                  {"", "L'espace libre du disque est proche de la saturation...", "",
                   "L'écriture de vos données peut être non effective,"_cp, "et votre fichier peut s'endommager...", "",
                   "Conseil : Sortir de l'application et libérer le"_cp, "maximum d'espace libre du disque."},
                  " Problème Disque ! "_cp, ui::kDialogOk);
}

bool something_chosen(const Answers& a) {
  if (!guide::is_guide_open()) return a.guide_list;
  return a.whole_guide || a.page || a.menu || a.header || a.guide_list;
}

std::string in_current_directory(const std::string& name) {
  std::string dir = file::current_dir();
  if (dir.empty() || dir.back() != '/') dir.push_back('/');
  return dir + name;
}

// Whether `path` leads to the open guide or to one of the list, by any
// name or link: an export there would empty a guide.
bool leads_to_a_guide(const std::string& path) {
  if (guide::is_guide_open() && file::same_file(guide::guide_handle(), path)) return true;
  if (!hooks().guide_list) return false;
  for (const ListedGuide& listed : hooks().guide_list())
    if (file::same_file(listed.path, path)) return true;
  return false;
}

// Makes NAME.TXT the export file, after asking before an existing file
// is emptied; a guide is never one.
bool open_export(const Answers& a) {
  std::string name = platform::trim_both(a.name) + ".TXT";
  std::string path = in_current_directory(name);
  if (file::exists(path) && leads_to_a_guide(path)) {
    ui::show_dialog(ui::warning_style(),
                    {"", "Le fichier '" + name + "' est un guide :", "il ne peut pas recevoir l'export."},
                    " Problème ! "_cp, ui::kDialogOk);
    return false;
  }
  if (file::exists(path)) {
    std::string exists = "Le fichier '" + name + std::string("' existe déjà..."_cp);
    auto yes = ui::show_dialog(ui::warning_style(), {"", exists, "", "Voulez-vous l'écraser ?"_cp}, " Problème ! "_cp,
                               ui::kDialogNo);
    if (!yes.value_or(false)) return false;
  }
  bool opened = platform::set_alternate_file(path);
  detail::state().export_path = opened ? path : std::string{};
  return opened;
}

bool check_answers(const Answers& a, const std::string& previous_name) {
  if (!something_chosen(a)) {
    ui::show_dialog(ui::warning_style(),
                    {"", "Aucune option d'impression n'a été sélectionnée..."_cp, "", "Recommencez !"},
                    " Problème ! "_cp, ui::kDialogOk);
    return false;
  }
  // The export file stays open under its name until another one is
  // accepted. Should another part of the program have put its own file in
  // its place, the name is taken as new: writing on would go to that file.
  // So is a name that no longer leads to the file open under it (renamed
  // or deleted since): the text would go where the closing box does not
  // say.
  const std::string& open_file = detail::state().export_path;
  bool still_open = !open_file.empty() && platform::alternate_file() == open_file && platform::alternate_still_there();
  if (a.name != previous_name || (a.destination == Destination::kFile && !still_open)) return open_export(a);
  return true;
}

}  // namespace

bool check_form_answers(const std::string& previous_name) {
  bool ok = false;
  platform::Recovered run = platform::recover([&] { ok = check_answers(answers(), previous_name); });
  return ok && !run.broke;
}

bool wait_for_printer() {
  const Answers& a = answers();
  int port = port_number(a);
  for (;;) {
    std::string state;
    if (printer_state(port, state)) return true;
    std::string line = "L'imprimante en LPT" + a.port + " est " + state;
    auto again = ui::show_dialog(ui::warning_style(), {"", line, "", "Voulez-vous réessayer ?"_cp}, " Problème ! "_cp,
                                 ui::kDialogYes);
    if (!again.value_or(false)) return false;
  }
}

bool check_between_steps() {
  detail::PrintState& s = detail::state();
  // An export without a screen has nobody to ask or warn.
  if (s.sink) return true;
  const double now = check_clock(s);
  // Most lines come before either look is due: one comparison.
  if (s.quiet_until && now < *s.quiet_until) return true;
  Answers& a = answers();
  bool go_on = true;
  if (due(s.keys_looked, s.pace.keys, now) && con::poll_key() == keys::kEsc && wants_to_abandon(a)) {
    a.abandoned = true;
    go_on = false;
  } else if (due(s.system_looked, s.pace.system, now)) {
    bool memory = memory_ok();
    bool disk = a.destination == Destination::kFile && disk_nearly_full();
    if (!memory || disk) {
      if (disk) disk_warning();
      a.abandoned = true;
      go_on = false;
    }
  }
  s.quiet_until = std::min(*s.keys_looked + s.pace.keys, s.system_looked.value_or(now) + s.pace.system);
  return go_on;
}

namespace {

// The printer question after a failed output: what failed, then whether
// to try again. A printer the probe finds not ready says its state, one it
// finds ready is said to be in error; the failed write's DOS text follows.
bool retry_printer(const platform::ErrorRecord& error) {
  const Answers& a = answers();
  std::string first = "L'imprimante en LPT" + a.port;
  std::vector<std::string> lines{""};
  std::string state;
  if (error.subsystem_code == platform::kPrinterSilent) {
    lines.push_back(first.append(" ne répond pas"_cp));
  } else if (!printer_state(port_number(a), state)) {
    lines.push_back(first.append(" est ").append(state));
  } else {
    lines.push_back(first.append(" est en erreur :"));
  }
  if (error.os_code != 0) lines.push_back(diag::dos_text(error.os_code));
  lines.insert(lines.end(), {"", std::string("Voulez-vous réessayer ?"_cp)});
  return ui::show_dialog(ui::warning_style(), lines, " Problème ! "_cp, ui::kDialogYes).value_or(false);
}

}  // namespace

platform::Answer handle_printer_error(platform::ErrorRecord& error, const platform::ErrorHandler& previous) {
  if (error.generic_code != platform::generic::kPrinter)
    return previous ? previous(error) : platform::default_or_break(error);
  if (retry_printer(error)) return platform::Answer::retry();
  platform::raise_break(error);
}

namespace detail {

void printer_waits() {
  if (con::poll_key() != keys::kEsc) return;
  Answers& a = answers();
  if (!wants_to_abandon(a)) return;
  a.abandoned = true;
  platform::raise_break();
}

}  // namespace detail

}  // namespace quillor::print
