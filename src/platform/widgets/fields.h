// The field editor of the forms: one-line fields edited in place, moved
// between with the arrows and Enter, each with a picture, a validity test
// and an editable-when test.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/console.h"

namespace quillor::platform {

// Type letter of the edit buffer, as the help context gives it.
enum class FieldType : char { kText = 'C', kNumber = 'N', kDate = 'D' };

// Which characters a text field accepts.
enum class Accept { kAny, kLetters, kDigits, kLettersDigits };

struct Picture {
  Accept accept = Accept::kAny;  // letters are the French letters
  bool upper = false;            // typed letters are made upper case
  int window = 0;                // shown width when narrower than the buffer (the shown part scrolls); 0: all
  // Number fields only.
  int length = 0;           // digits of the buffer
  bool left_align = false;  // the number is shown from the left of the buffer
  bool blank_zero = false;  // 0 is shown as blanks
};

struct Field {
  int row = 0;
  int col = 0;
  // Written at (row, col) in the standard colour; the buffer then starts
  // one column after its end. "" puts the buffer at (row, col).
  std::string label{};
  std::string name{};  // the edited variable's name (any case)
  int subscript = 0;   // the element number when one element of an array is edited, else 0
  FieldType type = FieldType::kText;
  // Text: the buffer is *text, its length fixed by the value's length.
  // Date: *text in date_format ("dd/mm/yy" or "dd/mm/yyyy"), "" for the empty date.
  std::string* text = nullptr;
  long long* number = nullptr;  // number fields: a whole number of picture.length digits, not negative
  Picture picture{};
  std::string date_format{};  // empty: the console's date setting when the field is read
  // Called when the field is left by anything but Escape, after the value
  // is stored; false keeps the cursor in the field.
  std::function<bool()> valid{};
  // Called when the cursor comes to the field; false makes it skip the field.
  std::function<bool()> when{};
  // Date fields: called with the buffer as typed when a date that does not
  // exist (or is not whole) is refused, the cursor staying in the field.
  // Absent: the bell rings, when the console's bell is on.
  std::function<void(const std::string&)> refused{};
};

struct ReadOptions {
  std::string proc{};  // the editing operation's name, given to hot-key handlers
  int line = 0;
  // "label, field[,,,others]": labels in the standard colour, the field
  // being edited in the enhanced one, the other fields in the fifth colour
  // when the list has one, else in the enhanced one. "" keeps the current.
  std::string colours{};
  int start = 1;  // field the cursor starts on (1-based)
};

// Edits the fields until Enter on the last one, Escape, an arrow past the
// first or last editable field, PgUp, PgDn or Ctrl+W; returns the key that
// ended the editing (also con::last_key()). Escape leaves the field being
// edited unchanged; fields left before keep what was typed. With
// con::settings().confirm off, filling a field moves to the next one.
// Keys with a hot-key handler run it with (proc, line, NAME); Ins without
// one flips the insert mode itself.
int read_fields(std::vector<Field>& fields, const ReadOptions& options);

// The field being edited, while read_fields runs (a hot-key handler asks).
struct ActiveField {
  std::string name{};           // upper case, blanks trimmed
  int subscript_or_length = 0;  // the subscript, or the length of the edit buffer
  char type = 'U';              // 'C', 'N', 'D'
};
std::optional<ActiveField> active_field();

struct FieldsState {
  std::optional<ActiveField> active{};
};
FieldsState& fields_state();
void reset_fields();

// The forms' Ins-key convention: flips the insert mode and shows it by the
// cursor, an underline when inserting and a full block when overwriting.
void flip_insert();

// A form's keys for its lifetime: binds Ins to flip_insert and flips once;
// with `confirm_on`, also turns the confirm setting on. The destructor gives
// back the previous Ins handler, cursor shape and confirm setting (the
// insert mode is left as it is).
class FormKeys {
 public:
  explicit FormKeys(bool confirm_on = false);
  ~FormKeys();
  FormKeys(const FormKeys&) = delete;
  FormKeys& operator=(const FormKeys&) = delete;

 private:
  con::HotKeyHandler old_ins_{};
  con::CursorShape old_shape_{};
  bool old_confirm_;
};

}  // namespace quillor::platform
