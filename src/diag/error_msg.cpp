// The red recovery dialog of the error handler.
#include "diag/handler.h"
#include "platform/base/cp437.h"
#include "platform/base/french.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"
#include "platform/console/keys.h"
#include "ui/contexts.h"
#include "ui/dialog.h"

namespace quillor::diag {

using namespace quillor::literals;

namespace {

constexpr con::Rect kUnder{3, 5, 17, 75};  // the box and its shadow
constexpr con::Rect kBox{3, 5, 16, 73};
// Texts start at column 7 and are not cut, so a line over 43 characters would run into the
// buttons.
constexpr int kButtonColumn = 50;
constexpr std::string_view kButtonColours = "W+/R, G+/R, R+/R, W+/R, N/R";
constexpr double kBeepHz = 80;
constexpr double kBeepTicks = 12;
constexpr double kChoiceShown = 0.5;  // seconds, or until a key

// Only the first two choices can be disabled. Stop and quit stay open, so the dialog can be left
// whatever the caller passes.
ui::ButtonSet buttons(std::array<bool, 2> disabled) {
  ui::ButtonSet set;
  ui::add_button(set, kChoiceRetry, "      ~Réessayer      "_cp, disabled[0], 4, kButtonColumn, 0, kButtonColours);
  ui::add_button(set, kChoiceDefault, "  ~Action par défaut  "_cp, disabled[1], 7, kButtonColumn, 0, kButtonColours);
  ui::add_button(set, kChoiceStop, " ~Stopper l'opération "_cp, false, 10, kButtonColumn, 0, kButtonColours);
  ui::add_button(set, kChoiceQuit, "~Quitter l'application"_cp, false, 13, kButtonColumn, 0, kButtonColours);
  return set;
}

// The last line stands out in green. Three lines take rows 5 and 6 in white and row 7 in green;
// eleven fit above the bottom border, and no check stops a twelfth.
void draw(std::string_view title, const std::vector<std::string>& lines) {
  con::box(kBox, ui::kFrameSingleFill);
  ui::draw_shadow(kBox.top + 1, kBox.left + 2, kBox.bottom + 1, kBox.right + 2);
  con::say(kBox.top, 35, title, "BG+*/R");
  int row = kBox.top + 1;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) con::say(++row, 7, lines[i], "W+/R");
  if (!lines.empty()) con::say(++row, 7, lines.back(), "G+/R");
}

// Returns 0 for a key that chooses nothing, which keeps the dialog waiting. The letters must match
// those marked in buttons().
int choice_of(int key, std::array<bool, 2> disabled) {
  // Without this test the cast would cut a larger code down to a letter: 0x152 would become 0x52,
  // an R.
  if (key < 0 || key > 0xFF) return 0;
  switch (french::upper(static_cast<unsigned char>(key))) {
    case 'R': return disabled[0] ? 0 : kChoiceRetry;
    case 'A': return disabled[1] ? 0 : kChoiceDefault;
    case 'S': return kChoiceStop;
    case 'Q': return kChoiceQuit;
    default: return 0;
  }
}

}  // namespace

int run_error_dialog(std::string_view title, const std::vector<std::string>& lines, std::array<bool, 2> disabled) {
  con::KeepColour keep_colour("GR+/R");
  con::KeepCursor keep_cursor(con::CursorShape::kNone);
  const con::Saved under = con::save(kUnder);
  ui::ButtonSet set = buttons(disabled);
  // The box is filled first, or it would wipe out the buttons.
  draw(title, lines);
  ui::draw_buttons(set, {}, std::nullopt, true);
  con::tone(kBeepHz, kBeepTicks);
  int choice = 0;
  while (choice == 0) {
    // F1 only: the bar's keys must not open a menu over the error.
    const int key = con::wait_key(0);
    if (key == keys::kF1) ui::run_hot_key(key, ui::ctx::kErrorDialog);
    else choice = choice_of(key, disabled);
  }
  ui::draw_buttons(set, {choice});
  // Leaves the chosen button visible for a moment; a key pressed here only shortens the wait and
  // is dropped.
  con::wait_key(kChoiceShown);
  con::restore(under);
  return choice;
}

}  // namespace quillor::diag
