// The memo editor: a text shown or edited in a window, wrapped at a line
// length, with a callback that sees the keys the editor leaves alone. And
// the same word wrap for printing and exporting: line count and lines.
//
// A text is CP437 with CR LF ending each paragraph but the last. Lines are
// cut at the last blank that fits (that blank is dropped); a word longer
// than the line is cut at the line length.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"

namespace quillor::platform {

enum class MemoMode : int {
  kIdle = 0,          // a key was handled and no typed-ahead key waits
  kKeyUnchanged = 1,  // a key the editor does not handle, the text unchanged so far
  kKeyChanged = 2,    // the same, the text changed
  kStart = 3,         // once, before the first key
};

// Answers of the callback.
inline constexpr int kMemoDefault = 0;   // the editor's own handling
inline constexpr int kMemoSave = 23;     // save and end
inline constexpr int kMemoAbandon = 27;  // abandon and end
inline constexpr int kMemoIgnore = 32;   // drop the key

// Called with the mode, the cursor's text line (1-based) and column
// (1-based); the key is con::last_key().
using MemoHook = std::function<int(MemoMode mode, int line, int column)>;

struct MemoOptions {
  con::Rect window{};
  int line_length = 0;  // 0: the window's width
  bool edit = true;     // false: view mode (moves only)
  MemoHook hook{};
  std::string proc{};  // operation name given to hot-key handlers
  int line = 0;
  int tab_size = 4;  // Tab inserts blanks up to the next multiple
};

struct MemoResult {
  std::string text{};  // the edited text when saved, else the text given
  bool saved = false;
  int last_key = 0;  // the key that ended the editor
};

// Shows or edits `text` in the window (current standard colour) until
// Ctrl+W (save), Escape (abandon) or a callback answer ends it. Keys with a
// hot-key handler run it; Ins without one flips the insert mode.
MemoResult memo_edit(std::string_view text, const MemoOptions& options);

// Draws the first lines of `text` in the window and returns at once.
void memo_show(std::string_view text, const con::Rect& window, int line_length);

// Lines of `text` at `width`: "" has none, "a\r\n" has two.
int memo_line_count(std::string_view text, int width);
// Line `line` (1-based), padded with blanks to `width`; blanks past the end.
std::string memo_line(std::string_view text, int width, int line);
// Every line, padded to `width` (one pass; print loops use this).
std::vector<std::string> memo_lines(std::string_view text, int width);

}  // namespace quillor::platform
