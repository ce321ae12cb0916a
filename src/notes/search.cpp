// The search: the notes holding a text (in their title or their text, any
// case and without accents), or above six notes those of a date; then a
// walk through the cards found.
#include <string>
#include <vector>

#include "notes/cards.h"
#include "notes/input_box.h"
#include "notes/postit.h"
#include "notes/store.h"
#include "platform/base/cp437.h"
#include "platform/base/date.h"
#include "platform/base/french.h"
#include "platform/base/strings.h"
#include "platform/console/keys.h"
#include "platform/widgets/fields.h"
#include "ui/contexts.h"
#include "ui/dialog.h"

namespace quillor::notes {

using namespace quillor::literals;

namespace {

constexpr int kCriterionWidth = 25;
constexpr int kCriterionWindow = 17;

// Up to six notes the question is skipped and the search is by text; from the seventh on it is
// asked. A dialog left without an answer also means text.
bool ask_by_date() {
  if (note_count() <= kCardsPerPage) return false;
  return ui::show_dialog(ui::note_style(),
                         {""_cp, "Vous pouvez rechercher"_cp, "soit du texte, soit une date."_cp, ""_cp,
                          "Choisir 'Oui' pour la recherche"_cp, "par Date"_cp},
                         " Recherche "_cp, ui::kDialogNo)
      .value_or(false);
}

// The criterion upper-cased and trimmed, "" on Escape.
std::string read_text(const InputBox& box) {
  box.say(19, 3, "Saisir le texte :");
  // The field edits this buffer of 25 blanks in place, so what is typed comes back padded and is
  // trimmed below.
  std::string typed(kCriterionWidth, ' ');
  platform::Field field;
  field.row = 20;
  field.col = 3;
  field.text = &typed;
  field.picture.upper = true;
  field.picture.window = kCriterionWindow;
  const int key = read_one(std::move(field), ui::ctx::kSearchText);
  con::set_cursor_shape(con::CursorShape::kNone);
  // A criterion of blanks alone is trimmed to "", the same result as Escape, and search_notes then
  // stops.
  return key == keys::kEsc ? std::string() : french::upper(platform::trim_both(typed));
}

// Both sides go through french::upper, so they are compared in the same form, and a match may
// start anywhere in the title or text. An empty criterion would match every note; the caller keeps
// it out. Numbers come out in rising order, each once.
std::vector<int> notes_holding(const std::string& criterion) {
  std::vector<int> found;
  for (int n = 1; n <= note_count(); ++n)
    if (french::upper(text_of(n)).find(criterion) != std::string::npos ||
        french::upper(title_of(n)).find(criterion) != std::string::npos)
      found.push_back(n);
  return found;
}

std::vector<int> notes_dated(platform::Date date) {
  std::vector<int> found;
  for (int n = 1; n <= note_count(); ++n)
    if (date_of(n) == date) found.push_back(n);
  return found;
}

void walk_legend() {
  ui::show_key_legend("~Touche~quelconque~: Post-It suivant   ~Enter~: Ouvrir   ~Abandon~: Esc"_cp);
}

// Each card found in turn; Enter edits it. The page of the last one shown
// is drawn again at the end.
void walk(const std::vector<int>& found) {
  ManagerState& m = state().manager;
  walk_legend();
  // Needs at least one note found: front() on an empty list is undefined, and show_result returns
  // before the walk in that case.
  int reached = found.front();
  for (int note : found) {
    // Recorded before the key is read, so leaving with Escape still redraws the page of the card
    // on screen.
    reached = note;
    const int d = draw_card_stack(note);
    con::say(9 + d, 29 + d, " Appuyer sur une touche... ", "G+/W");
    int key = con::wait_key(0);
    while (key != 0 && ui::run_hot_key(key, ui::ctx::kNoteSearch)) key = con::wait_key(0);
    if (key == keys::kEsc || key == 0) break;
    if (key == keys::kEnter) {
      // edit_note works on the current note, not on a parameter, so it is set first. After the
      // edit the walk's legend is put back and the next card follows.
      m.current = note;
      edit_note(d);
      walk_legend();
    }
  }
  draw_card_stack(reached, true);
}

void show_result(const std::vector<int>& found) {
  if (found.empty()) {
    ui::show_dialog(ui::warning_style(), {""_cp, "Concordance non trouvée"_cp}, " Résultat "_cp, ui::kDialogOk, {}, {},
                    true);
    return;
  }
  con::tone(1100, 1);
  con::tone(1500, 1);
  ui::show_dialog(ui::note_style(),
                  {""_cp, "Concordance trouvée dans"_cp,
                   platform::number_text(static_cast<std::int64_t>(found.size())) + " Post-It.",
                   "Appuyer sur Enter pour les voir"_cp},
                  " Résultat "_cp, ui::kDialogOk);
  walk(found);
}

}  // namespace

void search_notes() {
  InputBox box(kWideBox);
  platform::flip_insert();
  // Asked before the box is drawn, since the answer decides which prompt goes into it.
  const bool by_date = ask_by_date();
  box.draw(" Chercher ");
  ui::show_key_legend("Taper votre critère de recherche    ~Valider~: Enter    ~Abandon~: Esc"_cp);
  if (by_date) {
    box.say(19, 3, "Saisir la date :");
    platform::Date date;
    // The date is tested only when read_date succeeds; an empty one ends the search, so undated
    // notes cannot be listed this way.
    if (read_date(20, 7, ui::ctx::kSearchDate, date) && !date.empty()) show_result(notes_dated(date));
    return;
  }
  const std::string criterion = read_text(box);
  if (!criterion.empty()) show_result(notes_holding(criterion));
}

}  // namespace quillor::notes
