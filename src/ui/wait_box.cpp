// The " Patientez " box shown during long work. One at a time.
#include <algorithm>
#include <optional>

#include "platform/base/state.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"
#include "ui/dialog.h"
#include "ui/text_util.h"

namespace quillor::ui {

namespace {

struct WaitBoxState {
  bool open = false;
  con::Saved under;  // the rectangle under the box and its shadow
  con::CursorShape cursor = con::CursorShape::kNone;
  int left = 0;
  int right = 0;
};

WaitBoxState& wait_box() { return platform::module_state<WaitBoxState>(reset_wait_box); }

constexpr int kRow = con::kLastRow / 2 - 2;  // 10

}  // namespace

void open_wait_box(std::string_view message, std::string_view colours) {
  // A box left open would lose what it covers for good: give it back first.
  if (wait_box().open) close_wait_box();
  // Comes after the close above, which puts back the earlier cursor shape; taken before it, the
  // hidden shape would be saved as the one to restore.
  con::CursorShape cursor = con::set_cursor_shape(con::CursorShape::kNone);

  std::string shown(message);
  int length = text::length(message);
  std::optional<int> tilde;  // 1-based place of the "~"
  std::string tail;
  if (auto at = message.find('~'); at != std::string_view::npos) {
    tilde = static_cast<int>(at) + 1;
    tail = text::without_tildes(message.substr(at + 1));
    shown = text::without_tildes(message);
    // The "~" is not shown, so it takes no column.
    length -= 1;
  }
  std::optional<std::string> second;
  std::string blink;
  if (auto comma = colours.find(','); comma != std::string_view::npos) {
    second = std::string(colours.substr(comma + 1));
    blink = text::replace_all(*second, "/", "*/");
  } else if (tilde) {
    blink = text::replace_all(colours, "/", "*/");
  }

  // Ten leaves 12 columns inside the frame, enough for the 11 of the heading.
  length = std::max(length, 10);
  // A length of 20 gives left 28 and right 51; the text fills columns 30 to 49, with one blank on
  // each side before the frame.
  const int left = (79 - length - 2) / 2;
  const int right = left + length + 3;
  WaitBoxState& state = wait_box();
  // Saved before anything is drawn, with one row and two columns more than the box for its shadow.
  state.under = con::save({kRow, left, kRow + 3, right + 2});
  state.cursor = cursor;
  state.left = left;
  state.right = right;
  state.open = true;

  con::KeepColour keep(colours);
  con::box({kRow, left, kRow + 2, right}, kFrameSingleFill);
  draw_shadow(kRow + 1, left + 2, kRow + 3, right + 2);
  con::say(kRow, left + 1, " Patientez ");
  if (second) con::say(kRow + 1, left + 2, shown, *second);
  else con::say(kRow + 1, left + 2, shown);
  // Writes the end of the message a second time, over the plain one. In "A~B" the "~" is at place
  // 2, so "B" goes to left + 3, where it already stands.
  if (tilde) con::say(kRow + 1, left + *tilde + 1, tail, blink);
}

void close_wait_box() {
  WaitBoxState& state = wait_box();
  if (!state.open) return;
  con::restore(state.under);
  con::set_cursor_shape(state.cursor);
  // Clears `open` as well, so a second close does nothing.
  state = WaitBoxState{};
}

bool waitmsg_open() { return wait_box().open; }

// Forgets an open box without giving back the screen or the cursor, unlike close_wait_box.
void reset_wait_box() { wait_box() = WaitBoxState{}; }

}  // namespace quillor::ui
