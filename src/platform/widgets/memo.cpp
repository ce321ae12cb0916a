/*
 * Edits or shows a text in a window, working on its own copy. The text is kept as paragraphs;
 * wrapping turns them into display lines, and the cursor is a paragraph index plus a byte offset,
 * so its line is looked up on demand. Each key is offered to hot keys, the insert toggle, moves,
 * edits and last the callback, until one takes it. An edit changes the paragraphs and then
 * rebuilds the lines, so line lookups must come before the change or after the rebuild.
 */
#include "platform/widgets/memo.h"

#include <algorithm>
#include <utility>

#include "platform/console/colour.h"
#include "platform/console/guards.h"
#include "platform/console/keys.h"
#include "platform/widgets/fields.h"
#include "platform/widgets/memo_wrap.h"

namespace quillor::platform {

namespace {

// A display line: a piece of one paragraph.
struct Line {
  int para = 0;
  int start = 0;
  int length = 0;
};

class Editor {
 public:
  Editor(std::string_view text, const MemoOptions& options);
  MemoResult run();

 private:
  // ---- Layout
  void relayout();
  int line_of_cursor() const;
  int line_count() const { return static_cast<int>(lines_.size()); }
  // The last cursor offset on display line `l`.
  int line_end(int l) const;
  void to_line(int l, int column);
  // ---- Drawing
  void show();
  // ---- Keys
  bool move_key(int key);
  bool edit_key(int key);
  void insert_text(std::string_view text);
  void type(unsigned char c);
  void split();
  void delete_char();
  void backspace();
  void delete_word();
  void delete_line();
  void insert_line();
  // ---- Ending
  bool unhandled(int key);  // true when the editor ends
  bool answer(int code, int key);
  int hook(MemoMode mode);
  std::string text() const;

  const MemoOptions& options_;
  std::string original_;
  // Holds at least one paragraph: splitting even an empty text gives one, and delete_line() keeps
  // the last. Lookups by para_ rely on it.
  std::vector<std::string> paras_;
  // Derived from paras_, and stale after a change there until relayout() runs.
  std::vector<Line> lines_;
  std::vector<int> first_line_;  // per paragraph
  int width_ = 1;
  int rows_ = 1;
  int cols_ = 1;
  int para_ = 0;
  int off_ = 0;
  int top_ = 0;
  int drawn_top_ = -1;  // the first line on screen; PgUp and PgDn move top_ first
  // The column vertical moves aim for; -1 when the cursor's own column counts.
  int want_col_ = -1;
  bool changed_ = false;
  bool redraw_ = true;
  MemoResult result_;
};

Editor::Editor(std::string_view text, const MemoOptions& options) : options_(options), original_(text) {
  // The window's edges are inclusive: top 5 and bottom 14 make 10 rows. An inverted window still
  // counts as one.
  rows_ = std::max(options.window.bottom - options.window.top + 1, 1);
  cols_ = std::max(options.window.right - options.window.left + 1, 1);
  width_ = options.line_length > 0 ? options.line_length : cols_;
  for (std::string_view p : memo_wrap::paragraphs(text)) paras_.emplace_back(p);
  relayout();
}

// Each paragraph yields at least one line, even when empty, so first_line_ points at a line of
// that same paragraph.
void Editor::relayout() {
  lines_.clear();
  first_line_.assign(paras_.size(), 0);
  for (std::size_t p = 0; p < paras_.size(); ++p) {
    first_line_[p] = static_cast<int>(lines_.size());
    for (const memo_wrap::Segment& s : memo_wrap::wrap(paras_[p], width_))
      lines_.push_back({static_cast<int>(p), s.start, s.length});
  }
  redraw_ = true;
}

// Walks down from the paragraph's first line while the next one starts at or before the cursor. An
// offset equal to a line's start thus belongs to that line, not to the one above.
int Editor::line_of_cursor() const {
  int l = first_line_[static_cast<std::size_t>(para_)];
  while (l + 1 < line_count() && lines_[static_cast<std::size_t>(l + 1)].para == para_ &&
         lines_[static_cast<std::size_t>(l + 1)].start <= off_)
    ++l;
  return l;
}

// "abcdef" wrapped at 3 has lines starting at 0 and 3; offset 3 shows on the second, so the first
// ends at 2. In "abc def" the second starts at 4, and offset 3, the dropped blank, still belongs
// to the first.
int Editor::line_end(int l) const {
  const Line& line = lines_[static_cast<std::size_t>(l)];
  bool last_of_para = l + 1 >= line_count() || lines_[static_cast<std::size_t>(l + 1)].para != line.para;
  if (last_of_para) return line.start + line.length;
  // A line cut inside a word ends before the next line's first byte.
  bool cut = lines_[static_cast<std::size_t>(l + 1)].start == line.start + line.length;
  return line.start + line.length - (cut ? 1 : 0);
}

// Clamps the line and the column, so callers may ask for a line before the first or a page past
// the last.
void Editor::to_line(int l, int column) {
  l = std::clamp(l, 0, line_count() - 1);
  const Line& line = lines_[static_cast<std::size_t>(l)];
  para_ = line.para;
  off_ = std::min(line.start + column, line_end(l));
}

void Editor::show() {
  const int line = line_of_cursor();
  if (line < top_) top_ = line;
  if (line >= top_ + rows_) top_ = line - rows_ + 1;
  if (redraw_ || top_ != drawn_top_) {
    con::HoldRedraw hold;
    const colour::Attr attr = colour::standard();
    for (int r = 0; r < rows_; ++r) {
      std::string text;
      int l = top_ + r;
      if (l < line_count()) {
        const Line& ln = lines_[static_cast<std::size_t>(l)];
        text = paras_[static_cast<std::size_t>(ln.para)].substr(static_cast<std::size_t>(ln.start),
                                                                static_cast<std::size_t>(ln.length));
      }
      // Blanks wipe what a longer line left behind; a line wider than the window is cut, as
      // nothing scrolls sideways.
      text.resize(static_cast<std::size_t>(cols_), ' ');
      con::say_attr(options_.window.top + r, options_.window.left, text, attr);
    }
    redraw_ = false;
    drawn_top_ = top_;
  }
  const int column = off_ - lines_[static_cast<std::size_t>(line)].start;
  con::set_cursor(options_.window.top + line - top_, options_.window.left + std::min(column, cols_ - 1));
}

// ---- Moves -------------------------------------------------------------------------

bool Editor::move_key(int key) {
  const int line = line_of_cursor();
  const int column = off_ - lines_[static_cast<std::size_t>(line)].start;
  // Vertical moves in a row keep their first column: from column 30 through a line of 10 bytes to
  // one of 40, the cursor returns to column 30. Other moves reset it through keep_want.
  const int want = want_col_ >= 0 ? want_col_ : column;
  const std::string& para = paras_[static_cast<std::size_t>(para_)];
  int keep_want = -1;
  switch (key) {
    case keys::kUp:
      to_line(line - 1, want);
      keep_want = want;
      break;
    case keys::kDown:
      to_line(line + 1, want);
      keep_want = want;
      break;
    case keys::kPgUp:
      // View and cursor move by the same count, so the cursor keeps its screen row until an end of
      // the text stops either.
      top_ = std::max(top_ - rows_, 0);
      to_line(line - rows_, want);
      keep_want = want;
      break;
    case keys::kPgDn:
      // The last line goes no higher than the bottom row: 25 lines in 10 rows limit top_ to 15.
      top_ = std::min(top_ + rows_, std::max(line_count() - rows_, 0));
      to_line(line + rows_, want);
      keep_want = want;
      break;
    case keys::kLeft:
      if (off_ > 0) --off_;
      else if (para_ > 0) off_ = static_cast<int>(paras_[static_cast<std::size_t>(--para_)].size());
      break;
    case keys::kRight:
      if (off_ < static_cast<int>(para.size())) ++off_;
      else if (para_ + 1 < static_cast<int>(paras_.size())) ++para_, off_ = 0;
      break;
    case keys::kHome: off_ = lines_[static_cast<std::size_t>(line)].start; break;
    case keys::kEnd: off_ = line_end(line); break;
    case keys::kCtrlHome: to_line(top_, 0); break;
    case keys::kCtrlPgUp:
      para_ = 0;
      off_ = 0;
      break;
    case keys::kCtrlPgDn:
      to_line(line_count() - 1, 0);
      off_ = line_end(line_count() - 1);
      break;
    // Skips blanks, then the word: in "one two", offset 4 goes to 3 and then 0. It stays inside
    // the paragraph.
    case keys::kCtrlLeft:
      while (off_ > 0 && para[static_cast<std::size_t>(off_ - 1)] == ' ') --off_;
      while (off_ > 0 && para[static_cast<std::size_t>(off_ - 1)] != ' ') --off_;
      break;
    case keys::kCtrlRight:
      while (off_ < static_cast<int>(para.size()) && para[static_cast<std::size_t>(off_)] != ' ') ++off_;
      while (off_ < static_cast<int>(para.size()) && para[static_cast<std::size_t>(off_)] == ' ') ++off_;
      break;
    default: return false;
  }
  want_col_ = keep_want;
  return true;
}

// ---- Changes -----------------------------------------------------------------------

void Editor::insert_text(std::string_view text) {
  paras_[static_cast<std::size_t>(para_)].insert(static_cast<std::size_t>(off_), text);
  off_ += static_cast<int>(text.size());
}

// Overwriting replaces bytes only inside the paragraph; at its end the byte is added, so the
// paragraph break survives.
void Editor::type(unsigned char c) {
  std::string& para = paras_[static_cast<std::size_t>(para_)];
  if (!con::settings().insert && off_ < static_cast<int>(para.size())) {
    para[static_cast<std::size_t>(off_++)] = static_cast<char>(c);
  } else {
    para.insert(para.begin() + off_++, static_cast<char>(c));
  }
}

void Editor::split() {
  std::string& para = paras_[static_cast<std::size_t>(para_)];
  std::string rest = para.substr(static_cast<std::size_t>(off_));
  para.erase(static_cast<std::size_t>(off_));
  // The insertion may move the vector's storage, so `para` must not be used after it.
  paras_.insert(paras_.begin() + para_ + 1, std::move(rest));
  ++para_;
  off_ = 0;
}

// At a paragraph's end the break itself is deleted and the next paragraph joins; at the end of the
// text nothing happens.
void Editor::delete_char() {
  std::string& para = paras_[static_cast<std::size_t>(para_)];
  if (off_ < static_cast<int>(para.size())) {
    para.erase(static_cast<std::size_t>(off_), 1);
  } else if (para_ + 1 < static_cast<int>(paras_.size())) {
    para += paras_[static_cast<std::size_t>(para_ + 1)];
    paras_.erase(paras_.begin() + para_ + 1);
  }
}

void Editor::backspace() {
  if (off_ == 0 && para_ == 0) return;
  if (off_ > 0) {
    --off_;
  } else {
    --para_;
    off_ = static_cast<int>(paras_[static_cast<std::size_t>(para_)].size());
  }
  delete_char();
}

void Editor::delete_word() {
  std::string& para = paras_[static_cast<std::size_t>(para_)];
  int end = off_;
  while (end < static_cast<int>(para.size()) && para[static_cast<std::size_t>(end)] != ' ') ++end;
  while (end < static_cast<int>(para.size()) && para[static_cast<std::size_t>(end)] == ' ') ++end;
  if (end > off_) para.erase(static_cast<std::size_t>(off_), static_cast<std::size_t>(end - off_));
  else delete_char();  // at the end of a paragraph: the next one joins
}

// Removes one display line, not the whole paragraph. A paragraph emptied this way stays as an
// empty line; the next call there removes it, unless it is the only one.
void Editor::delete_line() {
  const int l = line_of_cursor();
  const Line line = lines_[static_cast<std::size_t>(l)];
  std::string& para = paras_[static_cast<std::size_t>(para_)];
  if (para.empty()) {
    if (paras_.size() > 1) {
      paras_.erase(paras_.begin() + para_);
      para_ = std::min(para_, static_cast<int>(paras_.size()) - 1);
    }
    off_ = 0;
    return;
  }
  // The line's bytes and the blank dropped after it.
  int end = std::min(line.start + line.length + 1, static_cast<int>(para.size()));
  // After a word cut at the width no blank was dropped, so one byte more would take the next
  // line's first letter.
  if (l + 1 < line_count() && lines_[static_cast<std::size_t>(l + 1)].para == para_)
    end = lines_[static_cast<std::size_t>(l + 1)].start;
  para.erase(static_cast<std::size_t>(line.start), static_cast<std::size_t>(end - line.start));
  off_ = line.start;
}

// On the line "two" of "one two" the paragraphs become "one ", "" and "two". On a paragraph's
// first line one split is enough. Both ways, stepping back lands on the empty paragraph.
void Editor::insert_line() {
  const Line line = lines_[static_cast<std::size_t>(line_of_cursor())];
  off_ = line.start;
  split();                      // the cursor's line moves down
  if (line.start > 0) split();  // inside a paragraph: an empty line between the two parts
  --para_;
  off_ = 0;
}

bool Editor::edit_key(int key) {
  if (!options_.edit) return false;
  switch (key) {
    case keys::kEnter:
      if (con::settings().insert) {
        split();
      } else {
        // When overwriting, Enter goes to the next display line and leaves the text and changed_
        // alone.
        int l = line_of_cursor();
        if (l + 1 >= line_count()) {
          // On the last line a new one is added, as in insert mode.
          para_ = static_cast<int>(paras_.size()) - 1;
          off_ = static_cast<int>(paras_.back().size());
          split();
          break;
        }
        to_line(l + 1, 0);
        return true;  // moving only
      }
      break;
    case keys::kBackspace: backspace(); break;
    case keys::kDel: delete_char(); break;
    case keys::kTab: {
      int column = off_ - lines_[static_cast<std::size_t>(line_of_cursor())].start;
      int size = std::max(options_.tab_size, 1);
      // Fills up to the next stop: at column 5 with size 4, 4 - 1 = 3 blanks lead to column 8.
      // They are inserted even when overwriting.
      insert_text(std::string(static_cast<std::size_t>(size - column % size), ' '));
      break;
    }
    case keys::ctrl('t'): delete_word(); break;
    case keys::ctrl('y'): delete_line(); break;
    case keys::ctrl('n'): insert_line(); break;
    default:
      if (key < 32 || key > 255) return false;
      type(static_cast<unsigned char>(key));
  }
  changed_ = true;
  relayout();
  return true;
}

// ---- The callback and the end ---------------------------------------------------------

std::string Editor::text() const {
  std::string out;
  for (std::size_t p = 0; p < paras_.size(); ++p) {
    if (p > 0) out += "\r\n";
    out += paras_[p];
  }
  return out;
}

int Editor::hook(MemoMode mode) {
  if (!options_.hook) return kMemoDefault;
  const int line = line_of_cursor();
  return options_.hook(mode, line + 1, off_ - lines_[static_cast<std::size_t>(line)].start + 1);
}

// Acts on an answer; true when the editor ends.
bool Editor::answer(int code, int key) {
  if (code == kMemoSave || code == kMemoAbandon) {
    // View mode never reports a save, so run() returns the original text.
    result_.saved = code == kMemoSave && options_.edit;
    result_.last_key = key;
    return true;
  }
  return false;
}

// The callback is asked first; only its default answer lets Ctrl+W save and Escape abandon.
bool Editor::unhandled(int key) {
  int code = hook(changed_ ? MemoMode::kKeyChanged : MemoMode::kKeyUnchanged);
  if (code == kMemoIgnore) return false;
  if (code == kMemoDefault) {
    if (key == keys::kCtrlEnd) code = kMemoSave;  // Ctrl+W
    else if (key == keys::kEsc) code = kMemoAbandon;
  }
  return answer(code, key);
}

MemoResult Editor::run() {
  show();
  bool done = answer(hook(MemoMode::kStart), 0);
  while (!done) {
    show();
    int key = con::wait_key(0);
    if (key == 0) {  // no keyboard at all
      answer(kMemoAbandon, keys::kEsc);
      break;
    }
    // Hot keys come first, so a handler on a move or edit key takes it from the editor.
    if (con::run_hot_key(key, options_.proc, options_.line, "")) {
      redraw_ = true;  // a handler's own screen may have covered the window
    } else if (key == keys::kIns) {
      flip_insert();
    } else if (move_key(key)) {
      // The column wanted by Up and Down is kept by move_key.
    } else if (edit_key(key)) {
      want_col_ = -1;
    } else if (unhandled(key)) {
      break;
    }
    // While typed-ahead keys wait, the idle callback is held back until they are handled.
    if (!con::has_typeahead()) {
      show();
      done = answer(hook(MemoMode::kIdle), key);
    }
  }
  result_.text = result_.saved ? text() : original_;
  return result_;
}

}  // namespace

MemoResult memo_edit(std::string_view text, const MemoOptions& options) { return Editor(text, options).run(); }

}  // namespace quillor::platform
