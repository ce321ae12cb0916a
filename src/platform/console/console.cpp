#include "platform/console/console.h"

#include <algorithm>
#include <deque>
#include <map>
#include <stdexcept>

#include "platform/base/state.h"

namespace quillor::con {

namespace {

struct ConsoleState {
  std::vector<Cell> cells = std::vector<Cell>(kRows * kCols);
  int cursor_row = 0;
  int cursor_col = 0;
  CursorShape shape = CursorShape::kUnderline;
  int hold_depth = 0;
  int last_key = 0;
  std::deque<int> typeahead;
  std::map<int, HotKeyHandler> hot_keys;
  Settings settings;
  colour::Attr screen_colour = Cell{}.attr;
  Backend* backend = nullptr;
};

ConsoleState& state() { return platform::module_state<ConsoleState>(reset); }

bool on_screen(int row, int col) { return row >= 0 && row < kRows && col >= 0 && col < kCols; }

Cell& at(int row, int col) { return state().cells[cell_index(row, col)]; }

void put(int row, int col, unsigned char ch, colour::Attr attr) {
  if (on_screen(row, col)) at(row, col) = Cell{ch, attr};
}

// A rectangle wholly off the screen comes back with its ends crossed, such as top 30 and bottom
// 24, so the loops over it run zero times.
Rect clipped(const Rect& r) {
  return Rect{std::max(r.top, 0), std::max(r.left, 0), std::min(r.bottom, kLastRow), std::min(r.right, kLastCol)};
}

void fill(const Rect& r, unsigned char ch, colour::Attr attr) {
  Rect c = clipped(r);
  for (int row = c.top; row <= c.bottom; ++row)
    for (int col = c.left; col <= c.right; ++col) at(row, col) = Cell{ch, attr};
}

}  // namespace

void say_attr(int row, int col, std::string_view text, colour::Attr attr) {
  for (std::size_t i = 0; i < text.size(); ++i)
    put(row, col + static_cast<int>(i), static_cast<unsigned char>(text[i]), attr);
  // Clipped characters count too: four characters said at column 78 draw two and leave the cursor
  // at column 82.
  set_cursor(row, col + static_cast<int>(text.size()));
}

void say(int row, int col, std::string_view text) { say_attr(row, col, text, colour::standard()); }

void say(int row, int col, std::string_view text, std::string_view colours) {
  say_attr(row, col, text, colour::parse_list(colours, colour::current())[colour::kStandard]);
}

void clear(const Rect& r) { fill(r, ' ', colour::standard()); }

void clear_screen() {
  clear(Rect{0, 0, kLastRow, kLastCol});
  state().screen_colour = colour::standard();
  set_cursor(0, 0);
}

colour::Attr screen_colour() { return state().screen_colour; }

void box(const Rect& r, std::string_view frame) {
  if (frame.size() < 8) return;
  auto ch = [&](std::size_t i) { return static_cast<unsigned char>(frame[i]); };
  colour::Attr a = colour::standard();
  if (frame.size() > 8) fill(Rect{r.top + 1, r.left + 1, r.bottom - 1, r.right - 1}, ch(8), a);
  for (int col = r.left + 1; col < r.right; ++col) {
    put(r.top, col, ch(1), a);
    put(r.bottom, col, ch(5), a);
  }
  for (int row = r.top + 1; row < r.bottom; ++row) {
    put(row, r.right, ch(3), a);
    put(row, r.left, ch(7), a);
  }
  put(r.top, r.left, ch(0), a);
  put(r.top, r.right, ch(2), a);
  put(r.bottom, r.right, ch(4), a);
  put(r.bottom, r.left, ch(6), a);
}

Saved save(const Rect& r) {
  // The clipped rectangle is what gets stored, so restore() can write through at() unchecked and
  // walk the cells in the same row by row order.
  Saved s{clipped(r), {}};
  for (int row = s.rect.top; row <= s.rect.bottom; ++row)
    for (int col = s.rect.left; col <= s.rect.right; ++col) s.cells.push_back(at(row, col));
  return s;
}

void restore(const Saved& saved) {
  std::size_t i = 0;
  for (int row = saved.rect.top; row <= saved.rect.bottom; ++row)
    for (int col = saved.rect.left; col <= saved.rect.right && i < saved.cells.size(); ++col)
      at(row, col) = saved.cells[i++];
}

void set_attr(const Rect& r, colour::Attr attr) {
  Rect c = clipped(r);
  for (int row = c.top; row <= c.bottom; ++row)
    for (int col = c.left; col <= c.right; ++col) at(row, col).attr = attr;
}

Cell cell(int row, int col) { return on_screen(row, col) ? at(row, col) : Cell{}; }

std::string row_text(int row) {
  std::string s;
  if (row < 0 || row >= kRows) return s;
  for (int col = 0; col < kCols; ++col) s += static_cast<char>(at(row, col).ch);
  return s;
}

void set_cursor(int row, int col) {
  state().cursor_row = row;
  state().cursor_col = col;
}
int cursor_row() { return state().cursor_row; }
int cursor_col() { return state().cursor_col; }

CursorShape set_cursor_shape(CursorShape shape) {
  CursorShape old = state().shape;
  state().shape = shape;
  return old;
}
CursorShape cursor_shape() { return state().shape; }

void hold() { ++state().hold_depth; }

void release() {
  if (state().hold_depth > 0) --state().hold_depth;
  // Shows the screen only when the outermost hold ends: after two holds, the first release leaves
  // depth 1 and flush() does nothing.
  flush();
}

int hold_depth() { return state().hold_depth; }
void set_hold_depth(int depth) { state().hold_depth = depth < 0 ? 0 : depth; }

void flush() {
  ConsoleState& s = state();
  if (s.hold_depth == 0 && s.backend) s.backend->present(s.cells, s.cursor_row, s.cursor_col, s.shape);
}

namespace {
int next_key(double seconds) {
  ConsoleState& s = state();
  int key = 0;
  if (!s.typeahead.empty()) {
    key = s.typeahead.front();
    s.typeahead.pop_front();
  } else if (s.backend) {
    // The current screen has to be up before the program waits for a key. Keys from the type-ahead
    // skip this, so they cause no redraw here.
    flush();
    key = s.backend->read_key(seconds);
  }
  if (key != 0) s.last_key = key;  // a poll that finds nothing keeps the last key
  return key;
}
}  // namespace

int wait_key(double seconds) { return next_key(seconds); }

int poll_key() {
  if (state().typeahead.empty() && !state().backend) return 0;
  return next_key(-1);
}

int last_key() { return state().last_key; }
void set_last_key(int key) { state().last_key = key; }

void keyboard(const std::vector<int>& keys) { state().typeahead.assign(keys.begin(), keys.end()); }
void push_key(int key) { state().typeahead.push_back(key); }
void clear_typeahead() { state().typeahead.clear(); }
bool has_typeahead() { return !state().typeahead.empty(); }

void set_hot_key(int key, HotKeyHandler handler) {
  // An empty handler removes the key, so the registry holds only handlers that can be called, and
  // an empty result from hot_key() means none.
  if (handler) state().hot_keys[key] = std::move(handler);
  else state().hot_keys.erase(key);
}

HotKeyHandler hot_key(int key) {
  auto it = state().hot_keys.find(key);
  return it == state().hot_keys.end() ? HotKeyHandler{} : it->second;
}

void remove_hot_key(int key) { state().hot_keys.erase(key); }

bool run_hot_key(int key, const std::string& proc, int line, const std::string& var) {
  // A copy: the handler may replace or remove its own registration.
  HotKeyHandler handler = hot_key(key);
  if (!handler) return false;
  handler(proc, line, var);
  return true;
}

Settings& settings() { return state().settings; }

void tone(double frequency, double ticks) {
  if (state().backend) state().backend->tone(frequency, ticks);
}

void pause(double seconds) {
  flush();
  if (state().backend) state().backend->pause(seconds);
}

void set_backend(Backend* backend) { state().backend = backend; }
Backend* backend() { return state().backend; }

void reset() {
  // The backend survives a reset: a fresh ConsoleState has a null one, and the console would then
  // show nothing and read no keys. Holds and the last key are dropped.
  Backend* keep = state().backend;
  state() = ConsoleState{};
  state().backend = keep;
  // Colours live in a state of their own, which the assignment above does not touch.
  colour::reset();
}

}  // namespace quillor::con
