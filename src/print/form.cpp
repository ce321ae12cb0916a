// The option form " Imprimer... " and the print command that opens it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "guide/entry.h"
#include "guide/registry.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/base/cp437.h"
#include "platform/console/guards.h"
#include "platform/widgets/fields.h"
#include "platform/console/keys.h"
#include "print/print.h"
#include "print/state.h"
#include "ui/contexts.h"
#include "ui/dialog.h"

namespace quillor::print {

using namespace quillor::literals;

namespace {

constexpr int kFormRows = 16;
constexpr int kFormCols = 50;

constexpr std::string_view kLegend =
    "Répondre~(O)ui ou~(N)on   ~Entrée~sur~dernier~champ Lancer   ~Echap Abandon"_cp;

struct PageLabels {
  std::string_view page;
  std::string_view sub;
};

// The wording of the page rows follows what is on screen.
PageLabels page_labels(int kind) {
  if (kind == 3) return {"+ La sélection                   :"_cp, "- Le texte des sélections    :"_cp};
  if (kind == 0) return {"+ La page des entrées            :"_cp, "- Le texte des entrées       :"_cp};
  return {"+ Le texte courant               :"_cp, "- Le texte des références    :"_cp};
}

bool yes_no(const std::string& s) { return s == "O" || s == "N"; }

// One row of the form.
struct Row {
  int row;             // from the form's top
  int col;             // from the form's left
  std::string_view label;
  int element;         // of the answers
  std::string* answer;
  platform::Accept accept;
  std::function<bool()> valid;
  std::function<bool()> when;  // empty: always editable
  bool guide_only;
};

std::vector<Row> form_rows(Answers& a, int kind) {
  PageLabels pl = page_labels(kind);
  auto is = [](const std::string& s, std::string_view v) { return [&s, v] { return s == v; }; };
  auto one_of = [](std::string& s) { return [&s] { return yes_no(s); }; };
  using platform::Accept;
  return {
      {2, 4, "+ Imprimer dans un fichier ASCII :", 1, &a.to_file, Accept::kLetters, one_of(a.to_file), {}, false},
      {3, 8, "- Nom du Fichier (.TXT)      :", 2, &a.name, Accept::kLetters,
       [&a] { return a.name.find_first_not_of(' ') != std::string::npos; }, is(a.to_file, "O"), false},
      {4, 8, "- Ecrire les car. non imprimable :", 3, &a.raw_chars, Accept::kLetters, one_of(a.raw_chars),
       is(a.to_file, "O"), false},
      {5, 4, "+ Port de l'imprimante (LPT)     :", 10, &a.port, Accept::kLettersDigits,
       [&a] { return a.port == "1" || a.port == "2" || a.port == "3"; }, is(a.to_file, "N"), false},
      {7, 4, "+ Tout le guide Norton ouvert    :", 4, &a.whole_guide, Accept::kLetters, one_of(a.whole_guide),
       is(a.page, "N"), true},
      {8, 4, pl.page, 5, &a.page, Accept::kLetters, one_of(a.page), is(a.whole_guide, "N"), true},
      {9, 8, pl.sub, 6, &a.page_targets, Accept::kLetters, one_of(a.page_targets), is(a.page, "O"), true},
      {10, 4, "+ Le menu du guide               :", 7, &a.menu, Accept::kLetters, one_of(a.menu), {}, true},
      {11, 4, "+ L'en-tête du guide             :"_cp, 8, &a.header, Accept::kLetters, one_of(a.header), {}, true},
      {13, 4, "+ La liste des guides Norton     :", 9, &a.guide_list, Accept::kLetters, one_of(a.guide_list), {},
       false},
  };
}

// Writes the grey labels of the rows that need a guide, and gives the
// fields of the others.
std::vector<platform::Field> fields_of(const std::vector<Row>& rows, int r, int c, bool guide_open) {
  std::vector<platform::Field> fields;
  for (const Row& row : rows) {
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
  ui::LAIDE(kLegend, "W+/BG, GR+/BG");
  con::box({r, c, r + kFormRows - 1, c + kFormCols - 2}, ui::kFrameSingleFill);
  ui::SHADOW(r + 1, c + 2, r + kFormRows, c + kFormCols);
  con::say(r, c + 18, " Imprimer... ", "W+/W");
}

}  // namespace

bool CHOIX_PRIN() {
  Answers& a = answers();
  bool guide_open = guide::IS_OPEN_NG();
  int kind = guide_open ? guide::WHAT_PAGE() : 1;
  std::string previous_name = a.name;
  int r = (con::kRows - kFormRows) / 2;
  int c = (con::kCols - kFormCols) / 2;
  con::Saved under = con::save({r, c, r + kFormRows, c + kFormCols});
  con::KeepColour keep;
  draw_frame(r, c);

  bool launched = false;
  {
    platform::FormKeys form_keys(true);
    std::vector<Row> rows = form_rows(a, kind);
    for (;;) {
      colour::set("N/W, W+/BG");
      std::vector<platform::Field> fields = fields_of(rows, r, c, guide_open);
      colour::set("N/W, W+/BG");
      int key = platform::read_fields(
          fields, {std::string(ui::ctx::kPrintForm.name), ui::ctx::kPrintForm.number, "N/W, W+/BG", 1});
      if (key == keys::kEsc) {
        a.name = previous_name;
        break;
      }
      if (key == keys::kEnter && OK_SAISIE(previous_name)) {
        launched = true;
        break;
      }
    }
  }
  con::restore(under);
  return launched;
}

void IMPRIM_NG() {
  Answers& a = answers();
  a.abandoned = false;
  detail::begin_checks();
  if (!CHOIX_PRIN()) return;
  if (a.to_file == "N" && !PRINTER_OK()) return;
  if (TESTS()) MAKE_PRINT();
}

}  // namespace quillor::print
