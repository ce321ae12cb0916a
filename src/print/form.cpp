// The option form " Imprimer... " and the print command that opens it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "guide/entry.h"
#include "guide/registry.h"
#include "platform/base/cp437.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"
#include "platform/console/keys.h"
#include "platform/widgets/fields.h"
#include "print/print.h"
#include "print/state.h"
#include "ui/contexts.h"
#include "ui/dialog.h"

namespace quillor::print {

using namespace quillor::literals;

namespace {

// The box takes rows r to r+15 and columns c to c+48. Its shadow reaches r+16 and c+50, so the
// saved screen area must be at least that large.
constexpr int kFormRows = 16;
constexpr int kFormCols = 50;

constexpr std::string_view kLegend = "Répondre~(O)ui ou~(N)on   ~Entrée~sur~dernier~champ Lancer   ~Echap Abandon"_cp;

struct PageLabels {
  std::string_view page;
  std::string_view sub;
};

// The wording of the page rows follows what is on screen.
PageLabels page_labels(int kind) {
  // Kind 3 is the marked items and kind 0 an entry list. Every other kind, including the 1 used
  // when no guide is open, gets the wording for a text.
  if (kind == 3) return {"+ La sélection                   :"_cp, "- Le texte des sélections    :"_cp};
  if (kind == 0) return {"+ La page des entrées            :"_cp, "- Le texte des entrées       :"_cp};
  return {"+ Le texte courant               :"_cp, "- Le texte des références    :"_cp};
}

bool yes_no(const std::string& s) { return s == "O" || s == "N"; }

// The yes-or-no answers as the form shows them and the user edits them.
struct FormTexts {
  // texts_of fills these by position, so a change of order here must be made there too.
  std::string to_file, raw_chars, whole_guide, page, page_targets, menu, header, guide_list;
};

std::string shown(bool yes) { return yes ? "O" : "N"; }

FormTexts texts_of(const Answers& a) {
  return {shown(a.destination == Destination::kFile),
          shown(a.raw_chars),
          shown(a.whole_guide),
          shown(a.page),
          shown(a.page_targets),
          shown(a.menu),
          shown(a.header),
          shown(a.guide_list)};
}

// An answer typed as neither "O" nor "N" (the form left while the field
// still held it) keeps its former value.
void take(const std::string& text, bool& answer) {
  // "O" gives true and "N" false, while "" leaves `answer` untouched.
  if (yes_no(text)) answer = text == "O";
}

void take_texts(const FormTexts& t, Answers& a) {
  // Starting from the present destination lets an unusable text keep it, as with the other
  // answers.
  bool to_file = a.destination == Destination::kFile;
  take(t.to_file, to_file);
  a.destination = to_file ? Destination::kFile : Destination::kPrinter;
  take(t.raw_chars, a.raw_chars);
  take(t.whole_guide, a.whole_guide);
  take(t.page, a.page);
  take(t.page_targets, a.page_targets);
  take(t.menu, a.menu);
  take(t.header, a.header);
  take(t.guide_list, a.guide_list);
}

// One row of the form.
struct Row {
  int row;  // from the form's top
  int col;  // from the form's left
  std::string_view label;
  // The number given beside the same member in Answers, passed on as the field's subscript.
  int element;  // of the answers
  // Not owned: points into FormTexts or, for the name and the port, straight into Answers.
  std::string* answer;
  platform::Accept accept;
  std::function<bool()> valid;
  std::function<bool()> when;  // empty: always editable
  bool guide_only;
};

// The rows hold pointers and lambdas that refer to `a` and `t`, so both must outlive the rows and
// stay where they are. The name and port are edited directly in `a`; the other texts reach it
// through take_texts.
std::vector<Row> form_rows(Answers& a, FormTexts& t, int kind) {
  PageLabels pl = page_labels(kind);
  // `s` is held by reference, so the condition is tested against what the field contains at that
  // moment, not when the row was built.
  auto is = [](const std::string& s, std::string_view v) { return [&s, v] { return s == v; }; };
  auto one_of = [](std::string& s) { return [&s] { return yes_no(s); }; };
  using platform::Accept;
  // The whole guide and the page exclude each other: each is editable while the other holds "N".
  // With the defaults, "O" and "N", the page row stays closed until the whole guide is set to "N".
  // The file name and the printer port likewise depend on the destination.
  return {
      {2, 4, "+ Imprimer dans un fichier ASCII :", 1, &t.to_file, Accept::kLetters, one_of(t.to_file), {}, false},
      {3, 8, "- Nom du Fichier (.TXT)      :", 2, &a.name, Accept::kLetters,
       [&a] { return a.name.find_first_not_of(' ') != std::string::npos; }, is(t.to_file, "O"), false},
      {4, 8, "- Ecrire les car. non imprimable :", 3, &t.raw_chars, Accept::kLetters, one_of(t.raw_chars),
       is(t.to_file, "O"), false},
      {5, 4, "+ Port de l'imprimante (LPT)     :", 10, &a.port, Accept::kLettersDigits,
       [&a] { return a.port == "1" || a.port == "2" || a.port == "3"; }, is(t.to_file, "N"), false},
      {7, 4, "+ Tout le guide Norton ouvert    :", 4, &t.whole_guide, Accept::kLetters, one_of(t.whole_guide),
       is(t.page, "N"), true},
      {8, 4, pl.page, 5, &t.page, Accept::kLetters, one_of(t.page), is(t.whole_guide, "N"), true},
      {9, 8, pl.sub, 6, &t.page_targets, Accept::kLetters, one_of(t.page_targets), is(t.page, "O"), true},
      {10, 4, "+ Le menu du guide               :", 7, &t.menu, Accept::kLetters, one_of(t.menu), {}, true},
      {11, 4, "+ L'en-tête du guide             :"_cp, 8, &t.header, Accept::kLetters, one_of(t.header), {}, true},
      {13,
       4,
       "+ La liste des guides Norton     :",
       9,
       &t.guide_list,
       Accept::kLetters,
       one_of(t.guide_list),
       {},
       false},
  };
}

// Writes the grey labels of the rows that need a guide, and gives the
// fields of the others.
std::vector<platform::Field> fields_of(const std::vector<Row>& rows, int r, int c, bool guide_open) {
  std::vector<platform::Field> fields;
  for (const Row& row : rows) {
    // Without an open guide these rows get no field, so their answers keep their values.
    if (row.guide_only && !guide_open) {
      con::say(r + row.row, c + row.col, row.label, "N+/W");
      continue;
    }
    platform::Field f;
    f.row = r + row.row;
    f.col = c + row.col;
    f.label = std::string(row.label);
    f.name = ui::ctx::kPrintAnswers;
    f.subscript = row.element;
    f.text = row.answer;
    f.picture.accept = row.accept;
    f.picture.upper = true;
    f.valid = row.valid;
    f.when = row.when;
    fields.push_back(std::move(f));
  }
  return fields;
}

void draw_frame(int r, int c) {
  colour::set("GR+/W");
  ui::show_key_legend(kLegend, "W+/BG, GR+/BG");
  con::box({r, c, r + kFormRows - 1, c + kFormCols - 2}, ui::kFrameSingleFill);
  ui::draw_shadow(r + 1, c + 2, r + kFormRows, c + kFormCols);
  // Written after the box because it overlays the top border.
  con::say(r, c + 18, " Imprimer... ", "W+/W");
}

}  // namespace

// Edits the answers in place and loops until Escape or an Enter whose answers pass
// check_form_answers. The screen beneath is put back either way.
bool run_print_form() {
  Answers& a = answers();
  bool guide_open = guide::is_guide_open();
  int kind = guide_open ? guide::shown_entry_kind() : 1;
  std::string previous_name = a.name;
  int r = (con::kRows - kFormRows) / 2;
  int c = (con::kCols - kFormCols) / 2;
  // Must come before draw_frame, or the form itself would be saved and restored.
  con::Saved under = con::save({r, c, r + kFormRows, c + kFormCols});
  con::KeepColour keep;
  draw_frame(r, c);

  bool launched = false;
  {
    platform::FormKeys form_keys(true);
    FormTexts texts = texts_of(a);
    std::vector<Row> rows = form_rows(a, texts, kind);
    // After a refused check the rows still point at the same texts, so the form reopens with what
    // the user typed.
    for (;;) {
      colour::set("N/W, W+/BG");
      std::vector<platform::Field> fields = fields_of(rows, r, c, guide_open);
      colour::set("N/W, W+/BG");
      int key = platform::read_fields(
          fields, {std::string(ui::ctx::kPrintForm.name), ui::ctx::kPrintForm.number, "N/W, W+/BG", 1});
      // Comes before the key is looked at, because check_form_answers takes no texts and works
      // from the answers. Yes-or-no changes are therefore kept on Escape too.
      take_texts(texts, a);
      if (key == keys::kEsc) {
        // The field wrote directly into the answers, so the former name has to be put back by
        // hand.
        a.name = previous_name;
        break;
      }
      if (key == keys::kEnter && check_form_answers(previous_name)) {
        launched = true;
        break;
      }
    }
  }
  con::restore(under);
  return launched;
}

// Runs the form, then the printer question if the destination is the printer, then one last check
// before the job. A refusal at any stage ends the command with nothing printed.
void print_guide() {
  Answers& a = answers();
  // An earlier run may have left this true, and run_print_job reads it to choose its closing box.
  a.abandoned = false;
  detail::begin_checks();
  if (!run_print_form()) return;
  if (a.destination == Destination::kPrinter && !wait_for_printer()) return;
  if (check_between_steps()) run_print_job();
}

}  // namespace quillor::print
