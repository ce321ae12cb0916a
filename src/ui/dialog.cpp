// The modal message box: layout, the "Ok" or "Oui"/"Non" buttons with their
// shadows, and the answer keys.
#include "ui/dialog.h"

#include <algorithm>

#include "platform/base/cp437.h"
#include "platform/base/strings.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"
#include "platform/console/keys.h"
#include "ui/text_util.h"

namespace quillor::ui {

using namespace quillor::literals;

namespace {

// Half blocks make a shadow half a row thick: the lower half beside the button, the upper half on
// the row beneath it.
constexpr unsigned char kLowerHalf = 0xDC;  // ▄
constexpr unsigned char kUpperHalf = 0xDF;  // ▀
constexpr double kBeepHz = 80;
constexpr double kBeepTicks = 12;
constexpr double kChoiceShown = 0.2;  // seconds the moved selection stays visible

struct Layout {
  int top, left, bottom, right;
  int buttons;  // row of the buttons
};

// The box has a row for each line, a blank row, the button row and the row of its shadow inside
// the frame. Three lines, the longest of 30 columns, give rows 8 to 15, buttons on row 13 and
// columns 22 to 55, which leaves a blank on each side of the longest line.
Layout layout_for(const std::vector<std::string>& lines) {
  int n = static_cast<int>(lines.size());
  int w = 0;
  for (const auto& l : lines) w = std::max(w, text::length(l));
  Layout box{};
  box.top = (19 - n) / 2;
  box.bottom = box.top + n + 4;
  if (w >= 20) {
    box.left = (74 - w) / 2;
    box.right = box.left + w + 3;
  } else {
    // Short texts share one fixed box of 24 columns, the same width that a text of 20 columns
    // gets.
    box.left = 28;
    box.right = 51;
  }
  box.buttons = box.top + n + 2;
  return box;
}

// Arguments 5-7 over the style, then the shadow colour made black on the
// box background.
DialogStyle completed(DialogStyle s, std::string_view frame, std::string_view colours, std::optional<bool> beep) {
  if (!frame.empty()) s.frame = frame;
  if (!colours.empty()) {
    auto pieces = platform::split_commas(colours);
    for (std::size_t i = 0; i < pieces.size() && i < s.colours.size(); ++i)
      if (!platform::trim_both(pieces[i]).empty()) s.colours[i] = pieces[i];
  }
  if (beep) s.beep = *beep;
  if (s.colours[5].empty()) s.colours[5] = 'N';
  auto slash = s.colours[0].find('/');
  // Three characters hold the slash and a background of up to two letters: a box in "W+/BG" turns
  // the shadow "N" into "N/BG". Without a slash the shadow stays a foreground only.
  if (slash != std::string::npos) s.colours[5] += s.colours[0].substr(slash, 3);
  return s;
}

struct ChoiceButtons {
  int yes;  // column of "Oui"
  int no;   // column of "Non"
};

// In a narrow box the buttons are placed from the sides, in a wide one from the middle, so that
// they stay close together. Columns 28 to 51 give 31 and 42; columns 22 to 55 give 28 and 43.
ChoiceButtons choice_columns(const Layout& box) {
  int span = box.right - box.left;
  if (span <= 25) return {box.left + 3, box.right - 9};
  int h = span / 2;
  return {box.left + h - 10, box.right - h + 4};
}

// The selected button casts the shadow; the other one loses it.
void move_choice_shadow(bool yes_selected, int row, const ChoiceButtons& at, const std::string& shadow) {
  int lit = yes_selected ? at.yes : at.no;
  int unlit = yes_selected ? at.no : at.yes;
  con::say(row, lit + 7, std::string(1, static_cast<char>(kLowerHalf)), shadow);
  con::say(row + 1, lit + 1, std::string(7, static_cast<char>(kUpperHalf)), shadow);
  // Blanks in the shadow colour show only its background, which is the box's own, so the old
  // shadow vanishes. Both buttons are redrawn each time, so the first call needs no earlier state.
  con::say(row, unlit + 7, " ", shadow);
  con::say(row + 1, unlit + 1, std::string(7, ' '), shadow);
}

void draw_box(const DialogStyle& s, const Layout& box, const std::vector<std::string>& lines, std::string_view title) {
  colour::set(s.colours[0]);
  con::box({box.top, box.left, box.bottom, box.right}, s.frame + " ");
  draw_shadow(box.top + 1, box.left + 2, box.bottom + 1, box.right + 2);
  if (!title.empty()) {
    colour::set(s.colours[1]);
    // The 1 makes an odd remainder round to the right: a title of 8 columns in a box from 22 to 55
    // starts at 35.
    con::say(box.top, box.left + (box.right - box.left - text::length(title) + 1) / 2, title);
  }
  colour::set(s.colours[2]);
  for (std::size_t i = 0; i < lines.size(); ++i)
    con::say(box.top + 1 + static_cast<int>(i), box.left + 1, platform::centre(lines[i], box.right - box.left - 1));
}

// Only Enter closes the box; F1 runs its hot key and the wait goes on.
void wait_for_ok(const HelpContext& help) {
  while (true) {
    int key = con::wait_key(0);
    if (key == keys::kF1) run_hot_key(keys::kF1, help);
    else if (key == keys::kEnter) return;
  }
}

// Tab and the arrows only move the selection, which Enter then confirms. The letters O and N
// answer at once, whatever was selected.
bool wait_for_choice(bool yes, int row, const ChoiceButtons& at, const std::string& shadow, const HelpContext& help) {
  while (true) {
    int key = con::wait_key(0);
    switch (key) {
      case keys::kF1: run_hot_key(keys::kF1, help); break;
      case keys::kTab:
      case keys::kRight:
      case keys::kLeft:
        yes = !yes;
        move_choice_shadow(yes, row, at, shadow);
        break;
      case 'O':
      case 'o':
      case 'N':
      case 'n': {
        bool wanted = key == 'O' || key == 'o';
        if (yes != wanted) {
          yes = wanted;
          move_choice_shadow(yes, row, at, shadow);
          // The box closes as soon as this returns, so without the pause the moved shadow would
          // not be seen. A letter that names the button already selected skips it.
          con::pause(kChoiceShown);
        }
        return yes;
      }
      case keys::kEnter: return yes;
      default: break;
    }
  }
}

std::optional<bool> run_dialog(const HelpContext& help, const std::optional<DialogStyle>& style, const Lines& lines,
                               std::string_view title, int mode, std::string_view frame, std::string_view colours,
                               std::optional<bool> beep) {
  con::KeepCursor keep_cursor(con::CursorShape::kNone);
  con::KeepColour keep_colour;
  DialogStyle s = completed(style.value_or(DialogStyle{}), frame, colours, beep);
  Layout box = layout_for(lines.items);
  // One row and two columns more than the box, to take in its shadow. This must come before
  // draw_box, or restore would put the box back.
  con::Saved under = con::save({box.top, box.left, box.bottom + 1, box.right + 2});

  draw_box(s, box, lines.items, title);
  colour::set(s.colours[3]);
  std::optional<bool> answer;
  const int b = box.buttons;
  // Every other mode value takes the two-button branch, where "Non" starts selected unless the
  // mode is kDialogYes. With "Ok", answer stays empty.
  if (mode == kDialogOk) {
    int x = box.left - 2 + (box.right - box.left) / 2;
    con::say(b, x, "  Ok  ");
    con::say(b, x + 6, std::string(1, static_cast<char>(kLowerHalf)), s.colours[5]);
    con::say(b + 1, x + 1, std::string(6, static_cast<char>(kUpperHalf)), s.colours[5]);
    if (s.beep) con::tone(kBeepHz, kBeepTicks);
    wait_for_ok(help);
  } else {
    ChoiceButtons at = choice_columns(box);
    con::say(b, at.yes, "  Oui  ");
    con::say(b, at.no, "  Non  ");
    // Written over the captions, whose letters come after two blanks.
    con::say(b, at.yes + 2, "O", s.colours[4]);
    con::say(b, at.no + 2, "N", s.colours[4]);
    bool yes = mode == kDialogYes;
    move_choice_shadow(yes, b, at, s.colours[5]);
    if (s.beep) con::tone(kBeepHz, kBeepTicks);
    answer = wait_for_choice(yes, b, at, s.colours[5], help);
  }

  con::restore(under);
  return answer;
}

}  // namespace

std::optional<bool> show_dialog(const std::optional<DialogStyle>& style, const Lines& lines, std::string_view title,
                                int mode, std::string_view frame, std::string_view colours, std::optional<bool> beep) {
  return run_dialog(ctx::kDialog, style, lines, title, mode, frame, colours, beep);
}

// Nothing overrides the style here, but completed still gives the button shadow its background.
std::optional<bool> show_dialog(const HelpContext& help, const std::optional<DialogStyle>& style, const Lines& lines,
                                std::string_view title, int mode) {
  return run_dialog(help, style, lines, title, mode, {}, {}, std::nullopt);
}

void show_read_error(std::string_view message) {
  show_dialog(alert_style(), {"", "Erreur de lecture du Norton Guide :", "", message}, " Erreur ! ", kDialogOk);
}

}  // namespace quillor::ui
