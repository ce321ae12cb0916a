/*
 * Shows a scrolling list with one highlighted item and returns the number of the item chosen, or
 * 0. Items count from 1 throughout, which leaves 0 free to mean "none". The main loop acts on the
 * latest answer, which comes from the hook or the built-in defaults, and reads a key when that
 * answer neither ends the list nor moves the highlight. Moves look for available items only, so
 * the highlight skips the others.
 */
#include "platform/widgets/picklist.h"

#include <algorithm>

#include "platform/base/french.h"
#include "platform/console/colour.h"
#include "platform/console/guards.h"
#include "platform/console/keys.h"

namespace quillor::platform {

namespace {

bool is_move_key(int key) {
  switch (key) {
    case keys::kUp:
    case keys::kDown:
    case keys::kPgUp:
    case keys::kPgDn:
    case keys::kHome:
    case keys::kEnd:
    case keys::kCtrlPgUp:
    case keys::kCtrlPgDn: return true;
    default: return false;
  }
}

bool is_upward(int key) {
  return key == keys::kUp || key == keys::kPgUp || key == keys::kHome || key == keys::kCtrlPgUp;
}

class Run {
 public:
  explicit Run(const PickList& list)
      : list_(list),
        count_(static_cast<int>(list.items.size())),
        height_(std::max(list.rect.bottom - list.rect.top + 1, 1)),
        width_(std::max(list.rect.right - list.rect.left + 1, 0)),
        colours_(colour::parse_list(list.colours, colour::current())) {}

  int run();

 private:
  bool available(int item) const {
    if (item < 1 || item > count_) return false;
    auto index = static_cast<std::size_t>(item - 1);
    return index >= list_.available.size() || list_.available[index];
  }
  // The nearest available item from `item` in direction `step`, or 0.
  int next_available(int item, int step) const {
    for (int i = item; i >= 1 && i <= count_; i += step)
      if (available(i)) return i;
    return 0;
  }
  void draw_item(int item);
  void draw_all();
  void move_to(int item);
  int row() const { return current_ - top_ + 1; }
  // The move a list key asks for; 0 when the key is not one of them.
  int target_of(int key) const;
  int first_letter_target(int key) const;
  // Runs the hook, or the answers of a list without one.
  PickAnswer ask(PickMode mode, int key);
  // Reads one key and acts on it; true when the highlight moved.
  bool take_key(PickAnswer& answer);

  const PickList& list_;
  int count_;
  int height_;
  int width_;
  colour::Setting colours_;
  // Once run() has found a first item, this is an available one; target_of() relies on that in its
  // page moves.
  int current_ = 1;
  int top_ = 1;
};

void Run::draw_item(int item) {
  if (item < top_ || item >= top_ + height_) return;
  std::string text = list_.items[static_cast<std::size_t>(item - 1)];
  // Padding to the full width makes the highlight a bar across the rectangle.
  text.resize(static_cast<std::size_t>(width_), ' ');
  colour::Attr attr = !available(item)   ? colours_[colour::kUnselected]
                      : item == current_ ? colours_[colour::kEnhanced]
                                         : colours_[colour::kStandard];
  con::say_attr(list_.rect.top + item - top_, list_.rect.left, text, attr);
}

void Run::draw_all() {
  con::HoldRedraw hold;
  const std::string blank(static_cast<std::size_t>(width_), ' ');
  for (int r = 0; r < height_; ++r) {
    int item = top_ + r;
    if (item <= count_) draw_item(item);
    else con::say_attr(list_.rect.top + r, list_.rect.left, blank, colours_[colour::kStandard]);
  }
}

// Inside the view only two rows are redrawn. current_ is set first, so the old item is drawn
// without the highlight. Outside it, the new item lands on the top row when moving up and on the
// bottom row when moving down.
void Run::move_to(int item) {
  int old = current_;
  current_ = item;
  if (current_ < top_ || current_ >= top_ + height_) {
    top_ = current_ < top_ ? current_ : current_ - height_ + 1;
    draw_all();
    return;
  }
  draw_item(old);
  draw_item(current_);
}

int Run::target_of(int key) const {
  switch (key) {
    case keys::kUp: return next_available(current_ - 1, -1);
    case keys::kDown: return next_available(current_ + 1, 1);
    // Jumps one page up, then searches back towards the highlight. With 5 rows and item 9
    // highlighted the search starts at 4; if 4 to 8 are all unavailable it ends at 9 itself, and
    // the first available item of the list is taken instead. PgDn mirrors this.
    case keys::kPgUp: {
      int t = next_available(std::max(current_ - height_, 1), 1);
      return t >= current_ ? next_available(1, 1) : t;
    }
    case keys::kPgDn: {
      int t = next_available(std::min(current_ + height_, count_), -1);
      return t <= current_ ? next_available(count_, -1) : t;
    }
    case keys::kHome:
    case keys::kCtrlPgUp: return next_available(1, 1);
    case keys::kEnd:
    case keys::kCtrlPgDn: return next_available(count_, -1);
    default: return 0;
  }
}

// After the highlighted item, wrapping, the first available item whose
// text (leading blanks aside) begins with the key's letter, any case.
int Run::first_letter_target(int key) const {
  if (key < 33 || key > 255) return 0;
  const unsigned char wanted = french::upper(static_cast<unsigned char>(key));
  for (int step = 1; step <= count_; ++step) {
    // Wraps round the end: with 5 items and 4 highlighted, the steps visit 5, 1, 2, 3 and last 4
    // itself.
    int item = (current_ - 1 + step) % count_ + 1;
    if (!available(item)) continue;
    const std::string& text = list_.items[static_cast<std::size_t>(item - 1)];
    std::size_t first = text.find_first_not_of(' ');
    if (first != std::string::npos && french::upper(static_cast<unsigned char>(text[first])) == wanted) return item;
  }
  return 0;
}

// A hook replaces the defaults entirely: Enter and Escape then do only what it answers.
PickAnswer Run::ask(PickMode mode, int key) {
  if (list_.hook) return list_.hook(mode, current_, row());
  if (mode != PickMode::kKey) return PickAnswer::kContinue;
  if (key == keys::kEnter) return PickAnswer::kSelect;
  if (key == keys::kEsc) return PickAnswer::kAbort;
  return PickAnswer::kGoto;
}

bool Run::take_key(PickAnswer& answer) {
  answer = PickAnswer::kContinue;
  int key = con::wait_key(0);
  if (key == 0) {  // no keyboard at all
    answer = PickAnswer::kAbort;
    return false;
  }
  if (con::run_hot_key(key, list_.proc, list_.line, "")) return false;
  if (!is_move_key(key)) {
    answer = ask(PickMode::kKey, key);
    return false;
  }
  int target = target_of(key);
  // No available item lies that way, so the highlight stays and the hook hears which end was hit.
  if (target == 0 || target == current_) {
    answer = ask(is_upward(key) ? PickMode::kTopHit : PickMode::kBottomHit, key);
    return false;
  }
  move_to(target);
  return true;
}

int Run::run() {
  // The inner max keeps the clamp's bounds in order for an empty list. If nothing from the initial
  // item onwards is available, the next line searches backwards from the end.
  int first = next_available(std::clamp(list_.initial, 1, std::max(count_, 1)), 1);
  if (first == 0) first = next_available(count_, -1);
  if (first == 0) {
    current_ = 1;
    draw_all();
    if (list_.hook) list_.hook(PickMode::kNoItem, 0, 0);
    return 0;
  }
  current_ = first;
  // An item beyond the first page starts on the bottom row: item 8 in 5 rows gives top_ 4.
  top_ = current_ > height_ ? current_ - height_ + 1 : 1;
  draw_all();
  PickAnswer answer = con::has_typeahead() ? PickAnswer::kContinue : ask(PickMode::kIdle, 0);
  for (;;) {
    if (answer == PickAnswer::kAbort) return 0;
    if (answer == PickAnswer::kSelect) return current_;
    bool moved = false;
    if (answer == PickAnswer::kGoto) {
      // Uses the console's last key, since the hook may answer kGoto to a call that carried no
      // key.
      int target = first_letter_target(con::last_key());
      if (target != 0 && target != current_) {
        move_to(target);
        moved = true;
      }
    }
    // After a jump by letter no key is read. Otherwise one is, and if it moved nothing, its answer
    // goes back to the top of the loop without an idle call.
    if (!moved && !take_key(answer)) continue;
    answer = con::has_typeahead() ? PickAnswer::kContinue : ask(PickMode::kIdle, 0);
  }
}

}  // namespace

int pick_list(const PickList& list) { return Run(list).run(); }

}  // namespace quillor::platform
