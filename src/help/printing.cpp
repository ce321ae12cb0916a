// Printing one page or every page on the first parallel printer.
#include "diag/probes.h"
#include "help/help_impl.h"
#include "platform/base/cp437.h"
#include "platform/base/date.h"
#include "platform/base/printer.h"
#include "platform/base/strings.h"
#include "platform/base/version.h"
#include "platform/console/colour.h"
#include "platform/console/guards.h"
#include "platform/console/keys.h"
#include "platform/console/output.h"
#include "platform/widgets/memo.h"
#include "ui/dialog.h"
#include "ui/gauge.h"

namespace quillor::help {

using namespace quillor::literals;

namespace {

constexpr int kPaper = 70;      // columns of the printed lines
constexpr int kMargin = 5;      // column of every printed line
constexpr int kLastRow = 57;    // of the text on a sheet
constexpr int kTextWidth = 46;  // as on screen

constexpr std::string_view kCreditLine = "Pages d'aide écrites pour Quillor par l'équipe Quillor"_cp;

// Only the yes or no is used here; the text that diag puts in `state` is dropped, and the dialogs
// that report a printer problem ask diag::printer_line for their own wording.
bool printer_ready() {
  std::string state;
  return diag::is_printer_ready(1, state);
}

void print(int row, std::string_view text) { platform::print_at(row, kMargin, text); }

// The three lines fill rows 1 to 3 of each sheet, as print_page_header puts header[i] on row i +
// 1. They are built once per print run and handed down to every page.
std::vector<std::string> header_lines() {
  return {platform::centre("- Aides de Quillor version " + std::string(kProgramVersion) + " -", kPaper),
          platform::centre(kCreditLine, kPaper), std::string(kPaper, ' ')};
}

// Asked between pages and never inside one, so a page that has been started is printed to its end.
// A dialog left without an answer counts as no, and printing goes on.
bool wants_to_stop() {
  if (con::poll_key() != keys::kEsc) return false;
  return ui::show_dialog(ui::warning_style(),
                         {""_cp, "Touche d'échappement pressée..."_cp, ""_cp, "Souhaitez-vous réellement abandonner"_cp,
                          "l'impression ?"_cp},
                         " Impression "_cp, ui::kDialogNo)
      .value_or(false);
}

// The progress window: its caption names the page printed.
class Progress {
 public:
  // The order of drawing matters: the box fills its inside, so the caption has to follow it, and
  // the window's title is written over the frame's top edge on row 9.
  explicit Progress(bool all) : all_(all), gauge_(ui::create_gauge(11, 18, 12, 73, "G+/W", "N/W", 0xDB)) {
    con::box({9, 17, 14, 74}, ui::kFrameSingleFill);
    ui::draw_shadow(10, 19, 15, 76);
    caption();
    con::say(9, 38, " Impression de... ", "W+/W");
    ui::draw_gauge(gauge_);
    ui::update_gauge(gauge_, 0);
  }

  void caption() {
    table::Table& t = help_table();
    std::string text = '\'' + platform::trim_both(t.get("INDEX").text()) + '\'';
    if (all_) text += " (" + std::to_string(t.recno()) + "/" + std::to_string(t.record_count()) + ")";
    // The 56 columns run from 18 to 73, exactly between the frame's sides at 17 and 74.
    con::say(10, 18, platform::centre(text, 56));
  }

  // Line `line` of `lines` of the page is being printed.
  void line(int line, int lines) {
    table::Table& t = help_table();
    ui::update_gauge(gauge_,
                     all_ ? static_cast<double>(t.recno()) / t.record_count() : static_cast<double>(line) / lines);
    // The constructor's caption names the record the table stood on before the first go_to, so a
    // run over all pages has to write it again.
    if (all_) caption();
  }

 private:
  bool all_;
  ui::GaugeRecord gauge_;
};

// One page of the help: the sheets it takes, each with its header and, but
// the last, its number at the foot.
void print_page(bool all, const std::vector<std::string>& header, Progress& progress) {
  int row = print_page_header(0, header, all, false);
  int sheet = 1;
  const std::vector<std::string> lines = platform::memo_lines(page_text(), kTextWidth);
  // `i` moves on only when a line is printed. A turn that finds the sheet full prints the foot and
  // the next header, and leaves the same line for the following turn. Text that ends exactly on
  // row 57 leaves the loop at once, so no empty continued sheet comes out.
  for (std::size_t i = 0; i < lines.size();) {
    progress.line(static_cast<int>(i) + 1, static_cast<int>(lines.size()));
    if (row < kLastRow) {
      print(++row, platform::centre(lines[i++], kPaper));
      continue;
    }
    print(row + 2, platform::pad_left("- " + std::to_string(sheet++) + " -", kPaper));
    platform::form_feed();
    row = print_page_header(row, header, all, true);
  }
  print(row + 2, platform::centre("<< Fin >>", kPaper));
  platform::form_feed();
}

}  // namespace

// Returns the last row used, after which print_page goes on with ++row. A first sheet has the date
// on row 5, the title on 7 and the rule on 8, and returns 9, so text fills rows 10 to 57, 48
// lines. A continued sheet returns 8 and takes 49. A page of 60 lines thus puts 48 on its first
// sheet and 12 on its second.
int print_page_header(int /*row*/, const std::vector<std::string>& header, bool all, bool continued) {
  for (std::size_t i = 0; i < header.size(); ++i) print(static_cast<int>(i) + 1, header[i]);
  // Row 4 of a continued sheet stays empty; a first sheet gives the date on row 5.
  const int row = continued ? 4 : 5;
  if (!continued) print(row, platform::pad_left("Le " + platform::to_text(platform::Date::today()), kPaper));
  table::Table& t = help_table();
  std::string title = platform::trim_both(t.get("INDEX").text());
  if (all) title += std::string("     Aide n°"_cp) + std::to_string(t.recno()) + "/" + std::to_string(t.record_count());
  if (continued) title += " (suite)";
  print(row + 2, platform::centre(title, kPaper));
  // One byte is one character in code page 437, so size() + 2 makes the rule one column longer
  // than the title on either side.
  print(row + 3, platform::centre(std::string(title.size() + 2, '\xC4'), kPaper));
  return row + 4;
}

void print_help_pages(bool all) {
  table::Table& t = help_table();
  con::KeepColour keep("GR+/W");
  // Covers the progress box and its shadow, which reaches row 15 and column 76; it has to be saved
  // before Progress draws over it.
  const con::Saved under = con::save({9, 17, 15, 76});
  const std::string old_format = platform::set_date_format("dd/mm/yyyy");
  const std::uint32_t start = t.recno();
  // A single page is a run from `start` to `start`. With all pages and an empty table `last` is 0,
  // and the loop below does nothing.
  const std::uint32_t first = all ? 1 : start, last = all ? t.record_count() : start;
  Progress progress(all);
  const std::vector<std::string> header = header_lines();
  platform::select_printer("LPT1");
  bool ready = true;
  // The printer is tested before each page, and only while n <= last. `ready` is therefore false
  // only when the printer stopped the run; a normal end or a confirmed Escape leaves it true and
  // shows no alert.
  for (std::uint32_t n = first; n <= last && (ready = printer_ready()); ++n) {
    if (wants_to_stop()) break;
    t.go_to(n);
    print_page(all, header, progress);
  }
  if (!ready)
    ui::show_dialog(ui::alert_style(),
                    {""_cp, "Procédure d'impression interrompue..."_cp, ""_cp, "Vérifiez votre imprimante"_cp,
                     diag::printer_line(1)},
                    " Problème "_cp, ui::kDialogOk);
  con::pause(kButtonPause);
  platform::release_printer();
  con::restore(under);
  platform::set_date_format(old_format);
  // The loop moved the shared help table, so the reader is put back on the page he was on.
  t.go_to(start);
}

// The question comes before the printer test, and no answer means the current page alone. Testing
// here keeps the progress window from opening at all when the printer is not ready.
void print_pages() {
  const bool all = ui::show_dialog(ui::notice_style(),
                                   {""_cp, "Vous avez lancé la procédure d'impression..."_cp, ""_cp,
                                    "Si vous désirez imprimer TOUTES LES AIDES"_cp, "choisissez 'Oui'"_cp},
                                   " Impression "_cp, ui::kDialogNo)
                       .value_or(false);
  if (printer_ready()) {
    print_help_pages(all);
    return;
  }
  ui::show_dialog(
      ui::alert_style(),
      {""_cp, "Vérifiez votre imprimante"_cp, "avant de relancer l'impression..."_cp, ""_cp, diag::printer_line(1)},
      " Problème ! "_cp, ui::kDialogOk);
}

}  // namespace quillor::help
