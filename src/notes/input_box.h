// The small input boxes of the operations, in the lower left corner: the
// cells beneath kept from the moment the box is made, the frame, its
// shadow and its title drawn on demand, everything given back at the end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/date.h"
#include "platform/console/console.h"
#include "platform/widgets/fields.h"
#include "ui/contexts.h"

namespace quillor::notes {

// The colours of the boxes' texts and of the fields while input runs.
inline constexpr std::string_view kInputColours = "GR+/BG,N/W,,,W+/BG";

class InputBox {
 public:
  // `frame` is the box itself; its shadow lies one row below and two
  // columns to the right.
  explicit InputBox(const con::Rect& frame);
  ~InputBox();
  InputBox(const InputBox&) = delete;
  InputBox& operator=(const InputBox&) = delete;

  void draw(std::string_view title) const;
  // A text of the box in its text colour.
  void say(int row, int col, std::string_view text) const;

 private:
  con::Rect frame_;
  con::Saved under_;
};

// The box of browse_cards, search_notes and erase_notes_before.
inline constexpr con::Rect kWideBox{18, 1, 21, 21};

// One field edited under its help context (which names it); the key that
// ended it.
int read_one(platform::Field field, const ui::FieldContext& context, std::string_view colours = kInputColours);
// A date typed in a box at (row, col), starting with today; false on
// Escape. The cursor is hidden afterwards.
bool read_date(int row, int col, const ui::FieldContext& context, platform::Date& date);

}  // namespace quillor::notes
