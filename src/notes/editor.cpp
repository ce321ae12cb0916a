// A note's editor: its title and date edited in place on the card, then
// its text in the card's window with a scroll bar.
#include <string>
#include <vector>

#include "notes/cards.h"
#include "notes/input_box.h"
#include "notes/postit.h"
#include "notes/store.h"
#include "platform/base/cp437.h"
#include "platform/base/date.h"
#include "platform/base/strings.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"
#include "platform/console/keys.h"
#include "platform/widgets/fields.h"
#include "platform/widgets/memo.h"
#include "ui/contexts.h"
#include "ui/dialog.h"

namespace quillor::notes {

using namespace quillor::literals;

namespace {

// Trimming first lets a title that is stored centred be centred again without its old blanks
// adding up.
std::string centred_title(const std::string& title) {
  return platform::centre(platform::trim_both(title), kTitleWidth);
}

// Both `before` and `typed` start as the trimmed title padded to kTitleWidth, so the blanks of a
// centred title never count as a change. The title is drawn from the store at the end, which also
// wipes what was typed before an Escape.
void edit_title(int note, int d) {
  ui::show_key_legend("Taper votre titre    ~Valider~: Enter    ~Abandon~: Esc    ~Aide~: F1"_cp);
  const std::string before = platform::pad_right(platform::trim_both(title_of(note)), kTitleWidth);
  std::string typed = before;
  platform::Field field;
  field.row = d + 1;
  field.col = d + 29;
  field.text = &typed;
  field.picture.upper = true;
  const int key = read_one(std::move(field), ui::ctx::kNoteTitle, "W+/W,W+/G");
  if (key != keys::kEsc && typed != before) set_title(note, centred_title(typed));
  con::say(d + 1, d + 29, centred_title(title_of(note)), kTitleColour);
}

// The comparison is made on text: a date left as it was is not written again, and an empty stored
// date starts as an empty string. As with the title, the card is redrawn from the store whatever
// key ended the field.
void edit_date(int note, int d) {
  ui::show_key_legend("Taper la date (jj/mm/aa)    ~Valider~: Enter    ~Abandon~: Esc    ~Aide~: F1"_cp);
  const platform::Date stored = date_of(note);
  const std::string before = stored.empty() ? std::string() : platform::to_text(stored);
  std::string typed = before;
  platform::Field field;
  field.row = d + 1;
  field.col = d + 54;
  field.type = platform::FieldType::kDate;
  field.text = &typed;
  const int key = read_one(std::move(field), ui::ctx::kNoteDate, "N/W,W+/G");
  if (key != keys::kEsc && typed != before) set_date(note, platform::from_text(typed));
  con::say(d + 1, d + 54, platform::to_text(date_of(note)), kFactsColour);
}

// Needs editor_bar to be set already, as edit_note does; the line count and the bar must both be
// in the manager's state before memo_edit runs, since handle_note_editor_key reads them there.
void edit_text(int note, int d) {
  ManagerState& m = state().manager;
  const std::string text = text_of(note);
  m.editor_lines = platform::memo_line_count(text, kCardText);
  ui::draw_scroll_bar(m.editor_bar);
  ui::update_scroll_bar(m.editor_bar, 1, m.editor_lines, true);
  ui::show_key_legend("Taper votre texte    ~Sauver~: CTRL+W    ~Abandon~: Esc    ~Aide~: F1"_cp);
  platform::MemoOptions options;
  options.window = {d + 2, d + 24, d + 8, d + 61};
  options.line_length = kCardText;
  options.hook = handle_note_editor_key;
  options.proc = ui::ctx::kNoteText.name;
  options.line = ui::ctx::kNoteText.number;
  // The lambda bounds the life of `keep`: the text colour is given back as soon as the editor
  // ends, before the store is written.
  const platform::MemoResult result = [&] {
    con::KeepColour keep(kTextColour);
    return platform::memo_edit(text, options);
  }();
  if (result.saved) set_text(note, result.text);
  // The scroll bar belongs to the editor: the search walk shows the next
  // card over this one without drawing it again.
  for (int row = d + 2; row <= d + 8; ++row) con::say(row, d + 23, " ", kFrameColour);
}

}  // namespace

// append_note gives 0 when it adds nothing; the current note then stays, and new_note sees from
// stored_count that none was added.
void add_note() {
  if (const int note = append_note()) state().manager.current = note;
}

// `d` must be the offset draw_card_stack returned for the current note, because every field is
// placed from it. Note 8 lies in slot 2, so d = 4: the title is on row 5, and the bar runs from
// row 6 to row 12 in column 27.
void edit_note(int d) {
  const int note = state().manager.current;
  platform::flip_insert();
  state().manager.editor_bar = ui::create_scroll_bar(d + 2, d + 23, d + 8);
  // Escape leaves one step without storing it; the next steps follow all the same.
  edit_title(note, d);
  edit_date(note, d);
  edit_text(note, d);
  con::set_cursor_shape(con::CursorShape::kNone);
}

// The count grows with the line reached but does not shrink when lines are deleted, except on
// Ctrl+PgDn, which takes the line reached as the count: after a cut from 12 lines to 9 it stays 12
// until that key sets it to 9.
int handle_note_editor_key(platform::MemoMode mode, int line, int /*column*/) {
  ManagerState& m = state().manager;
  if (line > m.editor_lines || con::last_key() == keys::kCtrlPgDn) m.editor_lines = line;
  ui::update_scroll_bar(m.editor_bar, line, m.editor_lines);
  // Only Escape on a changed text needs the question; an unchanged one is left at once.
  if (mode != platform::MemoMode::kKeyChanged || con::last_key() != keys::kEsc) return platform::kMemoDefault;
  const bool leave = ui::show_dialog(ui::warning_style(),
                                     {""_cp, "Voulez-vous quitter l'édition"_cp, "du champ sans sauvegarder ?"_cp},
                                     " Abandon "_cp, ui::kDialogNo)
                         .value_or(false);
  // A No, or a dialog closed without an answer, makes the editor ignore the Escape, so typing goes
  // on with the text intact.
  return leave ? platform::kMemoDefault : platform::kMemoIgnore;
}

}  // namespace quillor::notes
