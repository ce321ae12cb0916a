/*
 * Keeps the screen cells under a small box, draws the box over them and runs the input of single
 * fields. The object's life bounds the box: the cells are saved when it is made and put back when
 * it goes, so it must outlive the input inside it. read_date builds a date field and hands it to
 * read_one, which adds the help context and runs the field reader. A refused date comes back
 * through a callback that shares the saved bottom line with read_one.
 */
#include "notes/input_box.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/base/cp437.h"
#include "platform/base/date.h"
#include "platform/console/colour.h"
#include "platform/console/guards.h"
#include "platform/console/keys.h"
#include "ui/dialog.h"

namespace quillor::notes {

using namespace quillor::literals;

namespace {

constexpr std::string_view kFrameColour = "B+/BG";
constexpr double kRefusedHz = 440;
constexpr double kRefusedTicks = 3;

// A date that does not exist is refused with a tone and its reason on the
// bottom line, which the field's end gives back.
void refuse_date(const std::string& typed, std::optional<con::Saved>& legend) {
  // Saved at the first refusal only; a second save would keep the first error message instead of
  // the legend.
  if (!legend) legend = con::save({con::kLastRow, 0, con::kLastRow, con::kCols - 1});
  con::tone(kRefusedHz, kRefusedTicks);
  // A blank left in the text means a part is missing, as in "12/ 3/95", while "31/02/95" is whole
  // but no real date.
  const bool whole = typed.find(' ') == std::string::npos;
  ui::show_key_legend(std::string(whole ? "Cette date n'existe pas : "_cp : "Date incomplète : "_cp) + typed +
                      "    ~Corriger~ puis Enter    ~Abandon~: Esc");
}

}  // namespace

// The extra row and columns are those of the shadow: kWideBox, {18, 1, 21, 21}, saves rows 18 to
// 22 and columns 1 to 23.
InputBox::InputBox(const con::Rect& frame)
    : frame_(frame), under_(con::save({frame.top, frame.left, frame.bottom + 1, frame.right + 2})) {}

InputBox::~InputBox() { con::restore(under_); }

void InputBox::draw(std::string_view title) const {
  con::KeepColour keep(kFrameColour);
  con::box(frame_, ui::kFrameSingleFill);
  ui::draw_shadow(frame_.top + 1, frame_.left + 2, frame_.bottom + 1, frame_.right + 2);
  con::say(frame_.top, frame_.left + 1, title);
}

void InputBox::say(int row, int col, std::string_view text) const { con::say(row, col, text, kInputColours); }

int read_one(platform::Field field, const ui::FieldContext& context, std::string_view colours) {
  field.name = context.var;
  std::optional<con::Saved> legend;
  // The callback holds a reference to `legend`, which lives until read_fields has returned.
  if (field.type == platform::FieldType::kDate)
    field.refused = [&legend](const std::string& typed) { refuse_date(typed, legend); };
  std::vector<platform::Field> fields{std::move(field)};
  platform::ReadOptions options;
  options.proc = context.form.name;
  options.line = context.form.number;
  options.colours = colours;
  const int key = platform::read_fields(fields, options);
  if (legend) con::restore(*legend);
  return key;
}

// On Escape `date` is left untouched.
bool read_date(int row, int col, const ui::FieldContext& context, platform::Date& date) {
  std::string text = platform::to_text(platform::Date::today());
  platform::Field field;
  field.row = row;
  field.col = col;
  field.type = platform::FieldType::kDate;
  field.text = &text;
  const int key = read_one(std::move(field), context);
  con::set_cursor_shape(con::CursorShape::kNone);
  if (key == keys::kEsc) return false;
  date = platform::from_text(text);
  return true;
}

}  // namespace quillor::notes
