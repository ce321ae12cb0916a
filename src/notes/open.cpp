// A note chosen by its number, then edited, deleted, exported or printed.
#include <string>

#include "notes/cards.h"
#include "notes/input_box.h"
#include "notes/postit.h"
#include "notes/store.h"
#include "platform/base/cp437.h"
#include "platform/console/keys.h"
#include "platform/widgets/fields.h"
#include "ui/contexts.h"
#include "ui/dialog.h"

namespace quillor::notes {

using namespace quillor::literals;

namespace {

// The prompt on row 19 and the "<    >" with its field on row 20 are placed inside this frame.
constexpr con::Rect kNumberBox{18, 2, 21, 20};

std::string_view title_of_operation(int operation) {
  switch (operation) {
    case op::kEdit: return " Ouvrir ";
    case op::kDelete: return " Effacer ";
    case op::kExport: return " Exporter ";
    default: return " Imprimer ";
  }
}

// The number typed, 0 on Escape.
int read_number(const InputBox& box, int operation) {
  ManagerState& m = state().manager;
  const int count = note_count();
  // With a single note the digit is queued ahead, so the field read below finds it waiting.
  // Deletion is left out: there the user must type the number.
  if (count == 1 && operation != op::kDelete) con::push_key('1');
  ui::show_key_legend("Taper le numéro du post-It Choisit"_cp);
  box.say(20, 8, "<    >");
  // The field edits this local through its pointer and the check captures it by reference, so
  // read_one has to finish before the function returns.
  long long number = m.current;
  platform::Field field;
  field.row = 20;
  field.col = 10;
  field.type = platform::FieldType::kNumber;
  field.number = &number;
  field.picture.length = 2;
  field.picture.left_align = true;
  field.picture.blank_zero = true;
  // With 5 notes, 1 to 5 pass while 0 and 6 are refused. The count is capped at 99, so two digits
  // are enough.
  field.valid = [&number, count] { return number >= 1 && number <= count; };
  const int key = read_one(std::move(field), ui::ctx::kNoteNumber);
  con::set_cursor_shape(con::CursorShape::kNone);
  // Notes are numbered from 1, so 0 cannot be mistaken for a choice.
  return key == keys::kEsc ? 0 : static_cast<int>(number);
}

// Only O or N ends the question; Escape is no answer to it.
bool confirm_delete(int d) {
  con::say(9 + d, 32 + d, " A effacer ? (O/N)... ", "R*/W");
  ui::show_key_legend("Appuyer sur~O pour effacer le post-It sélectionné"_cp);
  // A key taken by run_hot_key has done its work, and the question goes on waiting; keys other
  // than O and N are ignored.
  for (;;) {
    const int key = con::wait_key(0);
    if (key == 0) return false;  // no keyboard at all
    if (ui::run_hot_key(key, ui::ctx::kNoteDelete)) continue;
    if (key == 'O' || key == 'o') return true;
    if (key == 'N' || key == 'n') return false;
  }
}

void delete_current() {
  ManagerState& m = state().manager;
  const int d = draw_card_stack(m.current);
  if (!confirm_delete(d)) return;
  con::say(9 + d, 31 + d, " Effacement en cours", "G+/W");
  con::say(9 + d, 51 + d, "... ", "G+*/W");
  delete_notes({m.current});
  // Packing moves the following notes up, so the same number now means the next note. Deleting
  // note 5 of 5 leaves 4, and deleting the only note leaves 0.
  if (m.current > note_count()) m.current = note_count();
}

}  // namespace

void open_note(int operation) {
  ManagerState& m = state().manager;
  if (note_count() == 1) m.current = 1;
  InputBox box(kNumberBox);
  platform::flip_insert();
  box.draw(title_of_operation(operation));
  box.say(19, 4, "N° du Post-It ?"_cp);
  const int chosen = read_number(box, operation);
  // Escape leaves before the current note is changed and before any card is drawn.
  if (chosen == 0) return;
  m.current = chosen;
  switch (operation) {
    // The stack is drawn first, because its result is the offset at which the editor finds the
    // card.
    case op::kEdit: edit_note(draw_card_stack(m.current)); break;
    case op::kDelete: delete_current(); break;
    case op::kExport:
      draw_card_stack(m.current);
      export_note(m.current);
      break;
    case op::kPrint:
      draw_card_stack(m.current);
      print_note(m.current);
      break;
    default: break;
  }
}

}  // namespace quillor::notes
