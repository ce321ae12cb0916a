// Console fixture for the toolkit: a fresh headless console, menu bar
// library and wait box around each test.
#pragma once

#include <functional>

#include "support/console_fixture.h"
#include "ui/dialog.h"
#include "ui/menubar.h"

namespace quillor::test {

class UiTest : public ConsoleTest {
 protected:
  // Runs `look` when the program waits for its n-th key after the looks
  // already planned (1 = the next wait), before that key is read.
  void at_wait_number(int n, std::function<void()> look) {
    for (int i = 1; i < n; ++i) screen.at_wait([] {});
    screen.at_wait(std::move(look));
  }
};

}  // namespace quillor::test
