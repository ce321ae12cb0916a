// One run of the engine: the output switched to the printer or to the
// export file, the parts written under the progress window, and the box
// that tells how it ended.
#include <optional>
#include <string>

#include "guide/registry.h"
#include "platform/base/cp437.h"
#include "platform/base/error.h"
#include "platform/base/printer.h"
#include "platform/console/output.h"
#include "print/print.h"
#include "print/sections.h"
#include "print/state.h"
#include "ui/dialog.h"

namespace quillor::print {

using namespace quillor::literals;

namespace {

bool guide_part_chosen(const Answers& a) {
  if (!guide::is_guide_open()) return false;
  return a.header || a.menu || a.whole_guide || a.page;
}

// Everything written between switching the output on and off; false when
// the walk stopped (a reading error or the user's abandon).
bool write_run(const Answers& a, bool to_file) {
  if (to_file) {
    platform::set_alternate(true);
  } else {
    platform::select_printer("LPT" + a.port);
    platform::set_printer(true);
  }
  manage_gauge(gauge::kOpen, to_file ? "Exportation" : "Impression");
  platform::set_console(false);
  detail::banner();
  if (a.guide_list) detail::list_section();
  bool ok = true;
  if (guide_part_chosen(a)) {
    ok = check_between_steps();
    if (ok) ok = detail::guide_section();
  }
  // The page is ejected after an abandon too; only a printer error that
  // stopped the run leaves it where it is.
  if (!to_file) platform::form_feed();
  return ok;
}

void closing_box(const Answers& a, bool to_file) {
  std::string last = to_file ? "Exportation" : "Impression";
  last += a.abandoned ? " non achevée..."_cp : " terminée avec succés !"_cp;
  ui::Lines lines = to_file ? ui::Lines{"", detail::state().export_path, "", last} : ui::Lines{"", last};
  ui::show_dialog(a.abandoned ? ui::warning_style() : ui::notice_style(), lines, " Fin ", ui::kDialogOk);
}

}  // namespace

void run_print_job() {
  Answers& a = answers();
  bool to_file = a.destination == Destination::kFile;
  const platform::ErrorHandler previous = platform::error_handler();
  std::optional<platform::KeepErrorHandler> run_handler(
      std::in_place, [previous](platform::ErrorRecord& e) { return handle_printer_error(e, previous); });
  platform::set_printer_wait(detail::printer_waits);
  ui::show_key_legend("[~Echap ] Abandon de l'opération..."_cp, "W+/BG, GR+/BG");
  detail::begin_checks();
  platform::clear_output_failure();

  bool ok = false;
  // What the output holds back goes out inside the run, so that a failed
  // write is put to the user here, with the run's handler, and the box
  // never says a text was written that was not.
  platform::Recovered run = platform::recover([&] {
    ok = write_run(a, to_file);
    platform::flush_output();
  });
  if (run.broke || platform::output_failed()) {
    ok = false;
    a.abandoned = true;
  }

  if (to_file) {
    platform::set_alternate(false);
  } else {
    platform::set_printer(false);
    platform::release_printer();
  }
  platform::set_console(true);
  platform::set_printer_wait({});
  run_handler.reset();
  ui::show_key_legend("Appuyer sur la touche~Entrée pour continuer"_cp, "W+/BG, GR+/BG");

  if (!ok && !a.abandoned) {
    // The guide's handle still holds the failed read's code: nothing was
    // read from it since, whatever the writes did.
    ui::show_read_error(guide::last_error_text());
    manage_gauge(gauge::kClose);
    return;
  }
  if (!a.abandoned) manage_gauge(gauge::kFinish);
  closing_box(a, to_file);
  if (a.abandoned) manage_gauge(gauge::kClose);
}

}  // namespace quillor::print
