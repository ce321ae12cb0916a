// Guards that keep a piece of the console's state for the length of a scope
// and put it back when the scope is left, however it is left: a Stop that
// unwinds through several of them to an outer recovery point finds every
// one given back on the way, in the reverse order of their making.
#pragma once

#include <string>
#include <string_view>

#include "platform/console/colour.h"
#include "platform/console/console.h"

namespace quillor::con {

// The colour setting in force.
class KeepColour {
 public:
  KeepColour() : saved_(colour::get()) {}
  // Keeps the setting in force and puts `list` in its place.
  explicit KeepColour(std::string_view list) : saved_(colour::set(list)) {}
  ~KeepColour() { colour::set(saved_); }
  KeepColour(const KeepColour&) = delete;
  KeepColour& operator=(const KeepColour&) = delete;

 private:
  std::string saved_;
};

// The cursor: its position and its shape (kNone: hidden).
class KeepCursor {
 public:
  KeepCursor() : row_(cursor_row()), col_(cursor_col()), shape_(cursor_shape()) {}
  // Keeps the cursor and gives it `shape` meanwhile.
  explicit KeepCursor(CursorShape shape) : KeepCursor() { set_cursor_shape(shape); }
  ~KeepCursor() {
    set_cursor_shape(shape_);
    set_cursor(row_, col_);
  }
  KeepCursor(const KeepCursor&) = delete;
  KeepCursor& operator=(const KeepCursor&) = delete;

 private:
  int row_, col_;
  CursorShape shape_;
};

// The colour and the cursor of a caller that draws elsewhere on the screen.
class KeepColourAndCursor {
 public:
  KeepColourAndCursor() = default;
  explicit KeepColourAndCursor(std::string_view list) : colour_(list) {}

 private:
  KeepCursor cursor_;
  KeepColour colour_;
};

// Whether Alt-C stops the program.
class KeepBreakKey {
 public:
  explicit KeepBreakKey(bool on) : saved_(settings().break_key) { settings().break_key = on; }
  ~KeepBreakKey() { settings().break_key = saved_; }
  KeepBreakKey(const KeepBreakKey&) = delete;
  KeepBreakKey& operator=(const KeepBreakKey&) = delete;

 private:
  bool saved_;
};

// A hold on showing the screen: what is drawn meanwhile shows at once when
// the last hold goes.
class HoldRedraw {
 public:
  HoldRedraw() { hold(); }
  ~HoldRedraw() { release(); }
  HoldRedraw(const HoldRedraw&) = delete;
  HoldRedraw& operator=(const HoldRedraw&) = delete;
};

}  // namespace quillor::con
