// The checks around a run: the answers once the user launched, the
// printer's readiness, the tests between steps and the printer-error
// handler that offers a retry.
#include <cstdint>
#include <string>

#include "diag/probes.h"
#include "guide/registry.h"
#include "platform/console/console.h"
#include "platform/base/cp437.h"
#include "platform/base/error.h"
#include "platform/base/file.h"
#include "platform/console/keys.h"
#include "platform/console/output.h"
#include "platform/base/strings.h"
#include "print/print.h"
#include "print/state.h"
#include "ui/dialog.h"

namespace quillor::print {

using namespace quillor::literals;

namespace {

constexpr std::int64_t kMinFreeDisk = 1024;

bool printer_state(int port, std::string& state) {
  if (hooks().printer_state) return hooks().printer_state(port, state);
  return diag::IS_PRINTER(port, state);
}

bool memory_ok() { return hooks().memory_ok ? hooks().memory_ok() : true; }

bool disk_nearly_full() {
  std::int64_t free = file::free_space(file::current_dir());
  return free >= 0 && free < kMinFreeDisk;
}

bool wants_to_abandon(const Answers& a) {
  std::string what = a.to_file == "O" ? "l'Exportation ?" : "l'Impression ?";
  auto yes = ui::DIALOG(ui::STYLE_WARNING(),
                        {"", "Vous avez appuyé sur la touche d'échappement..."_cp, "",
                         "Voulez-vous réellement abandonner"_cp, what},
                        " Abandon ? ", ui::kDialogNo);
  return yes.value_or(false);
}

void disk_warning() {
  ui::DIALOG(ui::STYLE_ALERT(),
             {"", "L'espace libre du disque est proche de la saturation...", "",
              "L'écriture de vos données peut être non effective,"_cp, "et votre fichier peut s'endommager...", "",
              "Conseil : Sortir de l'application et libérer le"_cp, "maximum d'espace libre du disque."},
             " Problème Disque ! "_cp, ui::kDialogOk);
}

bool something_chosen(const Answers& a) {
  if (!guide::IS_OPEN_NG()) return a.guide_list == "O";
  for (const std::string* answer : {&a.whole_guide, &a.page, &a.menu, &a.header, &a.guide_list})
    if (*answer == "O") return true;
  return false;
}

std::string in_current_directory(const std::string& name) {
  std::string dir = file::current_dir();
  if (dir.empty() || dir.back() != '/') dir.push_back('/');
  return dir + name;
}

// Makes NAME.TXT the export file, after asking before an existing file
// is emptied.
bool open_export(const Answers& a) {
  std::string name = platform::trim_both(a.name) + ".TXT";
  std::string path = in_current_directory(name);
  if (file::exists(path)) {
    std::string exists = "Le fichier '" + name + std::string("' existe déjà..."_cp);
    auto yes = ui::DIALOG(ui::STYLE_WARNING(), {"", exists, "", "Voulez-vous l'écraser ?"_cp},
                          " Problème ! "_cp, ui::kDialogNo);
    if (!yes.value_or(false)) return false;
  }
  bool opened = platform::set_alternate_file(path);
  detail::state().export_path = opened ? path : std::string{};
  return opened;
}

bool check_answers(const Answers& a, const std::string& previous_name) {
  if (!something_chosen(a)) {
    ui::DIALOG(ui::STYLE_WARNING(),
               {"", "Aucune option d'impression n'a été sélectionnée..."_cp, "", "Recommencez !"},
               " Problème ! "_cp, ui::kDialogOk);
    return false;
  }
  // The export file stays open under its name until another one is
  // accepted. Should another part of the program have put its own file in
  // its place, the name is taken as new: writing on would go to that file.
  const std::string& open_file = detail::state().export_path;
  bool still_open = !open_file.empty() && platform::alternate_file() == open_file;
  if (a.name != previous_name || (a.to_file == "O" && !still_open)) return open_export(a);
  return true;
}

}  // namespace

bool OK_SAISIE(const std::string& previous_name) {
  bool ok = false;
  platform::Recovered run = platform::recover([&] { ok = check_answers(answers(), previous_name); });
  return ok && !run.broke;
}

bool PRINTER_OK() {
  const Answers& a = answers();
  int port = a.port.size() == 1 && a.port[0] >= '1' && a.port[0] <= '3' ? a.port[0] - '0' : 0;
  for (;;) {
    std::string state;
    if (printer_state(port, state)) return true;
    std::string line = "L'imprimante en LPT" + a.port + " est " + state;
    auto again = ui::DIALOG(ui::STYLE_WARNING(), {"", line, "", "Voulez-vous réessayer ?"_cp},
                            " Problème ! "_cp, ui::kDialogYes);
    if (!again.value_or(false)) return false;
  }
}

bool TESTS() {
  // An export without a screen has nobody to ask or warn.
  if (detail::state().sink) return true;
  Answers& a = answers();
  if (con::poll_key() == keys::kEsc) {
    if (!wants_to_abandon(a)) return true;
    a.abandoned = true;
    return false;
  }
  bool memory = memory_ok();
  bool disk = a.to_file == "O" && disk_nearly_full();
  if (memory && !disk) return true;
  if (disk) disk_warning();
  a.abandoned = true;
  return false;
}

platform::Answer PORTERROR(platform::ErrorRecord& error, const platform::ErrorHandler& previous) {
  if (error.generic_code != platform::generic::kPrinter)
    return previous ? previous(error) : platform::default_or_break(error);
  if (PRINTER_OK()) return platform::Answer::retry();
  platform::raise_break(error);
}

}  // namespace quillor::print
