/*
 * Edits one-line console fields, moving each caller's variable into a fixed-length text buffer and
 * back. read_fields builds one Editor per field, shows them all, then loops: edit() feeds keys to
 * the current Editor until one leaves the field, and the way it ended decides whether the buffer
 * is dropped or checked, stored and passed to the field's valid test. A store that passes reloads
 * every buffer before the cursor moves on. The field being edited is published in the shared
 * fields_state(), which hot-key handlers can ask for.
 */
#include "platform/widgets/fields.h"

#include <algorithm>
#include <utility>

#include "platform/base/date.h"
#include "platform/base/french.h"
#include "platform/base/state.h"
#include "platform/base/strings.h"
#include "platform/console/colour.h"
#include "platform/console/keys.h"

namespace quillor::platform {

namespace {

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// ---- Dates ---------------------------------------------------------------------

bool is_date_literal(const std::string& format, int pos) {
  char c = format[static_cast<std::size_t>(pos)];
  return c != 'd' && c != 'm' && c != 'y';
}

// The buffer of an empty date keeps its separators: "dd/mm/yy" gives "  /  /  ". Editor compares
// against this text to recognise an empty date.
std::string blank_date(const std::string& format) {
  std::string out = format;
  for (int i = 0; i < static_cast<int>(out.size()); ++i)
    if (!is_date_literal(format, i)) out[static_cast<std::size_t>(i)] = ' ';
  return out;
}

// Every position the format gives a digit holds one, and the date exists;
// a two-digit year is placed by the console's epoch, as reading it will.
bool real_date(const std::string& text, const std::string& format) {
  // A blank in a digit position fails here, as in " 1/03/24"; "31/02/24" passes this loop and is
  // left to from_text to refuse.
  for (std::size_t i = 0; i < format.size() && i < text.size(); ++i)
    if (!is_date_literal(format, static_cast<int>(i)) && !is_digit(static_cast<unsigned char>(text[i]))) return false;
  return !from_text(text, format).empty();
}

// ---- The edit buffer of one field -------------------------------------------------

struct Colours {
  colour::Attr label = 0;
  colour::Attr active = 0;
  colour::Attr other = 0;
};

Colours read_colours(const std::string& list) {
  colour::Setting s = colour::parse_list(list, colour::current());
  Colours out{s[colour::kStandard], s[colour::kEnhanced], s[colour::kEnhanced]};
  // Four commas mean the list reaches a fifth piece, as in "W+/B,N/BG,,,R+/B". When that piece is
  // blank, the other fields keep the enhanced colour.
  if (std::count(list.begin(), list.end(), ',') >= 4) {
    std::string fifth = list.substr(list.rfind(',') + 1);
    if (!trim_both(fifth).empty()) out.other = s[colour::kUnselected];
  }
  return out;
}

// Edit buffer and cursor of one field. The buffer keeps its length through every edit, and the
// caller's variable changes only in store(). It holds a reference to the Field, so the Field must
// outlive it and stay at the same address.
class Editor {
 public:
  explicit Editor(Field& field) : f_(field) {
    // With a label, one blank column separates it from the buffer: a three-character label at
    // column 10 puts the buffer at column 14.
    start_col_ = f_.col + (f_.label.empty() ? 0 : static_cast<int>(f_.label.size()) + 1);
    load();
  }

  void load();
  void show(colour::Attr attr);
  bool store_ok() const;  // a date must be a real date or empty
  void store();
  ActiveField context() const;

  // Keys that change the buffer or the cursor; false when the key is none of them.
  bool edit_key(int key);
  // A character typed into the buffer; false when the picture refuses it.
  bool type(unsigned char c);
  bool typed_out() const { return type_out_; }
  const std::string& buffer() const { return buf_; }
  void home() { move_to(first_pos()); }

 private:
  int length() const { return static_cast<int>(buf_.size()); }
  bool literal(int pos) const { return f_.type == FieldType::kDate && is_date_literal(f_.date_format, pos); }
  int first_pos() const;
  void move_to(int pos);
  void step(int direction);
  void delete_at(int pos);
  void word_left();
  void word_right();
  bool accepts(unsigned char c) const;
  std::string number_text(long long value) const;

  Field& f_;
  std::string buf_;
  // Buffer as last loaded, which Ctrl+U brings back.
  std::string original_;
  int pos_ = 0;
  // Index of the first buffer character shown, above 0 only once a narrower window has scrolled.
  int offset_ = 0;
  int start_col_ = 0;
  // False until the buffer is edited after a load; a number field uses it to tell whether the
  // first digit should replace the old value.
  bool changed_ = false;
  // True once a character was typed on the last position, where the cursor has nowhere further to
  // go; typing is then refused until the cursor moves or Backspace removes that character.
  bool type_out_ = false;
};

std::string Editor::number_text(long long value) const {
  int width = std::max(f_.picture.length, 1);
  std::string digits = value == 0 && f_.picture.blank_zero ? std::string() : std::to_string(value);
  // A number too wide for the field shows as stars rather than cut digits: with length 5, 42 gives
  // "   42" and 123456 gives "*****".
  if (static_cast<int>(digits.size()) > width) digits = std::string(static_cast<std::size_t>(width), '*');
  return f_.picture.left_align ? pad_right(digits, width) : pad_left(digits, width);
}

void Editor::load() {
  switch (f_.type) {
    case FieldType::kText: buf_ = f_.text ? *f_.text : std::string(); break;
    case FieldType::kDate: {
      // The default format is written into the field itself, so later loads, checks and stores all
      // use the same one.
      if (f_.date_format.empty()) f_.date_format = date_settings().format;
      std::string value = f_.text ? *f_.text : std::string();
      buf_ = value.empty() ? blank_date(f_.date_format) : value;
      // The buffer must be as long as the format, since literal() looks up the format by buffer
      // position.
      buf_.resize(f_.date_format.size(), ' ');
      break;
    }
    case FieldType::kNumber: buf_ = number_text(f_.number ? *f_.number : 0); break;
  }
  original_ = buf_;
  pos_ = first_pos();
  offset_ = 0;
  changed_ = type_out_ = false;
}

void Editor::show(colour::Attr attr) {
  int window = f_.picture.window > 0 && f_.picture.window < length() ? f_.picture.window : length();
  int cursor = std::min(pos_, std::max(length() - 1, 0));
  // Scrolls just far enough to keep the cursor in the window: with a window of 10 and offset 0,
  // cursor 15 gives offset 6, and the cursor lands on the tenth shown column.
  if (cursor < offset_) offset_ = cursor;
  if (cursor >= offset_ + window) offset_ = cursor - window + 1;
  con::say_attr(f_.row, start_col_,
                std::string_view(buf_).substr(static_cast<std::size_t>(offset_), static_cast<std::size_t>(window)),
                attr);
  con::set_cursor(f_.row, start_col_ + cursor - offset_);
}

bool Editor::store_ok() const {
  if (f_.type != FieldType::kDate) return true;
  return buf_ == blank_date(f_.date_format) || real_date(buf_, f_.date_format);
}

void Editor::store() {
  switch (f_.type) {
    case FieldType::kText:
      if (f_.text) *f_.text = buf_;
      break;
    case FieldType::kDate:
      if (f_.text) *f_.text = buf_ == blank_date(f_.date_format) ? std::string() : buf_;
      break;
    case FieldType::kNumber: {
      long long value = 0;
      // Reads the leading digits and stops at the first other character, so "12 4" stores 12.
      std::string digits = trim_both(buf_);
      for (char c : digits) {
        if (!is_digit(static_cast<unsigned char>(c))) break;
        value = value * 10 + (c - '0');
      }
      if (f_.number) *f_.number = value;
      // Rebuilds the buffer from the stored value, so a number typed from the left goes back to
      // its picture's alignment.
      buf_ = number_text(value);
      break;
    }
  }
}

ActiveField Editor::context() const {
  // A subscript takes the place of the buffer length, and the type goes out as its letter.
  return {french::upper(trim_both(f_.name)), f_.subscript > 0 ? f_.subscript : length(), static_cast<char>(f_.type)};
}

int Editor::first_pos() const {
  // Skips leading separators but stops at the last position, so the result stays inside a
  // non-empty buffer.
  int pos = 0;
  while (pos < length() - 1 && literal(pos)) ++pos;
  return pos;
}

void Editor::move_to(int pos) {
  pos_ = std::clamp(pos, 0, std::max(length() - 1, 0));
  // Any real move ends the typed-out state, so characters are accepted again.
  type_out_ = false;
}

// One position left or right, over the date's separators.
void Editor::step(int direction) {
  int pos = pos_ + direction;
  while (pos >= 0 && pos < length() && literal(pos)) pos += direction;
  // With no position left in that direction the cursor and type_out_ stay as they are; type()
  // relies on this to notice the end of the buffer.
  if (pos >= 0 && pos < length()) move_to(pos);
}

void Editor::delete_at(int pos) {
  if (pos < 0 || pos >= length()) return;
  if (f_.type == FieldType::kDate) {
    // A date position is blanked in place, because shifting the rest left would move the
    // separators.
    if (!literal(pos)) buf_[static_cast<std::size_t>(pos)] = ' ';
  } else {
    buf_.erase(static_cast<std::size_t>(pos), 1);
    // The blank added at the end makes up for the erased character and keeps the length fixed.
    buf_.push_back(' ');
  }
  changed_ = true;
}

// Passes the blanks before the cursor, then the word before them: in "one two", position 4 goes to
// 0.
void Editor::word_left() {
  int pos = pos_;
  while (pos > 0 && buf_[static_cast<std::size_t>(pos - 1)] == ' ') --pos;
  while (pos > 0 && buf_[static_cast<std::size_t>(pos - 1)] != ' ') --pos;
  move_to(pos);
}

void Editor::word_right() {
  int pos = pos_;
  while (pos < length() && buf_[static_cast<std::size_t>(pos)] != ' ') ++pos;
  while (pos < length() && buf_[static_cast<std::size_t>(pos)] == ' ') ++pos;
  // When no word follows, the scan runs off the end and the cursor stays where it is.
  if (pos < length()) move_to(pos);
}

bool Editor::accepts(unsigned char c) const {
  // Number and date fields take digits whatever the picture's accept says.
  if (f_.type != FieldType::kText) return is_digit(c);
  switch (f_.picture.accept) {
    case Accept::kAny: return true;
    case Accept::kLetters: return french::is_letter(c);
    case Accept::kDigits: return is_digit(c);
    case Accept::kLettersDigits: return french::is_letter(c) || is_digit(c);
  }
  return false;
}

bool Editor::type(unsigned char c) {
  if (length() == 0 || type_out_ || !accepts(c)) return false;
  if (f_.picture.upper) c = french::upper(c);
  // The first digit typed at the start of an untouched number clears the old value: "  120"
  // followed by 7 leaves only the 7. Moving the cursor first keeps the old digits for editing.
  if (f_.type == FieldType::kNumber && !changed_ && pos_ == first_pos()) buf_.assign(buf_.size(), ' ');
  std::size_t at = static_cast<std::size_t>(pos_);
  // Dates overwrite even in insert mode, so their separators keep their places.
  if (con::settings().insert && f_.type != FieldType::kDate) {
    buf_.insert(at, 1, static_cast<char>(c));
    // Inserting pushes the last character out, which keeps the buffer's length.
    buf_.pop_back();
  } else {
    buf_[at] = static_cast<char>(c);
  }
  changed_ = true;
  int before = pos_;
  step(1);
  type_out_ = pos_ == before;  // the last position was typed
  return true;
}

bool Editor::edit_key(int key) {
  switch (key) {
    case keys::kLeft: step(-1); return true;
    case keys::kRight: step(1); return true;
    case keys::kHome: move_to(first_pos()); return true;
    case keys::kEnd: {
      std::size_t last = buf_.find_last_not_of(' ');
      // Goes just after the last non-blank, so "Paris   " gives position 5; move_to holds a full
      // buffer to its last position.
      move_to(last == std::string::npos ? first_pos() : static_cast<int>(last) + 1);
      while (pos_ < length() - 1 && literal(pos_)) ++pos_;
      return true;
    }
    case keys::kCtrlLeft: word_left(); return true;
    case keys::kCtrlRight: word_right(); return true;
    case keys::kDel: delete_at(pos_); return true;
    case keys::kBackspace: {
      int before = pos_;
      if (type_out_) {
        // The cursor sits on the last position, already typed: that one goes.
        delete_at(pos_);
        type_out_ = false;
        return true;
      }
      // Steps back over date separators first; at the start nothing moves, so nothing is deleted.
      step(-1);
      if (pos_ != before) delete_at(pos_);
      return true;
    }
    case keys::ctrl('t'): {  // the word right of the cursor, and the blanks after it
      int end = pos_;
      while (end < length() && buf_[static_cast<std::size_t>(end)] != ' ') ++end;
      while (end < length() && buf_[static_cast<std::size_t>(end)] == ' ') ++end;
      // The count is fixed beforehand because each deletion in a text field brings the next
      // character under the cursor: "one two three" from position 4 takes four deletions and
      // leaves "one three".
      for (int i = pos_; i < end; ++i) delete_at(pos_);
      return true;
    }
    case keys::ctrl('y'):  // from the cursor to the end
      for (int i = pos_; i < length(); ++i)
        if (!literal(i)) buf_[static_cast<std::size_t>(i)] = ' ';
      changed_ = true;
      return true;
    case keys::ctrl('u'):  // back to the value the field had
      buf_ = original_;
      move_to(first_pos());
      // The value counts as untouched again, so the next digit typed in a number field replaces
      // it.
      changed_ = false;
      return true;
    default: return false;
  }
}

// How the editing of one field ended.
enum class Exit { kNext, kPrevious, kEnd, kEscape };

struct Result {
  Exit exit;
  int key;
};

// Sorts the keys that leave a field; edit() asks only after edit_key has declined the key.
std::optional<Exit> exit_of(int key) {
  switch (key) {
    case keys::kEnter:
    case keys::kDown:
    case keys::kTab: return Exit::kNext;
    case keys::kUp:
    case keys::kShiftTab: return Exit::kPrevious;
    case keys::kPgUp:
    case keys::kPgDn:
    case keys::kCtrlEnd: return Exit::kEnd;  // Ctrl+W
    case keys::kEsc: return Exit::kEscape;
    default: return std::nullopt;
  }
}

void bell() {
  if (con::settings().bell) con::tone(880, 1);
}

// Edits one field until a key leaves it.
Result edit(Editor& editor, const ReadOptions& options, colour::Attr attr) {
  for (;;) {
    editor.show(attr);
    int key = con::wait_key(0);
    if (key == 0) return {Exit::kEscape, keys::kEsc};  // no keyboard at all
    // Hot keys come before the editing keys, so a handler can take over a key the editor would
    // otherwise use, Ins included.
    if (con::run_hot_key(key, options.proc, options.line,
                         fields_state().active ? fields_state().active->name : std::string()))
      continue;
    if (key == keys::kIns) {
      flip_insert();
      continue;
    }
    if (editor.edit_key(key)) continue;
    if (std::optional<Exit> exit = exit_of(key)) return {*exit, key};
    // What remains is typed only when it fits a one-byte character from 32 up; other keys are
    // ignored without a bell.
    if (key < 32 || key > 255) continue;
    if (!editor.type(static_cast<unsigned char>(key))) {
      bell();
      continue;
    }
    if (editor.typed_out()) {
      if (!con::settings().confirm) {
        // The loop's own show() will not run again, so the last typed character is drawn before
        // leaving.
        editor.show(attr);
        return {Exit::kNext, key};
      }
      // With confirm on, a full field rings and keeps the cursor until a key leaves it.
      bell();
    }
  }
}

bool editable(const Field& field) { return !field.when || field.when(); }

// The next editable field from `from` in `direction`, or -1.
int next_editable(std::vector<Field>& fields, int from, int direction) {
  // A start index outside the list gives -1 at once, which is how moving past the first or last
  // field ends the read.
  for (int i = from; i >= 0 && i < static_cast<int>(fields.size()); i += direction)
    if (editable(fields[static_cast<std::size_t>(i)])) return i;
  return -1;
}

// Gives back, on every way out of a read, the active field of the read it
// runs inside (a form's hot key may open another form: the help's title),
// or none.
struct ActiveGuard {
  std::optional<ActiveField> outer = fields_state().active;
  ~ActiveGuard() { fields_state().active = outer; }
};

}  // namespace

int read_fields(std::vector<Field>& fields, const ReadOptions& options) {
  const Colours colours = read_colours(options.colours);
  std::vector<Editor> editors;
  // Each Editor refers to an element of `fields`, so the callbacks must not add or remove fields
  // during the read.
  editors.reserve(fields.size());
  for (Field& field : fields) {
    editors.emplace_back(field);
    if (!field.label.empty()) con::say_attr(field.row, field.col, field.label, colours.label);
    editors.back().show(colours.other);
  }
  ActiveGuard guard;
  // The start number is brought into range and made 0-based: with five fields, 0 gives index 0 and
  // 9 gives index 4. The search only goes forward from there.
  int index = next_editable(fields, std::clamp(options.start, 1, std::max(static_cast<int>(fields.size()), 1)) - 1, 1);
  bool arriving = true;
  while (index >= 0) {
    Editor& editor = editors[static_cast<std::size_t>(index)];
    // Loads only on arrival: after a refused date or a failed valid test the typed text must still
    // be in the buffer.
    if (arriving) editor.load();
    arriving = false;
    fields_state().active = editor.context();
    Result result = edit(editor, options, colours.active);
    if (result.exit == Exit::kEscape) {
      // Nothing was stored on this pass, so loading again drops the typed text and shows the
      // variable's value.
      editor.load();
      editor.show(colours.other);
      return result.key;
    }
    Field& field = fields[static_cast<std::size_t>(index)];
    if (!editor.store_ok()) {
      if (field.refused) field.refused(editor.buffer());
      else bell();
      continue;  // a date that does not exist keeps the cursor in the field
    }
    // Stored before valid() runs, because the test looks at the caller's variable and not at the
    // buffer. A false result leaves the new value stored.
    editor.store();
    if (field.valid && !field.valid()) {
      editor.home();
      continue;
    }
    // The stored value may change what the others show or allow.
    for (Editor& other : editors) {
      other.load();
      other.show(colours.other);
    }
    // PgUp, PgDn and Ctrl+W end the read only here, after the same checks and store as any other
    // exit but Escape.
    if (result.exit == Exit::kEnd) return result.key;
    const int direction = result.exit == Exit::kPrevious ? -1 : 1;
    index = next_editable(fields, index + direction, direction);
    arriving = true;
  }
  // Reached when no editable field lies further in the direction of the move, or when none was
  // found at the start.
  return con::last_key();
}

std::optional<ActiveField> active_field() { return fields_state().active; }

FieldsState& fields_state() { return module_state<FieldsState>(reset_fields); }

void reset_fields() { fields_state() = FieldsState{}; }

void flip_insert() {
  bool insert = !con::settings().insert;
  con::settings().insert = insert;
  con::set_cursor_shape(insert ? con::CursorShape::kUnderline : con::CursorShape::kBlock);
}

// The old handler, shape and confirm setting are read in the initialisers, before the body changes
// them; flip_insert alone already alters the cursor shape.
FormKeys::FormKeys(bool confirm_on)
    : old_ins_(con::hot_key(keys::kIns)), old_shape_(con::cursor_shape()), old_confirm_(con::settings().confirm) {
  con::set_hot_key(keys::kIns, [](const std::string&, int, const std::string&) { flip_insert(); });
  flip_insert();
  if (confirm_on) con::settings().confirm = true;
}

FormKeys::~FormKeys() {
  // Restored whether or not the constructor changed it, so a confirm setting altered during the
  // form's lifetime is also put back.
  con::settings().confirm = old_confirm_;
  con::set_hot_key(keys::kIns, old_ins_);
  con::set_cursor_shape(old_shape_);
}

}  // namespace quillor::platform
