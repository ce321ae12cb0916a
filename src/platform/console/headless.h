// The headless backend: keys come from a script, the screen is read back
// as text and colours. Tests drive every screen of the program with it.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/error.h"
#include "platform/console/console.h"

namespace quillor::con {

// Thrown when a screen waits for a key and the script has none left: the
// test then fails with this message instead of hanging. No recovery point
// takes it for an error of the program.
struct ScriptExhausted : std::runtime_error, platform::PassesRecovery {
  using std::runtime_error::runtime_error;
};

class Headless : public Backend {
 public:
  struct Tone {
    double frequency;
    double ticks;
  };

  // Installs itself as the console's backend; the destructor removes it.
  Headless();
  ~Headless() override;
  Headless(const Headless&) = delete;
  Headless& operator=(const Headless&) = delete;

  void present(const std::vector<Cell>& cells, int cursor_row, int cursor_col, CursorShape shape) override;
  int read_key(double seconds) override;
  void tone(double frequency, double ticks) override;
  void pause(double seconds) override;

  // Queues keys for the program to read.
  void keys(std::initializer_list<int> codes);
  void key(int code);
  // Queues each byte of CP437 text as a key (UTF-8 literals: use type()).
  void text(std::string_view cp437_text);
  // Queues UTF-8 text, converted to CP437 keys.
  void type(std::string_view utf8_text);
  std::size_t pending() const { return script_.size() - next_; }
  // Drops the keys and actions not reached yet, for a test that runs the
  // program again after a run cut short.
  void forget_script();

  // A key seen by the program after this many further waits runs `action`
  // first; lets a test look at the screen in the middle of a run.
  void at_wait(std::function<void()> action);

  // The screen as 25 lines of UTF-8, without trailing blanks cut.
  std::vector<std::string> dump() const;
  // One row (or a part of it) as UTF-8.
  std::string row(int r, int from = 0, int count = kCols) const;
  // "W+/B" for a cell; "" when the cells of a run differ.
  std::string attr(int r, int c) const;
  std::string attr_run(int r, int from, int to) const;
  // The whole screen as text and colour codes, for a failure message.
  std::string describe() const;

  const std::vector<Tone>& tones() const { return tones_; }
  double elapsed() const { return elapsed_; }  // seconds of pauses and time-outs
  int presents() const { return presents_; }
  int waits() const { return waits_; }

 private:
  std::vector<int> script_;
  std::size_t next_ = 0;
  std::vector<std::function<void()>> actions_;
  std::vector<Tone> tones_;
  double elapsed_ = 0;
  int presents_ = 0;
  int waits_ = 0;
};

}  // namespace quillor::con
