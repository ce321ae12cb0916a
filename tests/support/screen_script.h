// Keys given to the program on the headless console when the screen shows
// a text, rather than queued up front: a print run looks at the keyboard
// between its lines, and would take (and drop) keys meant for a question
// that comes later.
//
//   ScreenScript script(screen);
//   script.answer("Voulez-vous réessayer ?", {'n'});
//   script.answer(" Fin ", {keys::kEnter});
//   ... run ...
//   EXPECT_TRUE(script.saw("L'imprimante en LPT1"));
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/headless.h"

namespace quillor::test {

class ScreenScript {
 public:
  explicit ScreenScript(con::Headless& screen) : screen_(screen) {}

  // Rules taken in order, one at a key wait. answer(): once the screen
  // shows `utf8_text`, `delay` waits later `then` runs (the user doing
  // something else meanwhile) and the keys are queued. step(): once the
  // keys queued before are all read, `check` runs (the program is then
  // waiting for the next key), then `keys` are queued.
  void answer(std::string_view utf8_text, std::initializer_list<int> keys, int delay = 0,
              std::function<void()> then = {});
  void step(std::function<void()> check, std::initializer_list<int> keys = {});

  // The screen rows each answer() rule saw when its text appeared (UTF-8):
  // the boxes are gone by the time the run returns.
  const std::vector<std::string>& seen() const { return seen_; }
  bool saw(std::string_view utf8_text) const { return times_saw(utf8_text) > 0; }
  // In how many of those rows.
  int times_saw(std::string_view utf8_text) const;
  void forget_seen() { seen_.clear(); }
  // Rules not taken yet.
  std::size_t left() const { return rules_.size(); }

 private:
  struct Rule {
    std::function<bool()> ready;
    std::vector<int> keys;
  };
  void arm();
  void on_wait();

  con::Headless& screen_;
  std::deque<Rule> rules_;
  bool armed_ = false;
  std::vector<std::string> seen_;
};

}  // namespace quillor::test
