#include "platform/term/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/cp437.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"

// Last: curses macros would rewrite the console's names.
#define NCURSES_NOMACROS
#include <curses.h>

using namespace quillor;
using namespace quillor::literals;
using platform::caps_for;
using platform::style_of;

namespace {

// ---- Cell styles -----------------------------------------------------------------

TEST(TerminalStyle, CapsFollowTheColourCount) {
  struct Case {
    int colours, pairs;
    bool colour, bold;
  };
  const Case table[] = {
      {256, 65536, true, false}, {16, 256, true, false}, {8, 64, true, true},
      {16, 64, true, true},      {0, 0, false, true},    {2, 2, false, true},
  };
  for (const Case& c : table) {
    platform::TerminalCaps caps = caps_for(c.colours, c.pairs);
    EXPECT_EQ(caps.has_colour(), c.colour) << c.colours << " colours, " << c.pairs << " pairs";
    if (c.colour) {
      EXPECT_EQ(caps.bright_as_bold, c.bold) << c.colours << " colours, " << c.pairs << " pairs";
    }
  }
}

TEST(TerminalStyle, BrightColoursAreColoursOrBold) {
  const auto many = caps_for(256, 65536);
  const auto eight = caps_for(8, 64);
  platform::CellStyle s = style_of(0x1F, many);  // W+/B
  EXPECT_EQ(s.fg, 15);
  EXPECT_EQ(s.bg, 4);
  EXPECT_FALSE(s.bold);
  s = style_of(0x1F, eight);
  EXPECT_EQ(s.fg, 7);
  EXPECT_EQ(s.bg, 4);
  EXPECT_TRUE(s.bold);
  s = style_of(0xCB, many);  // BG+*/R
  EXPECT_EQ(s.fg, 14);
  EXPECT_EQ(s.bg, 1);
  EXPECT_TRUE(s.blink);
  EXPECT_FALSE(style_of(0x4B, many).blink);
}

// A direct-colour terminal is sent RGB values: the VGA text palette, black
// and blue kept out of the palette numbers below 256.
TEST(TerminalStyle, DirectColourTerminalsTakeThePaletteAsRgbValues) {
  const auto direct = caps_for(0x1000000, 0x10000, true);
  EXPECT_TRUE(direct.direct_colour);
  EXPECT_FALSE(direct.bright_as_bold);
  EXPECT_FALSE(caps_for(256, 65536).direct_colour);
  EXPECT_FALSE(caps_for(8, 64, true).direct_colour) << "eight colours and bold cannot be RGB";
  const int expected[16] = {0x000100, 0x0001AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                            0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(platform::rgb_colour(pc), expected[pc]) << "PC colour " << pc;
    const platform::CellStyle s = style_of(static_cast<colour::Attr>(0x10 | pc), direct);  // on blue
    EXPECT_EQ(s.fg, expected[pc]) << "PC colour " << pc;
    EXPECT_EQ(s.bg, 0x0001AA) << "PC colour " << pc;
    EXPECT_FALSE(s.bold) << "PC colour " << pc;
  }
}

TEST(TerminalStyle, WithoutColourLightBackgroundsAreReverseVideo) {
  const auto mono = caps_for(0, 0);
  struct Case {
    const char* colour;
    bool reverse, bold, underline = false;
  };
  const Case table[] = {
      {"N/W", true, false},
      {"W/B", false, false},
      {"W+/N", false, true},
      {"N+/N", false, true},
      {"B/BG", true, false},
      {"GR+/BG", false, true},
      {"W/N", false, false},
      {"R/GR", true, false},
      // Blue on black is the underline, as on the PC's monochrome adapter.
      {"U", false, false, true},
      {"U+", false, true, true},
      {"B/W", true, false},
      {"R+/BG", true, true},
  };
  for (const Case& c : table) {
    platform::CellStyle s = style_of(colour::parse_piece(c.colour, 0), mono);
    EXPECT_EQ(s.reverse, c.reverse) << c.colour;
    EXPECT_EQ(s.bold, c.bold) << c.colour;
    EXPECT_EQ(s.underline, c.underline) << c.colour;
    EXPECT_EQ(s.pair, 0) << c.colour;
  }
}

// Each colour combination has a pair of its own, within the terminal's
// pairs, and the pair set up for it holds its colours.
TEST(TerminalStyle, ColourPairsCoverEveryAttributeWithoutClashes) {
  for (auto caps : {caps_for(256, 65536), caps_for(16, 256), caps_for(8, 256), caps_for(8, 64),
                    caps_for(0x1000000, 0x10000, true)}) {
    std::map<int, platform::CellStyle> by_pair;
    for (const platform::CellStyle& p : platform::colour_pairs(caps)) {
      EXPECT_TRUE(by_pair.emplace(p.pair, p).second) << "pair " << p.pair << " twice";
      EXPECT_GE(p.pair, 0);
      EXPECT_LT(p.pair, caps.colour_pairs);
    }
    std::map<int, std::pair<int, int>> colours_of_pair;
    for (int a = 0; a < 256; ++a) {
      platform::CellStyle s = style_of(static_cast<colour::Attr>(a), caps);
      auto it = by_pair.find(s.pair);
      ASSERT_NE(it, by_pair.end()) << "attribute " << a << " pair " << s.pair;
      EXPECT_EQ(it->second.fg, s.fg) << "attribute " << a;
      EXPECT_EQ(it->second.bg, s.bg) << "attribute " << a;
      auto [known, fresh] = colours_of_pair.emplace(s.pair, std::make_pair(s.fg, s.bg));
      if (!fresh) {
        EXPECT_EQ(known->second, std::make_pair(s.fg, s.bg)) << "attribute " << a;
      }
    }
    // Pair 0 keeps the terminal's colours: only white on black may use it.
    if (by_pair.count(0)) {
      EXPECT_EQ(by_pair[0].fg, 7);
      EXPECT_EQ(by_pair[0].bg, 0);
    }
  }
}

// ---- Changed runs ------------------------------------------------------------------

TEST(TerminalRedraw, OnlyChangedRunsOfARowAreWritten) {
  std::vector<con::Cell> before(con::kCols), after(con::kCols);
  using Runs = std::vector<std::pair<int, int>>;
  EXPECT_EQ(platform::changed_runs(before.data(), after.data(), con::kCols), Runs{});
  EXPECT_EQ(platform::changed_runs(nullptr, after.data(), con::kCols), (Runs{{0, con::kLastCol}}));
  after[3].ch = 'a';
  after[5].attr = 0x1F;  // a colour change alone counts
  after[40].ch = 'b';
  after[79].ch = 'c';
  EXPECT_EQ(platform::changed_runs(before.data(), after.data(), con::kCols), (Runs{{3, 5}, {40, 40}, {79, 79}}));
}

TEST(TerminalSize, TheGridNeedsEightyByTwentyFive) {
  EXPECT_TRUE(platform::fits(25, 80));
  EXPECT_TRUE(platform::fits(50, 200));
  EXPECT_FALSE(platform::fits(24, 80));
  EXPECT_FALSE(platform::fits(25, 79));
}

// ---- The backend on a pseudo-terminal -------------------------------------------------

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// A child process that runs `body` with a Terminal on a pseudo-terminal of
// the given size; the test plays the user on the other side.
class PtyChild {
 public:
  PtyChild(const char* term, int rows, int cols, std::function<void(std::string& report)> body) {
    int report[2];
    if (::pipe(report) != 0) throw std::runtime_error("pipe");
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) throw std::runtime_error("forkpty");
    if (pid_ == 0) {
      ::close(report[0]);
      ::setenv("TERM", term, 1);
      std::string text;
      int code = 0;
      try {
        con::reset();
        body(text);
      } catch (const std::exception& e) {
        text += std::string("exception: ") + e.what();
        code = 3;
      }
      [[maybe_unused]] ssize_t n = ::write(report[1], text.data(), text.size());
      ::_exit(code);
    }
    ::close(report[1]);
    report_ = report[0];
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }

  ~PtyChild() {
    if (pid_ > 0 && !done_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(master_);
    ::close(report_);
  }

  // Reads the child's output until it holds `text` (UTF-8) or time runs out.
  bool wait_for(std::string_view text, double seconds = 5) {
    const double end = now() + seconds;
    while (output_.find(text, seen_) == std::string::npos) {
      if (!read_some(0.05) && now() > end) return false;
    }
    seen_ = output_.find(text, seen_) + text.size();
    return true;
  }

  void send(std::string_view bytes) { [[maybe_unused]] ssize_t n = ::write(master_, bytes.data(), bytes.size()); }

  void resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master_, TIOCSWINSZ, &ws);
  }

  // Waits for the child to end; its wait status.
  int finish(double seconds = 5) {
    const double end = now() + seconds;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      read_some(0.02);
      if (now() > end) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
    }
    done_ = true;
    while (read_some(0.01)) {
    }
    char buf[512];
    for (ssize_t n; (n = ::read(report_, buf, sizeof buf)) > 0;) report_text_.append(buf, static_cast<std::size_t>(n));
    return status;
  }

  // The pseudo-terminal's modes as the child left them.
  termios modes() const {
    termios t{};
    ::tcgetattr(master_, &t);
    return t;
  }

  const std::string& output() const { return output_; }
  const std::string& report() const { return report_text_; }
  pid_t pid() const { return pid_; }

 private:
  bool read_some(double seconds) {
    pollfd fd{master_, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(seconds * 1000)) <= 0) return false;
    char buf[4096];
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    output_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  int report_ = -1;
  bool done_ = false;
  std::string output_;
  std::size_t seen_ = 0;
  std::string report_text_;
};

// Whether the output sets the graphic rendition `param` (1 bold, 7 reverse,
// 33 yellow, 93 bright yellow...) in any of its SGR sequences.
bool sets_rendition(const std::string& output, int param) {
  for (std::size_t at = output.find("\x1b["); at != std::string::npos; at = output.find("\x1b[", at + 1)) {
    std::size_t end = output.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || output[end] != 'm') continue;
    std::string params = output.substr(at + 2, end - at - 2) + ";";
    for (std::size_t from = 0, semi; (semi = params.find(';', from)) != std::string::npos; from = semi + 1)
      if (params.substr(from, semi - from) == std::to_string(param)) return true;
  }
  return false;
}

bool cooked(const termios& t) { return (t.c_lflag & ICANON) && (t.c_lflag & ECHO); }

// Whether the last of `on` in the output is followed by `off` (xterm's
// sequences: the alternate screen, the cursor's visibility).
bool switched_back(const std::string& output, std::string_view on, std::string_view off) {
  std::size_t last_on = output.rfind(on);
  return last_on != std::string::npos && output.find(off, last_on) != std::string::npos;
}

constexpr std::string_view kAlternateOn = "\x1b[?1049h";
constexpr std::string_view kAlternateOff = "\x1b[?1049l";
constexpr std::string_view kCursorHidden = "\x1b[?25l";
constexpr std::string_view kCursorShown = "\x1b[?25h";

// Shows a ready line and reports the keys read until Esc.
void ready_then_keys(std::string& report) {
  platform::Terminal terminal;
  con::set_backend(&terminal);
  con::say(0, 0, "ÉCRAN ░▒▓ √ ◄─┘"_cp, "GR+/B");
  con::say(1, 0, "inverse"_cp, "N/W");
  con::flush();
  for (int key = con::wait_key(); key != keys::kEsc; key = con::wait_key()) report += std::to_string(key) + " ";
  report += con::settings().colour_display ? "colour" : "mono";
  con::set_backend(nullptr);
}

TEST(TerminalBackend, ShowsCp437AsUnicodeReadsKeysAndGivesTheTerminalBack) {
  PtyChild child("xterm-256color", 25, 80, ready_then_keys);
  ASSERT_TRUE(child.wait_for("ÉCRAN ░▒▓ √ ◄─┘")) << child.output();
  EXPECT_FALSE(cooked(child.modes()));
  child.send("\x1b[A");
  child.send("\xc3\xa9");
  child.send("\x1bo");
  child.send("\x1b[1;5D\x1b[[A\x03\x1b");
  int status = child.finish();
  ASSERT_TRUE(WIFEXITED(status)) << child.report();
  EXPECT_EQ(WEXITSTATUS(status), 0) << child.report();
  EXPECT_EQ(child.report(), "5 130 280 26 28 3 colour");
  EXPECT_TRUE(cooked(child.modes()));
  // GR+ on a 256-colour terminal is a colour of its own, on blue.
  EXPECT_TRUE(sets_rendition(child.output(), 93)) << child.output();
  EXPECT_TRUE(sets_rendition(child.output(), 44)) << child.output();
  EXPECT_FALSE(sets_rendition(child.output(), 1)) << child.output();
}

TEST(TerminalBackend, BrightAsBoldOnEightColoursAndReverseWithoutColour) {
  {
    PtyChild child("xterm", 25, 80, ready_then_keys);
    ASSERT_TRUE(child.wait_for("ÉCRAN")) << child.output();
    child.send("\x1b");
    EXPECT_TRUE(WIFEXITED(child.finish()));
    EXPECT_EQ(child.report(), "colour");
    EXPECT_TRUE(sets_rendition(child.output(), 1)) << "bold: " << child.output();
    EXPECT_TRUE(sets_rendition(child.output(), 33)) << "yellow: " << child.output();
    EXPECT_FALSE(sets_rendition(child.output(), 93)) << child.output();
  }
  {
    PtyChild child("vt100", 25, 80, ready_then_keys);
    ASSERT_TRUE(child.wait_for("inverse")) << child.output();
    child.send("\x1b");
    EXPECT_TRUE(WIFEXITED(child.finish()));
    EXPECT_EQ(child.report(), "mono");
    EXPECT_TRUE(sets_rendition(child.output(), 7)) << "reverse video: " << child.output();
    EXPECT_FALSE(sets_rendition(child.output(), 44)) << child.output();
  }
}

TEST(TerminalBackend, TooSmallTerminalAsksToBeEnlargedAndDropsKeys) {
  PtyChild child("xterm-256color", 20, 70, ready_then_keys);
  ASSERT_TRUE(child.wait_for("Agrandissez le terminal à 80 x 25 au moins")) << child.output();
  child.send("x");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  child.resize(30, 100);
  ASSERT_TRUE(child.wait_for("ÉCRAN")) << child.output();
  child.send("y\x1b");
  int status = child.finish();
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(child.report(), "121 colour");
}

// The cell the terminal was told to show at (row, col) of the whole
// terminal: its character (UTF-8) and the curses colour of its background.
std::string terminal_cell(int row, int col) {
  cchar_t cell;
  if (mvwin_wch(stdscr, row, col, &cell) == ERR) return "none";
  wchar_t text[CCHARW_MAX + 1] = {};
  attr_t attrs = 0;
  short pair = 0;
  getcchar(&cell, text, &attrs, &pair, nullptr);
  short fg = 0, bg = 0;
  pair_content(pair, &fg, &bg);
  // Back to the code page byte, then to UTF-8 as the tests write it.
  const int byte = cp437::from_unicode(static_cast<char32_t>(text[0]));
  return (byte < 0 ? std::string("?") : cp437::to_utf8(static_cast<unsigned char>(byte))) + "/" + std::to_string(bg);
}

// A larger terminal shows the grid in its middle, the surround blank in
// the colour the screen was cleared in; a resize centres it again.
TEST(TerminalBackend, ALargerTerminalShowsTheGridCentred) {
  PtyChild child("xterm-256color", 43, 132, [](std::string& report) {
    platform::Terminal terminal;
    con::set_backend(&terminal);
    colour::set("W/B");
    con::clear_screen();
    con::say(0, 0, "ÉCRAN"_cp);
    con::say(24, 79, "Z");
    con::flush();
    const auto look = [&report](int top, int left, int lines, int columns) {
      for (auto [r, c] :
           {std::pair{top, left}, {top + 24, left + 79}, {0, 0}, {top, left - 1}, {lines - 1, columns - 1}})
        report += terminal_cell(r, c) + " ";
      report += "| ";
    };
    con::wait_key();
    look(9, 26, 43, 132);
    con::say(1, 0, "VU");  // the test resizes the terminal once it sees this
    con::flush();
    con::wait_key();
    look(3, 10, 31, 100);
    con::set_backend(nullptr);
  });
  ASSERT_TRUE(child.wait_for("CRAN")) << child.output();
  child.send("a");
  ASSERT_TRUE(child.wait_for("VU")) << child.output();
  // The resize signal comes before the key: the key is read in the new size.
  child.resize(31, 100);
  child.send("b");
  int status = child.finish();
  ASSERT_TRUE(WIFEXITED(status)) << child.report();
  // Blue is curses colour 4.
  EXPECT_EQ(child.report(), "É/4 Z/4  /4  /4  /4 | É/4 Z/4  /4  /4  /4 | ");
}

TEST(TerminalBackend, TimeOutsAndPolls) {
  PtyChild child("xterm-256color", 25, 80, [](std::string& report) {
    platform::Terminal terminal;
    con::set_backend(&terminal);
    con::say(0, 0, "ÉCRAN"_cp);
    con::flush();
    double start = now();
    int key = con::wait_key(0.3);
    report += std::to_string(key) + (now() - start >= 0.29 ? " waited " : " early ");
    report += std::to_string(con::poll_key()) + " ";
    con::say(0, 0, "ENCORE"_cp);
    con::flush();
    report += std::to_string(con::wait_key(5)) + " ";
    con::set_backend(nullptr);
  });
  ASSERT_TRUE(child.wait_for("ÉCRAN")) << child.output();
  ASSERT_TRUE(child.wait_for("ENCORE")) << child.output();
  child.send("z");
  EXPECT_TRUE(WIFEXITED(child.finish()));
  EXPECT_EQ(child.report(), "0 waited 0 122 ");
}

TEST(TerminalBackend, TerminalIsGivenBackAfterAnExceptionAndAFatalSignal) {
  {
    PtyChild child("xterm-256color", 25, 80, [](std::string&) {
      platform::Terminal terminal;
      con::set_backend(&terminal);
      con::say(0, 0, "ÉCRAN"_cp);
      con::flush();
      con::set_backend(nullptr);
      throw std::runtime_error("boom");
    });
    int status = child.finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(child.report(), "exception: boom");
    EXPECT_TRUE(cooked(child.modes()));
  }
  for (int sig : {SIGTERM, SIGSEGV, SIGABRT, SIGHUP}) {
    PtyChild child("xterm-256color", 25, 80, [sig](std::string&) {
      platform::Terminal terminal;
      con::set_backend(&terminal);
      con::say(0, 0, "ÉCRAN"_cp);
      con::flush();
      ::raise(sig);
    });
    ASSERT_TRUE(child.wait_for("ÉCRAN")) << child.output();
    int status = child.finish();
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << sig;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(cooked(child.modes())) << "signal " << sig;
  }
}

// A signal sent from outside while the program waits for a key: every one
// whose default action ends the process gives the terminal back (its
// modes, the normal screen, the cursor) and then ends it as the signal
// would have; SIGPIPE is ignored, and the program goes on.
TEST(TerminalBackend, EverySignalThatEndsTheProcessGivesTheTerminalBackFirst) {
  for (int sig :
       {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE}) {
    SCOPED_TRACE(std::string("signal ") + strsignal(sig));
    PtyChild child("xterm-256color", 25, 80, ready_then_keys);
    ASSERT_TRUE(child.wait_for("ÉCRAN")) << child.output();
    ASSERT_EQ(::kill(child.pid(), sig), 0);
    if (sig == SIGPIPE) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      child.send("\x1b");
    }
    int status = child.finish();
    if (sig == SIGPIPE) {
      ASSERT_TRUE(WIFEXITED(status)) << "the program went on";
      EXPECT_EQ(child.report(), "colour");
    } else {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), sig);
    }
    EXPECT_TRUE(cooked(child.modes()));
    EXPECT_TRUE(switched_back(child.output(), kAlternateOn, kAlternateOff)) << "the normal screen is back";
    EXPECT_TRUE(switched_back(child.output(), kCursorHidden, kCursorShown)) << "the cursor is shown";
  }
}

// ---- What each colour is sent as ---------------------------------------------------

// The foreground and bold in force, read back from the terminal's output:
// enough of the SGR sequences for the colours the backend sends.
struct Rendition {
  std::string fg = "default";
  bool bold = false;
  bool underline = false;
  bool reverse = false;
};

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(separator, from);
    pieces.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return pieces;
    from = at + 1;
  }
}

// Bold, underline and reverse: the code that sets each and the one that clears it.
void set_flag(Rendition& r, const std::string& code) {
  struct Flag {
    const char* on;
    const char* off;
    bool Rendition::*flag;
  };
  static const Flag kFlags[] = {
      {"1", "22", &Rendition::bold}, {"4", "24", &Rendition::underline}, {"7", "27", &Rendition::reverse}};
  for (const Flag& f : kFlags) {
    if (code == f.on) r.*f.flag = true;
    if (code == f.off) r.*f.flag = false;
  }
}

void apply_sgr(Rendition& r, const std::string& params) {
  const std::vector<std::string> groups = split(params, ';');
  for (std::size_t k = 0; k < groups.size(); ++k) {
    const std::string& g = groups[k];
    if (g.rfind("38:", 0) == 0) {  // 38:2::r:g:b, 38:2:r:g:b or 38:5:n
      const std::vector<std::string> sub = split(g, ':');
      const std::size_t n = sub.size();
      r.fg = sub[1] == "5" ? "38;5;" + sub[2] : "rgb " + sub[n - 3] + "," + sub[n - 2] + "," + sub[n - 1];
    } else if (g == "38" && k + 2 < groups.size() && groups[k + 1] == "5") {
      r.fg = "38;5;" + groups[k + 2];
      k += 2;
    } else if (g == "38" && k + 4 < groups.size() && groups[k + 1] == "2") {
      r.fg = "rgb " + groups[k + 2] + "," + groups[k + 3] + "," + groups[k + 4];
      k += 4;
    } else if (g.empty() || g == "0") {
      r = Rendition{};
    } else if (g == "39") {
      r.fg = "default";
    } else if (g.size() == 2 && (g[0] == '3' || g[0] == '9') && g[1] >= '0' && g[1] <= '7') {
      r.fg = g;
    } else {
      set_flag(r, g);
    }
  }
}

// The rendition in force where `marker` is first written.
Rendition rendition_at(const std::string& output, std::string_view marker) {
  Rendition r;
  const std::size_t end = output.find(marker);
  for (std::size_t at = output.find("\x1b["); at != std::string::npos && at < end; at = output.find("\x1b[", at + 1)) {
    const std::size_t stop = output.find_first_not_of("0123456789;:", at + 2);
    if (stop != std::string::npos && output[stop] == 'm') apply_sgr(r, output.substr(at + 2, stop - at - 2));
  }
  return r;
}

std::string marker_of(int pc_colour) { return "=" + std::string(1, static_cast<char>('A' + pc_colour)) + "="; }

// Each of the 16 PC colours written on black, one row each, until Esc.
void sixteen_colours(std::string&) {
  platform::Terminal terminal;
  con::set_backend(&terminal);
  colour::set("W/N");
  con::clear_screen();
  for (int pc = 0; pc < 16; ++pc) con::say_attr(pc + 2, 4, marker_of(pc), static_cast<colour::Attr>(pc));
  con::flush();
  while (con::wait_key() != keys::kEsc) {
  }
  con::set_backend(nullptr);
}

bool has_description(const std::string& term) {
  return std::system(("infocmp " + term + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(TerminalBackend, EachPcColourIsSentAsTheTerminalTakesIt) {
  // The ANSI number of each PC colour's base (PC 1 blue is ANSI 4).
  const auto ansi = [](int pc) {
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return std::to_string(kAnsi[pc & 7]);
  };
  const char* rgb[16] = {"0,1,0",     "0,1,170",     "0,170,0",    "0,170,170",  "170,0,0",   "170,0,170",
                         "170,85,0",  "170,170,170", "85,85,85",   "85,85,255",  "85,255,85", "85,255,255",
                         "255,85,85", "255,85,255",  "255,255,85", "255,255,255"};
  struct Case {
    const char* term;
    std::function<std::string(int)> fg;
    std::function<bool(int)> bold;
  };
  const Case cases[] = {
      {"xterm-direct", [&](int pc) { return std::string("rgb ") + rgb[pc]; }, [](int) { return false; }},
      // Palette numbers below 256 there: black and blue must still come as RGB.
      {"xterm-direct256", [&](int pc) { return std::string("rgb ") + rgb[pc]; }, [](int) { return false; }},
      {"xterm-256color", [&](int pc) { return (pc < 8 ? "3" : "9") + ansi(pc); }, [](int) { return false; }},
      {"linux", [&](int pc) { return "3" + ansi(pc); }, [](int pc) { return pc >= 8; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    if (!has_description(c.term)) {
      std::printf("No terminal description for %s here (package ncurses-term): not tried.\n", c.term);
      continue;
    }
    PtyChild child(c.term, 25, 80, sixteen_colours);
    ASSERT_TRUE(child.wait_for(marker_of(15))) << child.output();
    child.send("\x1b");
    ASSERT_TRUE(WIFEXITED(child.finish())) << child.report();
    for (int pc = 0; pc < 16; ++pc) {
      const Rendition r = rendition_at(child.output(), marker_of(pc));
      EXPECT_EQ(r.fg, c.fg(pc)) << "PC colour " << pc;
      EXPECT_EQ(r.bold, c.bold(pc)) << "PC colour " << pc;
    }
  }
}

// On a terminal without colours, the three looks of the calendar's days:
// a day bold, a holiday reversed, today underlined.
TEST(TerminalBackend, WithoutColourTheUnderlineAttributeIsUnderlined) {
  PtyChild child("vt220", 25, 80, [](std::string&) {
    platform::Terminal terminal;
    con::set_backend(&terminal);
    con::say(2, 4, "=J=", "W+/BG");
    con::say(3, 4, "=F=", "R+/BG");
    con::say(4, 4, "=T=", "U+");
    con::flush();
    while (con::wait_key() != keys::kEsc) {
    }
    con::set_backend(nullptr);
  });
  ASSERT_TRUE(child.wait_for("=T=")) << child.output();
  child.send("\x1b");
  ASSERT_TRUE(WIFEXITED(child.finish())) << child.report();
  struct Look {
    const char* marker;
    bool bold, reverse, underline;
  };
  for (const Look& l :
       {Look{"=J=", true, false, false}, Look{"=F=", true, true, false}, Look{"=T=", true, false, true}}) {
    const Rendition r = rendition_at(child.output(), l.marker);
    EXPECT_EQ(r.bold, l.bold) << l.marker;
    EXPECT_EQ(r.reverse, l.reverse) << l.marker;
    EXPECT_EQ(r.underline, l.underline) << l.marker;
  }
}

// Keys typed ahead while the program is busy changing the screen (a whole
// redraw, then work before the next key wait) all come, in their order:
// nothing between two key waits throws typed keys away.
TEST(TerminalBackend, KeysTypedDuringScreenChangesAreAllKept) {
  PtyChild child("xterm-256color", 25, 80, [](std::string& report) {
    platform::Terminal terminal;
    con::set_backend(&terminal);
    con::say(0, 0, "PRET");
    con::flush();
    con::pause(0.3);  // the keys come meanwhile
    for (int n = 0; n < 10; ++n) {
      for (int row = 0; row < con::kRows; ++row)
        con::say(row, 0, std::string(con::kCols, static_cast<char>('a' + n)), n % 2 ? "W+/B" : "N/W");
      con::flush();
      con::pause(0.02);
      report += std::to_string(con::wait_key()) + " ";
    }
    con::set_backend(nullptr);
  });
  ASSERT_TRUE(child.wait_for("PRET")) << child.output();
  child.send("essai\rligne\r");
  ASSERT_TRUE(WIFEXITED(child.finish())) << child.report();
  EXPECT_EQ(child.report(), "101 115 115 97 105 13 108 105 103 110 ");
}

}  // namespace
