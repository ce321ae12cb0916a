// The console backend for people: the 25 x 80 grid shown through ncursesw
// in a UTF-8 terminal, keys read as raw bytes and decoded by KeyDecoder.
//
// What the terminal can do (colour count, bold for bright colours) is
// worked out once at start-up and passed around as a TerminalCaps value;
// the mapping from a cell to what the terminal draws is a pure function of
// the cell and the caps, so that it can be tested without a terminal.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/console/colour.h"
#include "platform/console/console.h"

namespace quillor::platform {

struct TerminalCaps {
  int colours = 8;  // 0 or 2: no colour at all
  int colour_pairs = 64;
  bool bright_as_bold = true;  // fewer than 16 colours: bright foregrounds are bold
  // The terminal takes colours as RGB values (0xRRGGBB), not as palette
  // numbers (TERM=xterm-direct): the PC palette is sent as its RGB values.
  bool direct_colour = false;
  bool has_colour() const { return colours >= 8 && colour_pairs >= 64; }
};

// What one attribute byte becomes on the terminal. Colours are curses
// colour numbers (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta,
// 6 cyan, 7 white, +8 bright), or RGB values on a direct-colour terminal;
// pair is the colour pair that holds them.
struct CellStyle {
  int fg = 7;
  int bg = 0;
  int pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool operator==(const CellStyle&) const = default;
};

// The curses colour of a PC colour number 0-15.
int curses_colour(int pc_colour);
// The RGB value (0xRRGGBB) of a PC colour number 0-15 in the VGA text
// palette, as sent to a direct-colour terminal.
int rgb_colour(int pc_colour);
CellStyle style_of(colour::Attr attr, const TerminalCaps& caps);
// Colour pairs used for `caps`, as (pair, fg, bg); pair 0 may be among
// them (its colours are the terminal's own and cannot be set).
std::vector<CellStyle> colour_pairs(const TerminalCaps& caps);

// Columns [first, last] of a row that changed between two presents. Runs
// closer than a few cells are merged: one longer write is cheaper than
// two cursor moves.
std::vector<std::pair<int, int>> changed_runs(const con::Cell* before, const con::Cell* after, int count);

// Whether a terminal of this size can show the whole grid; a smaller one
// shows a one-line request to enlarge it instead.
bool fits(int lines, int columns);

// The caps of a terminal with this many colours and colour pairs, taking
// RGB values or not.
TerminalCaps caps_for(int colours, int colour_pairs, bool direct_colour = false);

class Terminal : public con::Backend {
 public:
  // Puts the terminal in full-screen raw mode and installs the handlers
  // that give it back on every way out, and for as long as the process is
  // stopped (SIGTSTP): the first present or key read after SIGCONT takes it
  // again and repaints it whole. Throws std::runtime_error (with a French
  // message) when there is no usable terminal.
  Terminal();
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void present(const std::vector<con::Cell>& cells, int cursor_row, int cursor_col, con::CursorShape shape) override;
  int read_key(double seconds) override;
  void tone(double frequency, double ticks) override;
  void pause(double seconds) override;

  const TerminalCaps& caps() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Gives the terminal back (endwin) if a Terminal holds it; safe to call
// more than once and from a fatal-signal handler.
void restore_terminal();

}  // namespace quillor::platform
