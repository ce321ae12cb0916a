// The box " Rechercher ": a field for the text, then three buttons for
// where to look, chosen by their hot letter or with the arrows and Enter.
#include <array>
#include <string>

#include "app/search/find.h"
#include "platform/base/cp437.h"
#include "platform/base/french.h"
#include "platform/base/strings.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"
#include "platform/console/keys.h"
#include "platform/widgets/fields.h"
#include "ui/contexts.h"
#include "ui/dialog.h"

namespace quillor::app {

using namespace quillor::literals;

namespace {

// Eight rows by fifty columns. The field row, the button row and the button columns are absolute
// screen positions, so they must move with this box.
constexpr con::Rect kBox{8, 15, 15, 64};
constexpr int kFieldRow = 10;
constexpr int kFieldWidth = ui::ctx::kFindText.size;
constexpr int kButtonRow = 12;
constexpr std::string_view kBoxColour = "GR+/W";
constexpr std::string_view kFieldColours = "N/W, W+/BG";
// The button the arrows are on: its face in the screens' highlight colour.
constexpr std::string_view kCurrentFace = "N/BG";
constexpr std::string_view kCurrentHot = "R/BG";
constexpr double kChoiceShown = 0.2;

struct ButtonPlace {
  Scope scope;
  std::string_view caption;
  int col;
};
// The position in this array is the button's number: current_, the drawn set and the hot letter
// search all use the same index.
const std::array<ButtonPlace, 3>& buttons() {
  static const std::array<ButtonPlace, 3> places{
      {{Scope::kText, " ~Ce texte ", 18}, {Scope::kGuide, " ~Guide ", 32}, {Scope::kAll, " ~Tous les guides ", 43}}};
  return places;
}

bool available(const Places& p, Scope s) {
  return (s == Scope::kText && p.text) || (s == Scope::kGuide && p.guide) || (s == Scope::kAll && p.all);
}

std::string_view legend(bool on_buttons) {
  return on_buttons ? "~←→ Choix ~Lettre ou ~Entrée Recherche ~↑ Texte ~Echap Abandon"_cp
                    : "~Saisissez le texte à chercher  ~Ctrl-Y Efface  ~Entrée Valide  ~Echap Abandon"_cp;
}

void draw_box() {
  colour::set(kBoxColour);
  con::box(kBox, ui::kFrameSingleFill);
  ui::draw_shadow(kBox.top + 1, kBox.left + 2, kBox.bottom + 1, kBox.right + 2);
  con::say(kBox.top, kBox.left + 19, " Rechercher ", "W+/W");
}

// The three buttons, the unavailable ones sunk, the current one lit.
class Buttons {
 public:
  // Starts on the button chosen last if it is available, else on the first available one. With the
  // guide and all guides on offer and kAll chosen last, i = 1 replaces the unavailable button 0,
  // then i = 2 matches and wins; with kNone, i = 2 changes nothing and button 1 stays.
  explicit Buttons(const Places& places) : places_(places) {
    current_ = 0;
    for (std::size_t i = 0; i < buttons().size(); ++i)
      if (available(places_, buttons()[i].scope) &&
          (buttons()[i].scope == search_state().scope || !available(places_, buttons()[current_].scope)))
        current_ = i;
  }

  // `lit`: the current button stands out (the buttons have the keys).
  void draw(bool lit = true) {
    ui::ButtonSet set;
    for (std::size_t i = 0; i < buttons().size(); ++i) {
      const ButtonPlace& b = buttons()[i];
      ui::add_button(set, static_cast<int>(i), b.caption, !available(places_, b.scope), kButtonRow, b.col);
      if (lit && i == current_) {
        set.back().colours.raised = kCurrentFace;
        set.back().colours.hot = kCurrentHot;
      }
    }
    ui::draw_buttons(set, {}, std::nullopt, true);
    // take_letter and choose read this copy, so a draw has to come before them; until then no
    // letter matches.
    set_ = std::move(set);
  }

  // Left and Right move to the previous or next available button.
  void move(bool forward) {
    // Adding n - 1 steps back without going below zero in an unsigned type: from 0 with three
    // buttons, (0 + 2) % 3 gives 2. The loop ends only if some button is available, which
    // run_search_box checks before it builds the row; a lone one comes back to itself.
    const std::size_t n = buttons().size();
    std::size_t i = current_;
    do i = forward ? (i + 1) % n : (i + n - 1) % n;
    while (!available(places_, buttons()[i].scope));
    current_ = i;
    draw();
  }

  // The available button whose hot letter is `key`, made current.
  bool take_letter(int key) {
    // Codes above a byte would lose their high part in the cast below: 0x147 would become 0x47,
    // the letter G, and press a button.
    if (key <= 0 || key > 0xFF) return false;
    const unsigned char letter = french::upper(static_cast<unsigned char>(key));
    for (std::size_t i = 0; i < set_.size(); ++i) {
      if (set_[i].hot_letter.empty() || static_cast<unsigned char>(set_[i].hot_letter[0]) != letter) continue;
      if (!available(places_, buttons()[i].scope)) return false;
      current_ = i;
      return true;
    }
    return false;
  }

  // Draws first because take_letter changes the current button without showing it; the button is
  // then drawn as chosen and held a moment before the box goes.
  Scope choose() {
    draw();
    ui::draw_buttons(set_, {static_cast<int>(current_)}, true);
    con::pause(kChoiceShown);
    return buttons()[current_].scope;
  }

 private:
  const Places& places_;
  std::size_t current_;
  ui::ButtonSet set_;
};

// The field; true with a text when Enter (or Down) left it.
bool read_text(std::string& value) {
  std::vector<platform::Field> fields{{.row = kFieldRow,
                                       .col = kBox.left + 3,
                                       .label = "Texte :",
                                       .name = std::string(ui::ctx::kFindText.var),
                                       .text = &value}};
  const platform::ReadOptions options{.proc = std::string(ui::ctx::kFindBox.name),
                                      .line = ui::ctx::kFindBox.number,
                                      .colours = std::string(kFieldColours)};
  ui::show_key_legend(legend(false));
  for (;;) {
    const int key = platform::read_fields(fields, options);
    if (key == keys::kEsc) return false;
    // A blank text never leaves the field by Enter or Down: the loop reads it again.
    if ((key == keys::kEnter || key == keys::kDown) && !platform::trim_right(value).empty()) return true;
  }
}

// The buttons; kNone for Escape, kText... for a choice, or nothing to go
// back to the field.
std::optional<Scope> pick(Buttons& row) {
  row.draw();
  ui::show_key_legend(legend(true));
  for (;;) {
    const int key = con::wait_key(0);
    if (key == keys::kEsc) return Scope::kNone;
    if (key == keys::kUp) return std::nullopt;
    // Help leaves the choice as it was and the loop goes on. take_letter is tried last and has
    // already moved to its button when choose runs; the letter of a sunk button is ignored.
    if (key == keys::kF1) ui::run_hot_key(keys::kF1, ui::ctx::kFindBox);
    else if (key == keys::kLeft || key == keys::kShiftTab) row.move(false);
    else if (key == keys::kRight || key == keys::kTab) row.move(true);
    else if (key == keys::kEnter || row.take_letter(key)) return row.choose();
  }
}

}  // namespace

Scope run_search_box(const Places& places) {
  // With no place to look, Buttons::move would never find a button to stop on.
  if (!places.text && !places.guide && !places.all) return Scope::kNone;
  const con::Saved under = con::save({kBox.top, kBox.left, kBox.bottom + 1, kBox.right + 2});
  const con::Saved legend_row = con::save({con::kLastRow, 0, con::kLastRow, con::kLastCol});
  con::KeepColour keep;
  SearchState& s = search_state();
  std::string value = platform::pad_right(s.text, kFieldWidth);
  Scope scope = Scope::kNone;
  {
    platform::FormKeys form_keys(true);
    draw_box();
    Buttons row(places);
    for (;;) {
      row.draw(false);
      if (!read_text(value)) break;
      // Kept before a button is chosen: Escape on the buttons still leaves this text to be offered
      // next time, while Escape in the field leaves the earlier one.
      s.text = platform::trim_right(value);
      const std::optional<Scope> picked = pick(row);
      // Up gives no value and returns to the field, with the text and current button kept; Escape
      // gives kNone, which is a value and ends the loop.
      if (!picked) continue;
      scope = *picked;
      break;
    }
  }
  // Abandoning must not wipe the place remembered from the last search.
  if (scope != Scope::kNone) s.scope = scope;
  con::restore(legend_row);
  con::restore(under);
  return scope;
}

void show_search_notice(const ui::Lines& lines) {
  ui::show_dialog(ui::warning_style(), lines, " Rechercher ", ui::kDialogOk);
}

void say_not_found() { show_search_notice({"", "Texte introuvable"}); }

void search_from_list() {
  // While the list of entries found is open, places_from(false) offers nothing, so the box returns
  // kNone without being drawn and no search starts.
  const Scope scope = run_search_box(places_from(false));
  if (scope == Scope::kGuide || scope == Scope::kAll) search_guides(scope);
}

}  // namespace quillor::app
