// Deleting the notes dated before a date.
#include <string>
#include <vector>

#include "notes/input_box.h"
#include "notes/postit.h"
#include "notes/store.h"
#include "platform/base/cp437.h"
#include "platform/base/date.h"
#include "platform/base/strings.h"
#include "platform/widgets/fields.h"
#include "ui/contexts.h"
#include "ui/dialog.h"

namespace quillor::notes {

using namespace quillor::literals;

namespace {

// A note without a date is older than no date: it is never taken.
std::vector<int> notes_before(platform::Date date) {
  std::vector<int> found;
  for (int n = 1; n <= note_count(); ++n) {
    const platform::Date d = date_of(n);
    // The comparison is strict: for 15/03/95 a note of 14/03/95 is taken and one of 15/03/95
    // stays.
    if (!d.empty() && d < date) found.push_back(n);
  }
  return found;
}

// Expects a count of at least 1, as the caller deals with an empty list itself. A dialog closed
// without an answer counts as No.
bool confirmed(std::size_t count, const std::string& date) {
  con::tone(1100, 1);
  con::tone(1500, 1);
  const bool one = count == 1;
  return ui::show_dialog(ui::warning_style(),
                         {""_cp, platform::number_text(static_cast<std::int64_t>(count)) + " Post-It",
                          std::string(one ? "a" : "ont") + std::string(" une date antérieure au "_cp) + date, ""_cp,
                          "Voulez-vous " + std::string(one ? "l'" : "les") + " effacer ?"},
                         " Effacer "_cp, ui::kDialogNo)
      .value_or(false);
}

}  // namespace

// True only when notes were deleted, which is the caller's sign to redraw. The box gives its cells
// back on return, before that redraw, so it cannot put old cells over the new stack.
bool erase_notes_before() {
  InputBox box(kWideBox);
  platform::flip_insert();
  box.draw(" Effacer ");
  ui::show_key_legend("Taper la date    ~Valider~: Enter    ~Abandon~: Esc"_cp);
  box.say(19, 3, "Saisir la date :");
  platform::Date date;
  if (!read_date(20, 7, ui::ctx::kEraseDate, date) || date.empty()) return false;
  const std::vector<int> found = notes_before(date);
  const std::string shown = platform::to_text(date, "dd/mm/yy");
  if (found.empty()) {
    ui::show_dialog(ui::warning_style(),
                    {""_cp, "Aucun enregistrement n'a une"_cp, std::string("date antérieure au "_cp) + shown},
                    " Résultat "_cp, ui::kDialogOk);
    return false;
  }
  if (!confirmed(found.size(), shown)) return false;
  ManagerState& m = state().manager;
  // The numbers were all gathered before any deletion and hold for that table only, so they go in
  // a single call.
  delete_notes(found);
  // The current note may now lie past the end: with 10 notes, note 9 current and 4 deleted, it
  // becomes 6. With none left it becomes 0.
  if (m.current > note_count()) m.current = note_count();
  return true;
}

}  // namespace quillor::notes
