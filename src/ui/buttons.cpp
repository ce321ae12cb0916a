// Three-dimensional push buttons: a single frame whose right and bottom
// edges take a second colour, lit for a raised button and dark for a
// pressed one.
#include <algorithm>

#include "platform/base/strings.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"
#include "ui/dialog.h"
#include "ui/text_util.h"

namespace quillor::ui {

namespace {

// Button numbers start at 1. at() throws for a number outside the set, 0 included, since the
// subtraction then wraps to a huge index.
const ButtonRecord& button(const ButtonSet& buttons, int n) { return buttons.at(static_cast<std::size_t>(n - 1)); }

// width counts only the columns between the two sides: left 10 and width 6 put the right side in
// column 17.
int frame_right(const ButtonGeometry& g) { return g.left + g.width + 1; }

ButtonColours parse_colours(std::string_view list) {
  ButtonColours c;
  if (list.empty()) return c;
  // The order of the slots is the order of the pieces in the list. A blank piece keeps the default
  // of its rank, so "W/B,,N/B" changes raised and pressed but not hot; pieces after the fifth are
  // ignored.
  std::string* slots[] = {&c.raised, &c.hot, &c.pressed, &c.lit, &c.dark};
  auto pieces = platform::split_commas(list);
  for (std::size_t i = 0; i < pieces.size() && i < std::size(slots); ++i) {
    std::string piece = platform::trim_both(pieces[i]);
    if (!piece.empty()) *slots[i] = piece;
  }
  return c;
}

}  // namespace

void add_button(ButtonSet& buttons, ButtonId id, std::string_view caption, bool pressed, int row, int col, int width,
                std::string_view colours) {
  ButtonRecord b;
  b.id = std::move(id);
  auto tilde = caption.find('~');
  // A "~" at the very end has no letter after it and marks none.
  if (tilde != std::string_view::npos && tilde + 1 < caption.size()) {
    b.hot_letter = std::string(1, caption[tilde + 1]);
    // The letter takes the place of the "~" once that is removed, and places count from 1:
    // "An~nuler" has its "~" at index 2, so hot is 3.
    b.geometry.hot = static_cast<int>(tilde) + 1;
  }
  b.caption = text::without_tildes(caption);
  b.geometry.top = row;
  b.geometry.left = col;
  if (width != 0) {
    // Two columns go to the frame: width 8 leaves 6 for the caption. The floor of 0 keeps a width
    // of 1 from becoming a huge size in resize.
    b.geometry.width = std::max(width - 2, 0);
    if (text::length(b.caption) > b.geometry.width) b.caption.resize(static_cast<std::size_t>(b.geometry.width));
    if (b.geometry.hot > b.geometry.width) {
      b.geometry.hot = 0;
      b.hot_letter.clear();
    }
  } else {
    b.geometry.width = text::length(b.caption);
  }
  b.colours = parse_colours(colours);
  b.pressed = pressed;
  buttons.push_back(std::move(b));
}

// With `all`, the stored pressed flags choose the drawing and stay as they are; with ids, each
// button found is drawn and its flag updated. An id given twice without `state` is therefore
// toggled twice.
std::optional<ButtonId> draw_buttons(ButtonSet& buttons, const std::vector<ButtonId>& ids, std::optional<bool> state,
                                     bool all) {
  con::KeepColour keep;
  std::optional<ButtonId> last;
  if (all) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      int n = static_cast<int>(i) + 1;
      if (buttons[i].pressed) draw_pressed_button(buttons, n);
      else draw_raised_button(buttons, n);
    }
  } else {
    for (const ButtonId& id : ids) {
      auto it = std::find_if(buttons.begin(), buttons.end(), [&](const ButtonRecord& b) { return b.id == id; });
      if (it == buttons.end()) {
        // The result speaks for the last id only: a known id followed by an unknown one gives
        // nothing, though the first was drawn.
        last.reset();
        continue;
      }
      bool press = state.value_or(!it->pressed);
      int n = static_cast<int>(it - buttons.begin()) + 1;
      if (press) draw_pressed_button(buttons, n);
      else draw_raised_button(buttons, n);
      it->pressed = press;
      last = it->id;
    }
  }
  return last;
}

// The order matters: the frame is drawn whole in the lit colour, the edges then cover its right
// and bottom in the dark one, and the hot letter goes over the caption.
void draw_raised_button(const ButtonSet& buttons, int n) {
  const ButtonColours& c = button(buttons, n).colours;
  colour::set(c.lit);
  draw_button_frame(buttons, n);
  colour::set(c.dark);
  draw_button_edges(buttons, n);
  colour::set(c.raised);
  draw_button_caption(buttons, n);
  if (button(buttons, n).geometry.hot != 0) draw_button_hot_letter(buttons, n);
}

// The two edge colours change places, which makes the button look sunk. The hot letter is not
// picked out, so the caption has one colour.
void draw_pressed_button(const ButtonSet& buttons, int n) {
  const ButtonColours& c = button(buttons, n).colours;
  colour::set(c.dark);
  draw_button_frame(buttons, n);
  colour::set(c.lit);
  draw_button_edges(buttons, n);
  colour::set(c.pressed);
  draw_button_caption(buttons, n);
}

void draw_button_frame(const ButtonSet& buttons, int n) {
  const ButtonGeometry& g = button(buttons, n).geometry;
  con::box({g.top, g.left, g.top + 2, frame_right(g)}, kFrameSingle);
}

void draw_button_edges(const ButtonSet& buttons, int n) {
  const ButtonGeometry& g = button(buttons, n).geometry;
  int right = frame_right(g);
  con::say(g.top, right, "\xBF");      // ┐
  con::say(g.top + 1, right, "\xB3");  // │
  con::say(g.top + 2, right, "\xD9");  // ┘
  // Starts one column after the left side, so the bottom left corner keeps the frame's colour.
  con::say(g.top + 2, g.left + 1, std::string(static_cast<std::size_t>(g.width), '\xC4'));
}

void draw_button_caption(const ButtonSet& buttons, int n) {
  const ButtonRecord& b = button(buttons, n);
  con::say(b.geometry.top + 1, b.geometry.left + 1, b.caption);
}

void draw_button_hot_letter(const ButtonSet& buttons, int n) {
  const ButtonRecord& b = button(buttons, n);
  colour::set(b.colours.hot);
  // The caption starts at left + 1 and hot counts from 1, so their sum needs no correction: left
  // 10 and hot 3 give column 13.
  con::say(b.geometry.top + 1, b.geometry.left + b.geometry.hot, b.hot_letter);
}

}  // namespace quillor::ui
