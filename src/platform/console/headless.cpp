/*
 * Plays queued keys to the program and records what it asks for, with no terminal or real delay.
 * Each read runs at most one waiting action, then hands over the next key. Text and colours come
 * from the console's own grid.
 */
#include "platform/console/headless.h"

#include <algorithm>
#include <cstdio>

#include "platform/base/cp437.h"

namespace quillor::con {

Headless::Headless() { set_backend(this); }

Headless::~Headless() {
  // Another backend may have been installed since; that one stays.
  if (backend() == this) set_backend(nullptr);
}

void Headless::present(const std::vector<Cell>&, int, int, CursorShape) { ++presents_; }

int Headless::read_key(double seconds) {
  ++waits_;
  if (!actions_.empty()) {
    // Taken off the list before it runs, so the action may itself queue actions or keys; such a
    // key can answer this very wait.
    auto action = std::move(actions_.front());
    actions_.erase(actions_.begin());
    action();
  }
  if (next_ < script_.size()) return script_[next_++];
  if (seconds != 0) {
    // A time-out of 2.5 adds 2.5 seconds without sleeping; a poll adds none.
    if (seconds > 0) elapsed_ += seconds;
    return 0;
  }
  throw ScriptExhausted("the program waits for a key but the test script has none left; screen:\n" + describe());
}

void Headless::tone(double frequency, double ticks) { tones_.push_back({frequency, ticks}); }

void Headless::pause(double seconds) { elapsed_ += seconds; }

void Headless::keys(std::initializer_list<int> codes) { script_.insert(script_.end(), codes); }
void Headless::key(int code) { script_.push_back(code); }

void Headless::text(std::string_view s) {
  // As a signed char, byte 0xFF would become -1, the code of F2.
  for (char c : s) script_.push_back(static_cast<unsigned char>(c));
}

void Headless::type(std::string_view utf8) { text(cp437::from_utf8(utf8)); }

void Headless::at_wait(std::function<void()> action) { actions_.push_back(std::move(action)); }

void Headless::forget_script() {
  script_.clear();
  // Must go back with the script, or the unsigned subtraction in pending() wraps.
  next_ = 0;
  actions_.clear();
}

std::string Headless::row(int r, int from, int count) const {
  std::string cp = row_text(r);
  from = std::clamp(from, 0, kCols);
  // Cut while one byte is one column: from 78, a count of 80 becomes 2.
  count = std::clamp(count, 0, kCols - from);
  return cp437::to_utf8(std::string_view(cp).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count)));
}

std::vector<std::string> Headless::dump() const {
  std::vector<std::string> lines;
  for (int r = 0; r < kRows; ++r) lines.push_back(row(r));
  return lines;
}

std::string Headless::attr(int r, int c) const { return colour::format(cell(r, c).attr); }

// Column `to` is included.
std::string Headless::attr_run(int r, int from, int to) const {
  std::string first = attr(r, from);
  for (int c = from + 1; c <= to; ++c)
    if (attr(r, c) != first) return "";
  return first;
}

std::string Headless::describe() const {
  std::string out;
  for (int r = 0; r < kRows; ++r) {
    char num[8];
    std::snprintf(num, sizeof num, "%2d|", r);
    out += num + row(r) + "|\n";
  }
  return out;
}

}  // namespace quillor::con
