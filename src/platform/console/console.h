// The 25 x 80 text console: a grid of cells (a code page 437 byte and a
// colour attribute each) that every drawing operation writes to, the
// cursor, the keyboard with its hot-key registry, and the console
// settings. A backend (headless for tests, ncursesw for people) shows the
// grid and delivers keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/colour.h"

namespace quillor::con {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr int kLastRow = kRows - 1;
inline constexpr int kLastCol = kCols - 1;

// Where the cell at (row, col), a place on the screen, sits in a grid held
// row after row.
constexpr std::size_t cell_index(int row, int col) { return static_cast<std::size_t>(row * kCols + col); }

struct Cell {
  unsigned char ch = ' ';
  colour::Attr attr = 0x07;
  bool operator==(const Cell&) const = default;
};

struct Rect {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// Cells under a rectangle, as saved and given back by save()/restore().
struct Saved {
  Rect rect;
  std::vector<Cell> cells;
};

enum class CursorShape { kNone = 0, kUnderline = 1, kHalf = 2, kBlock = 3 };

// Console settings the program reads and changes.
struct Settings {
  bool wrap = false;
  bool bell = false;
  bool break_key = true;  // Alt-C stops the program
  bool confirm = false;   // a full field is left only by Enter or a move key
  bool insert = false;
  bool scoreboard = true;
  bool colour_display = true;
};

// ---- Drawing (clipped at the screen edge) ---------------------------------

// Text in the current standard colour; the cursor ends after the text.
void say(int row, int col, std::string_view text);
// Text in the standard (first) colour of `colours` ("" = current standard).
void say(int row, int col, std::string_view text, std::string_view colours);
void say_attr(int row, int col, std::string_view text, colour::Attr attr);
// Blanks in the current standard colour.
void clear(const Rect& r);
void clear_screen();
// The colour the whole screen was last cleared in: its background, which a
// terminal larger than the grid shows around it.
colour::Attr screen_colour();
// Frame from an eight-character frame string (corners and edges clockwise
// from the top-left); a ninth character fills the inside.
void box(const Rect& r, std::string_view frame);
Saved save(const Rect& r);
void restore(const Saved& saved);
// New attribute, characters kept (the drop shadow).
void set_attr(const Rect& r, colour::Attr attr);
Cell cell(int row, int col);
// The characters of one row (CP437), for tests and the screen printout.
std::string row_text(int row);

// ---- Cursor ----------------------------------------------------------------
void set_cursor(int row, int col);
int cursor_row();
int cursor_col();
// Returns the previous shape. kNone hides the cursor.
CursorShape set_cursor_shape(CursorShape shape);
CursorShape cursor_shape();

// ---- Redraw ----------------------------------------------------------------
// hold() defers showing the screen until the matching release(); holds nest.
void hold();
void release();
// Shows the grid now unless output is held.
void flush();
// How many holds are in force. The error handler lifts them while its
// dialog is up (an error may strike in the middle of a held redraw), then
// puts them back for an operation that goes on.
int hold_depth();
void set_hold_depth(int depth);

// ---- Keyboard ----------------------------------------------------------------
// Waits for a key; seconds = 0 waits forever, a time-out returns 0.
int wait_key(double seconds = 0);
// A key when one is ready, otherwise 0; never waits.
int poll_key();
// The last key returned by wait_key or poll_key.
int last_key();
void set_last_key(int key);
// Typed-ahead keys, read before the real keyboard. keyboard() replaces
// the buffer, push_key() appends to it.
void keyboard(const std::vector<int>& keys);
void push_key(int key);
void clear_typeahead();
bool has_typeahead();

// ---- Hot-key registry --------------------------------------------------------
// A handler gets the waiting operation's name, a line number and the name
// of the variable being edited ("" when none).
using HotKeyHandler = std::function<void(const std::string& proc, int line, const std::string& var)>;
void set_hot_key(int key, HotKeyHandler handler);
HotKeyHandler hot_key(int key);  // empty when none
void remove_hot_key(int key);
// Runs the handler of `key` when there is one; true when it ran.
bool run_hot_key(int key, const std::string& proc, int line, const std::string& var);

// ---- Settings, sound, pauses -------------------------------------------------
Settings& settings();
// Frequency in hertz, duration in clock ticks of 1/18.2 s.
void tone(double frequency, double ticks);
void pause(double seconds);

// ---- Backend -------------------------------------------------------------------
class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the grid and the cursor.
  virtual void present(const std::vector<Cell>& cells, int cursor_row, int cursor_col, CursorShape shape) = 0;
  // A key, or 0 when none came: seconds < 0 polls, 0 waits forever.
  virtual int read_key(double seconds) = 0;
  virtual void tone(double frequency, double ticks) = 0;
  virtual void pause(double seconds) = 0;
};
// The backend in use; the console owns nothing, the caller keeps it alive.
// Without one, the console draws into the grid and reads no key.
void set_backend(Backend* backend);
Backend* backend();

// Back to a blank screen, default colours, cursor, settings, empty
// type-ahead and hot-key registry. For start-up and tests.
void reset();

}  // namespace quillor::con
