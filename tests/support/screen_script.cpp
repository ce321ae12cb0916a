/*
 * Rules wait in a queue and are tried from the hook that runs at a key wait. answer() and step()
 * turn their arguments into a ready() closure and arm the hook. on_wait() then tries just the
 * front rule, queues its keys once ready() is true, and arms the hook again while rules remain.
 */
#include "support/screen_script.h"

#include <memory>

#include "platform/base/cp437.h"
#include "platform/console/console.h"

namespace quillor::test {

namespace {

bool shows_cp437(const std::string& text) {
  for (int r = 0; r < con::kRows; ++r)
    if (con::row_text(r).find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

void ScreenScript::answer(std::string_view utf8_text, std::initializer_list<int> keys, int delay,
                          std::function<void()> then) {
  // Shared because std::function may copy the closure, and the copies must count in one place.
  // With delay 2 the count reads 0, 1, 2, so the rule fires at the third wait, two after the text
  // appeared.
  auto waits = std::make_shared<int>(-1);  // waits since the text appeared
  std::string text = cp437::from_utf8(utf8_text);
  auto ready = [this, text, delay, waits, then] {
    if (*waits < 0 && shows_cp437(text)) {
      *waits = 0;
      for (int r = 0; r < con::kRows; ++r) seen_.push_back(screen_.row(r));
    }
    if (*waits < 0 || (*waits)++ < delay) return false;
    if (then) then();
    return true;
  };
  rules_.push_back({ready, std::vector<int>(keys)});
  arm();
}

void ScreenScript::step(std::function<void()> check, std::initializer_list<int> keys) {
  auto ready = [this, check] {
    if (screen_.pending() != 0) return false;
    if (check) check();
    return true;
  };
  rules_.push_back({ready, std::vector<int>(keys)});
  arm();
}

int ScreenScript::times_saw(std::string_view utf8_text) const {
  int n = 0;
  for (const std::string& row : seen_) n += row.find(utf8_text) != std::string::npos ? 1 : 0;
  return n;
}

void ScreenScript::arm() {
  if (armed_ || rules_.empty()) return;
  armed_ = true;
  screen_.at_wait([this] { on_wait(); });
}

void ScreenScript::on_wait() {
  // Cleared first, so that a rule added from inside `then` or `check` can arm the hook itself.
  armed_ = false;
  // One rule a wait: the next one looks at what its keys led to.
  if (!rules_.empty() && rules_.front().ready()) {
    for (int key : rules_.front().keys) screen_.key(key);
    rules_.pop_front();
  }
  arm();
}

}  // namespace quillor::test
