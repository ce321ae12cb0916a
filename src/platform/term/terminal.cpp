#include "platform/term/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/base/cp437.h"
#include "platform/console/keydecode.h"
#include "platform/term/terminal_kind.h"

// After our own headers: curses defines function-like macros (clear, move,
// erase) that would otherwise rewrite the console's names.
#define NCURSES_NOMACROS
#include <curses.h>

namespace quillor::platform {

using namespace quillor::literals;

// ---- Cell styles (pure) -------------------------------------------------------

int curses_colour(int pc_colour) {
  static constexpr int kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                         COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return kPcToCurses[pc_colour & 7] + ((pc_colour & 8) ? 8 : 0);
}

int rgb_colour(int pc_colour) {
  // Black, blue, green, cyan, red, magenta, brown, light grey, then the
  // bright eight.
  static constexpr int kVgaPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                          0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                          0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  // Values below 256 are palette numbers on some direct-colour terminals
  // (xterm-direct keeps the first 8 so, xterm-direct256 all 256): black and
  // blue, the two PC colours below 256, take the smallest step of green,
  // which no eye sees, so that they are RGB values everywhere.
  constexpr int kLeastGreen = 0x000100;
  const int rgb = kVgaPalette[pc_colour & 15];
  return rgb < 256 ? rgb | kLeastGreen : rgb;
}

TerminalCaps caps_for(int colours, int colour_pairs, bool direct_colour) {
  TerminalCaps caps;
  caps.colours = colours;
  caps.colour_pairs = colour_pairs;
  caps.bright_as_bold = !(colours >= 16 && colour_pairs > 16 * 8);
  caps.direct_colour = direct_colour && !caps.bright_as_bold;
  return caps;
}

bool fits(int lines, int columns) { return lines >= con::kRows && columns >= con::kCols; }

namespace {

// Foreground colours in use: 16 when bright colours are colours of their own.
int foreground_count(const TerminalCaps& caps) {
  return (!caps.bright_as_bold && caps.colours >= 16 && caps.colour_pairs > 16 * 8) ? 16 : 8;
}

// Pair of a foreground index and a background. With exactly as many pairs
// as combinations, pair 0 (which keeps the terminal's own colours) has to
// serve one of them: the numbering puts white on black there.
int pair_number(int fg_index, int bg, int fg_count, int pairs) {
  if (pairs > fg_count * 8) return 1 + bg * fg_count + fg_index;
  return bg * fg_count + (fg_count - 1 - fg_index);
}

// What the terminal is sent for a PC colour.
int terminal_colour(int pc_colour, const TerminalCaps& caps) {
  return caps.direct_colour ? rgb_colour(pc_colour) : curses_colour(pc_colour);
}

// How light a PC colour looks, to choose reverse video without colours.
int lightness(int pc_colour) {
  static constexpr int kRank[8] = {0, 1, 4, 5, 2, 3, 6, 7};  // N B G BG R RB GR W
  return kRank[pc_colour & 7];
}

}  // namespace

CellStyle style_of(colour::Attr attr, const TerminalCaps& caps) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  CellStyle s;
  s.blink = (attr & 0x80) != 0;
  if (!caps.has_colour()) {
    s.fg = COLOR_WHITE;
    s.bg = COLOR_BLACK;
    s.reverse = lightness(bg) > lightness(fg);
    s.bold = (fg & 8) != 0;
    // Blue on black is underlined, as the PC's monochrome adapter showed it.
    s.underline = (fg & 7) == 1 && bg == 0;
    return s;
  }
  const int count = foreground_count(caps);
  const int fg_index = count == 16 ? fg : (fg & 7);
  s.fg = terminal_colour(fg_index, caps);
  s.bg = terminal_colour(bg, caps);
  s.bold = count == 8 && (fg & 8) != 0;
  s.pair = pair_number(fg_index, bg, count, caps.colour_pairs);
  return s;
}

std::vector<CellStyle> colour_pairs(const TerminalCaps& caps) {
  std::vector<CellStyle> out;
  if (!caps.has_colour()) return out;
  const int count = foreground_count(caps);
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < count; ++fg) {
      CellStyle s;
      s.fg = terminal_colour(fg, caps);
      s.bg = terminal_colour(bg, caps);
      s.pair = pair_number(fg, bg, count, caps.colour_pairs);
      out.push_back(s);
    }
  return out;
}

std::vector<std::pair<int, int>> changed_runs(const con::Cell* before, const con::Cell* after, int count) {
  constexpr int kMergeGap = 4;
  std::vector<std::pair<int, int>> runs;
  for (int col = 0; col < count; ++col) {
    if (before && before[col] == after[col]) continue;
    if (!runs.empty() && col - runs.back().second <= kMergeGap) runs.back().second = col;
    else runs.emplace_back(col, col);
  }
  return runs;
}

// ---- Process-wide terminal state -----------------------------------------------

namespace {

// Every signal whose default action ends the process: the terminal is
// given back first, then the signal ends the process as it would have.
// SIGPIPE is ignored instead, so that a write to a printer pipe whose
// reader went away fails (EPIPE) and is put to the user.
constexpr int kEndingSignals[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGTERM,   SIGINT,
                                  SIGHUP,  SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF,
                                  SIGXCPU, SIGXFSZ, SIGSYS,  SIGTRAP, SIGIO,   SIGPWR,    SIGSTKFLT};

// What the signal handlers and restore_terminal() reach: one terminal at most.
struct TerminalGlobals {
  std::atomic<bool> active{false};
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t continued = 0;  // taken back after a stop
  int wake_read = -1;
  int wake_write = -1;
  struct sigaction saved[NSIG] {};  // by signal number, for the signals taken over
  bool atexit_done = false;
};

TerminalGlobals& globals() {
  static TerminalGlobals g;
  return g;
}

// The ending signals, the real-time ones included (their default ends the
// process too).
template <class Each>
void for_each_ending_signal(Each each) {
  for (int sig : kEndingSignals) each(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) each(sig);
}

// Wakes a wait for keys (from a signal handler).
void wake_up() {
  const int fd = globals().wake_write;
  if (fd < 0) return;
  char byte = 'w';
  [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
}

// From a handler, whose mask holds `sig` back: the signal's own default
// action, now (the end of the process, or a stop until SIGCONT).
void take_default_action(int sig) {
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  sigemptyset(&by_default.sa_mask);
  sigaction(sig, &by_default, nullptr);
  std::raise(sig);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, sig);
  pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
  pthread_sigmask(SIG_BLOCK, &just, nullptr);
}

// Every catchable signal is blocked while the handler runs (its mask): a
// storm of them waits behind the first instead of ending the process half
// way through the restore.
extern "C" void on_fatal_signal(int sig) {
  restore_terminal();
  take_default_action(sig);
}

// Ctrl-Z from a shell's job control, or a kill -TSTP: the terminal is given
// back as on the way out and the process stops; once it goes on, the next
// look at the keyboard or the screen takes the terminal again and repaints
// it whole (the shell has written over it meanwhile).
extern "C" void on_stop_signal(int sig) {
  const int saved_errno = errno;
  TerminalGlobals& g = globals();
  const bool held = g.active.exchange(false);
  if (held) endwin();
  struct sigaction own {};
  sigaction(sig, nullptr, &own);
  take_default_action(sig);
  sigaction(sig, &own, nullptr);
  if (held) {
    g.continued = 1;
    wake_up();
  }
  errno = saved_errno;
}

extern "C" void on_resize_signal(int) {
  const int saved_errno = errno;
  globals().resized = 1;
  wake_up();
  errno = saved_errno;
}

extern "C" void restore_at_exit() { restore_terminal(); }

void install_handlers() {
  TerminalGlobals& g = globals();
  struct sigaction fatal {};
  fatal.sa_handler = on_fatal_signal;
  sigfillset(&fatal.sa_mask);
  for_each_ending_signal([&](int sig) { sigaction(sig, &fatal, &g.saved[sig]); });
  struct sigaction stop {};
  stop.sa_handler = on_stop_signal;
  sigfillset(&stop.sa_mask);
  stop.sa_flags = SA_RESTART;
  // A stop ignored by whoever started the program stays ignored.
  sigaction(SIGTSTP, nullptr, &g.saved[SIGTSTP]);
  if (g.saved[SIGTSTP].sa_handler != SIG_IGN) sigaction(SIGTSTP, &stop, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &g.saved[SIGPIPE]);
  struct sigaction winch {};
  winch.sa_handler = on_resize_signal;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &winch, &g.saved[SIGWINCH]);
}

void remove_handlers() {
  TerminalGlobals& g = globals();
  for_each_ending_signal([&](int sig) { sigaction(sig, &g.saved[sig], nullptr); });
  for (int sig : {SIGTSTP, SIGPIPE, SIGWINCH}) sigaction(sig, &g.saved[sig], nullptr);
}

void open_wake_pipe() {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("Impossible de préparer le terminal (pipe).");
  for (int fd : fds) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  globals().wake_read = fds[0];
  globals().wake_write = fds[1];
}

void close_wake_pipe() {
  TerminalGlobals& g = globals();
  for (int* fd : {&g.wake_read, &g.wake_write})
    if (*fd >= 0) {
      ::close(*fd);
      *fd = -1;
    }
}

// Wide characters need a UTF-8 character type; the rest of the locale
// (numbers, messages) stays "C".
void use_utf8_locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Whether the terminal's description says its colours are RGB values:
// the RGB capability, which may be a flag, a number or a string.
bool takes_rgb() { return tigetflag("RGB") > 0 || tigetnum("RGB") > 0 || has_string_capability("RGB"); }

double seconds_now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Signals are held back meanwhile, wherever it is called from: one coming
// during an ordinary end would otherwise find the terminal half given back
// and nothing left to give.
void restore_terminal() {
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  if (globals().active.exchange(false)) endwin();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// ---- The backend ----------------------------------------------------------------

struct Terminal::Impl {
  SCREEN* screen = nullptr;
  TerminalCaps caps;
  KeyDecoder decoder;
  std::vector<con::Cell> wanted = std::vector<con::Cell>(con::kRows * con::kCols);
  std::vector<con::Cell> shown;  // empty: the terminal shows nothing known
  int cursor_row = 0;
  int cursor_col = 0;
  con::CursorShape shape = con::CursorShape::kNone;
  bool too_small = false;
  // Where the grid's top left cell is: a larger terminal shows it centred.
  int top = 0;
  int left = 0;
  // The colour of the blank surround, the screen's background when drawn.
  colour::Attr surround = con::Cell{}.attr;

  void start_colours();
  cchar_t styled(unsigned char ch, colour::Attr attr) const;
  void write_run(int row, int first, int last);
  void draw_surround(int lines, int columns);
  void draw_grid();
  void draw_too_small(int columns);
  void place_cursor();
  void relayout();
  void take_signals();
  void wait_for_input(double seconds);
};

void Terminal::Impl::start_colours() {
  if (!has_colors() || start_color() == ERR) {
    caps = caps_for(0, 0);
    return;
  }
  caps = caps_for(COLORS, COLOR_PAIRS, takes_rgb());
  // The extended call: RGB values do not fit the short colours of init_pair.
  for (const CellStyle& p : colour_pairs(caps))
    if (p.pair > 0) init_extended_pair(p.pair, p.fg, p.bg);
}

cchar_t Terminal::Impl::styled(unsigned char ch, colour::Attr attr) const {
  CellStyle s = style_of(attr, caps);
  attr_t a = A_NORMAL;
  if (s.bold) a |= A_BOLD;
  if (s.blink) a |= A_BLINK;
  if (s.reverse) a |= A_REVERSE;
  if (s.underline) a |= A_UNDERLINE;
  wchar_t text[2] = {static_cast<wchar_t>(cp437::kToUnicode[ch]), 0};
  cchar_t out;
  setcchar(&out, text, a, static_cast<short>(s.pair), nullptr);
  return out;
}

void Terminal::Impl::write_run(int row, int first, int last) {
  cchar_t out[con::kCols];
  int n = 0;
  for (int col = first; col <= last; ++col, ++n) {
    const con::Cell& cell = wanted[con::cell_index(row, col)];
    out[n] = styled(cell.ch, cell.attr);
  }
  mvwadd_wchnstr(stdscr, top + row, left + first, out, n);
}

// Blanks in the screen's background colour all round the grid (without
// blinking: nothing is there to blink).
void Terminal::Impl::draw_surround(int lines, int columns) {
  const cchar_t blank = styled(' ', static_cast<colour::Attr>(surround & 0x7F));
  for (int row = 0; row < lines; ++row) {
    const bool beside = row >= top && row < top + con::kRows;
    for (int col = 0; col < columns; ++col) {
      if (beside && col == left) col += con::kCols;
      if (col < columns) mvwadd_wchnstr(stdscr, row, col, &blank, 1);
    }
  }
}

void Terminal::Impl::draw_grid() {
  const bool all = shown.empty();
  for (int row = 0; row < con::kRows; ++row) {
    const con::Cell* after = &wanted[con::cell_index(row, 0)];
    const con::Cell* before = all ? nullptr : &shown[con::cell_index(row, 0)];
    for (auto [first, last] : changed_runs(before, after, con::kCols)) write_run(row, first, last);
  }
  shown = wanted;
}

void Terminal::Impl::draw_too_small(int columns) {
  werase(stdscr);
  std::string_view message = "Agrandissez le terminal à 80 x 25 au moins"_cp;
  for (int col = 0; const char byte : message) {
    if (col >= columns) break;
    wchar_t text[2] = {static_cast<wchar_t>(cp437::kToUnicode[static_cast<unsigned char>(byte)]), 0};
    cchar_t c;
    setcchar(&c, text, A_BOLD, 0, nullptr);
    mvwadd_wchnstr(stdscr, 0, col++, &c, 1);
  }
}

void Terminal::Impl::place_cursor() {
  const bool inside = cursor_row >= 0 && cursor_row < con::kRows && cursor_col >= 0 && cursor_col < con::kCols;
  if (too_small || !inside || shape == con::CursorShape::kNone) {
    curs_set(0);
    return;
  }
  wmove(stdscr, top + cursor_row, left + cursor_col);
  curs_set(shape == con::CursorShape::kUnderline ? 1 : 2);
}

void Terminal::Impl::relayout() {
  int lines = 0;
  int columns = 0;
  getmaxyx(stdscr, lines, columns);
  too_small = !fits(lines, columns);
  top = too_small ? 0 : (lines - con::kRows) / 2;
  left = too_small ? 0 : (columns - con::kCols) / 2;
  shown.clear();
  werase(stdscr);
  clearok(stdscr, TRUE);
  if (too_small) {
    draw_too_small(columns);
  } else {
    draw_surround(lines, columns);
    draw_grid();
  }
  place_cursor();
  wnoutrefresh(stdscr);
  doupdate();
}

// A resize, or the way back from a stop: the terminal (taken again) is
// drawn whole in its size of now.
void Terminal::Impl::take_signals() {
  TerminalGlobals& g = globals();
  char drain[64];
  while (::read(g.wake_read, drain, sizeof drain) > 0) {
  }
  if (!g.resized && !g.continued) return;
  g.resized = 0;
  if (g.continued) {
    g.continued = 0;
    g.active = true;
  }
  struct winsize ws {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) resize_term(ws.ws_row, ws.ws_col);
  relayout();
}

// Waits up to `seconds` (negative: without limit) for bytes or a resize.
void Terminal::Impl::wait_for_input(double seconds) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {globals().wake_read, POLLIN, 0}};
  int timeout = seconds < 0 ? -1 : static_cast<int>(seconds * 1000 + 0.999);
  int ready = ::poll(fds, 2, timeout);
  if (ready <= 0) return;  // time-out, or a signal: the caller looks again
  if (fds[0].revents & POLLIN) {
    char bytes[256];
    ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (n > 0) decoder.feed(std::string_view(bytes, static_cast<std::size_t>(n)), seconds_now());
    else if (n == 0 || (errno != EINTR && errno != EAGAIN)) throw std::runtime_error("Le terminal a été fermé.");
  } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
    throw std::runtime_error("Le terminal a été fermé.");
  }
}

Terminal::Terminal() : impl_(std::make_unique<Impl>()) {
  TerminalGlobals& g = globals();
  if (g.active) throw std::runtime_error("Le terminal est déjà ouvert.");
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
    throw std::runtime_error("Quillor doit être lancé dans un terminal.");
  if (const std::string why = unsuitable_terminal(); !why.empty()) throw std::runtime_error(why);
  use_utf8_locale();
  open_wake_pipe();
  // Before ncurses starts, so that it leaves these signals to us.
  install_handlers();
  impl_->screen = newterm(nullptr, stdout, stdin);
  if (!impl_->screen) {
    remove_handlers();
    close_wake_pipe();
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("Terminal inconnu (TERM=") + (term ? term : "") + ").");
  }
  g.active = true;
  if (!g.atexit_done) g.atexit_done = std::atexit(restore_at_exit) == 0;
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  impl_->start_colours();
  con::settings().colour_display = impl_->caps.has_colour();
  impl_->relayout();
}

Terminal::~Terminal() {
  restore_terminal();
  if (impl_->screen) delscreen(impl_->screen);
  remove_handlers();
  close_wake_pipe();
}

const TerminalCaps& Terminal::caps() const { return impl_->caps; }

void Terminal::present(const std::vector<con::Cell>& cells, int cursor_row, int cursor_col, con::CursorShape shape) {
  impl_->take_signals();
  if (cells.size() == impl_->wanted.size()) impl_->wanted = cells;
  impl_->cursor_row = cursor_row;
  impl_->cursor_col = cursor_col;
  impl_->shape = shape;
  if (con::screen_colour() != impl_->surround) {
    impl_->surround = con::screen_colour();
    impl_->relayout();
    return;
  }
  if (!impl_->too_small) impl_->draw_grid();
  impl_->place_cursor();
  wnoutrefresh(stdscr);
  doupdate();
}

int Terminal::read_key(double seconds) {
  const double start = seconds_now();
  bool looked = false;
  for (;;) {
    impl_->take_signals();
    const double now = seconds_now();
    if (int key = impl_->decoder.next(now)) {
      if (!impl_->too_small) return key;
      continue;  // typed blind while the grid is hidden: dropped
    }
    double wait = 0;  // a poll only takes what has already come
    if (seconds < 0) {
      if (looked) return 0;
    } else {
      // Bytes that may still become a key (a lone ESC) are given their
      // delay even when the time-out is over.
      const double settle = impl_->decoder.settle_in(now);
      const double left = seconds > 0 ? std::max(0.0, start + seconds - now) : -1;
      if (left == 0 && settle < 0) return 0;
      wait = left;
      if (settle >= 0 && (left <= 0 || settle < left)) wait = settle;
    }
    looked = true;
    impl_->wait_for_input(wait);
  }
}

void Terminal::tone(double frequency, double) {
  if (frequency > 0) beep();
}

void Terminal::pause(double seconds) {
  if (seconds > 0) napms(static_cast<int>(seconds * 1000));
}

}  // namespace quillor::platform
