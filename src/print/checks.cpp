// The checks around a run: the answers once the user launched, the
// printer's readiness, the tests between steps and the printer-error
// handler that offers a retry.
#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/keys.h"
#include "print/print.h"
#include "ui/dialog.h"

namespace quillor::print {

using namespace quillor::literals;

namespace {

constexpr std::int64_t kMinFreeDisk = 1024;

bool memory_ok() { return hooks().memory_ok ? hooks().memory_ok() : true; }

bool disk_nearly_full() {
  std::int64_t free = file::free_space(file::current_dir());
  return free >= 0 && free < kMinFreeDisk;
}

bool wants_to_abandon(const Answers& a) {
  std::string what = a.to_file == "O" ? "l'Exportation ?" : "l'Impression ?";
  auto yes = ui::DIALOG(ui::STYLE_WARNING(),
                        {"", "Vous avez appuyé sur la touche d'échappement..."_cp, "",
                         "Voulez-vous réellement abandonner", what},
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

}  // namespace

bool TESTS() {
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
    return previous ? previous(error) : platform::startup_handler(error);
  if (PRINTER_OK()) return platform::Answer::retry();
  platform::raise_break(error);
}

}  // namespace quillor::print
