// A note written out: to a .TXT file in the notes' folder, or to LPT1.
#include <string>
#include <vector>

#include "diag/error_texts.h"
#include "diag/probes.h"
#include "notes/cards.h"
#include "notes/input_box.h"
#include "notes/postit.h"
#include "notes/store.h"
#include "platform/base/cp437.h"
#include "platform/base/date.h"
#include "platform/base/file.h"
#include "platform/base/printer.h"
#include "platform/base/strings.h"
#include "platform/console/keys.h"
#include "platform/console/output.h"
#include "platform/widgets/fields.h"
#include "platform/widgets/memo.h"
#include "ui/contexts.h"
#include "ui/dialog.h"

namespace quillor::notes {

using namespace quillor::literals;

namespace {

// Number, centred title and the eight characters of the date make 2 + 27 + 8 = 37, just the width
// of a card's text line, so the heading fills one line of the form.
constexpr int kNumberWidth = 2;
constexpr int kHeadingTitle = 27;
constexpr int kNameWidth = 8;
constexpr double kPrintedPause = 1;

// The name comes from a field padded with blanks, which must not get into the path.
std::string export_path(const std::string& name) { return notes_dir() + platform::trim_both(name) + ".TXT"; }

// The whole file under a name of its own first, so that a failed or cut
// write never stands under the export's name; the old file goes only
// once the new one is complete. Gives 0, or the DOS code of the step that
// failed (a write cut short without one is a write fault).
int write_whole(const std::string& path, const std::string& bytes) {
  const std::string part = path + ".part";
  int code = 0;
  auto step = [&code](bool done) {
    if (!done && code == 0) code = file::last_error() != 0 ? file::last_error() : file::dos::kWriteFault;
    return done;
  };
  const file::Handle h = file::create_new(part);
  if (!step(h != file::kNoHandle)) return code;
  const long size = static_cast<long>(bytes.size());
  bool ok = step(file::write(h, bytes.data(), size) == size) && step(file::sync(h));
  ok = step(file::close(h)) && ok;
  // One step: the name leads to the old file or to the new one, never to none.
  ok = ok && step(file::replace(part, path));
  if (!ok && file::exists(part)) file::erase(part);
  return code;
}

}  // namespace

void remove_unfinished_exports() {
  for (const file::DirEntry& f : file::list(notes_dir(), "*.TXT.part", false)) file::erase(notes_dir() + f.name);
}

namespace {

std::string file_bytes(const std::vector<std::string>& lines) {
  std::string bytes;
  // The last line gets its CR LF too, so the file ends with a complete line.
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::string note_number(int note) { return platform::number_text(static_cast<std::int64_t>(note)); }

// The printer's output for the life of the object: LPT1 alone, the screen
// stream off; everything as it was afterwards, a break included.
class ToPrinter {
 public:
  // The selected printer is noted before LPT1 replaces it. Both set_ calls give back the previous
  // setting, which the destructor needs.
  ToPrinter() : before_(platform::selected_printer()) {
    platform::select_printer("LPT1");
    printer_ = platform::set_printer(true);
    console_ = platform::set_console(false);
  }
  // The printer setting is put back while LPT1 is still selected, and the earlier printer is
  // selected last.
  ~ToPrinter() {
    platform::set_printer(printer_);
    platform::set_console(console_);
    platform::select_printer(before_);
  }
  ToPrinter(const ToPrinter&) = delete;
  ToPrinter& operator=(const ToPrinter&) = delete;

 private:
  std::string before_;
  bool printer_ = false;
  bool console_ = true;
};

}  // namespace

// The common form of a note for the file and for paper: heading, blanks and text are joined into
// one string, then cut into lines of the card's width. EXPORT and IMPOST both use it, so the two
// outputs have the same lines.
std::vector<std::string> print_form(int note) {
  std::string form = platform::pad_left(note_number(note), kNumberWidth);
  form += platform::centre(platform::trim_both(title_of(note)), kHeadingTitle);
  form += platform::to_text(date_of(note), "dd/mm/yy");
  // The blanks after the heading make the empty line before the text.
  form += std::string(kCardText + 1, ' ');
  form += text_of(note);
  return platform::memo_lines(form, kCardText);
}

bool may_write_export(const std::string& name) {
  if (platform::trim_both(name).empty()) return false;
  if (!file::exists(export_path(name))) return true;
  return ui::show_dialog(
             ui::warning_style(),
             {""_cp, "Le Fichier '" + platform::trim_both(name) + ".TXT' existe.", ""_cp, "Voulez-vous l'écraser ?"_cp},
             " Attention "_cp, ui::kDialogNo)
      .value_or(false);
}

void export_note(int note) {
  platform::flip_insert();
  ui::show_key_legend("Taper le Nom du fichier destination    ~Valider~: Enter    ~Abandon~: Esc"_cp);
  con::say(19, 4, "Nom du fichier:", kInputColours);
  std::string name(kNameWidth, ' ');
  platform::Field field;
  field.row = 20;
  field.col = 8;
  field.text = &name;
  field.picture.accept = platform::Accept::kLettersDigits;
  field.picture.upper = true;
  field.valid = [&name] { return may_write_export(name); };
  const int key = read_one(std::move(field), ui::ctx::kExportName);
  con::set_cursor_shape(con::CursorShape::kNone);
  if (key == keys::kEsc || platform::trim_both(name).empty()) return;
  const std::string path = export_path(name);
  const int failure = write_whole(path, file_bytes(print_form(note)));
  if (failure == 0) {
    ui::show_dialog(
        ui::note_style(),
        {""_cp, std::string("Le Post-It n°"_cp) + note_number(note) + std::string(" a été exporté dans le fichier"_cp),
         "'" + path + "'"},
        " Résultat "_cp, ui::kDialogOk);
  } else {
    ui::show_dialog(ui::alert_style(),
                    {""_cp, std::string("Le Post-It n° "_cp) + note_number(note), "n'a pas pu être exporté..."_cp,
                     ""_cp, diag::dos_text(failure)},
                    " Problème! "_cp, ui::kDialogOk);
  }
}

void print_note(int note) {
  const std::vector<std::string> lines = print_form(note);
  std::string status;
  if (!diag::is_printer_ready(1, status)) {
    ui::show_dialog(
        ui::alert_style(),
        {""_cp, "Vérifiez votre imprimante"_cp, "avant de relancer l'impression..."_cp, ""_cp, diag::printer_line(1)},
        " Problème ! "_cp, ui::kDialogOk);
    return;
  }
  const int d = card_offset(note);
  con::say(9 + d, 30 + d, " Impression en cours", "G+/W");
  con::say(9 + d, 50 + d, "... ", "G+*/W");
  {
    ToPrinter printer;
    for (const std::string& line : lines) platform::new_line(line);
    platform::form_feed();
  }
  con::pause(kPrintedPause);
}

}  // namespace quillor::notes
