// A test fixture with a fresh console on the headless backend, every module
// reset around each test.
#pragma once

#include <gtest/gtest.h>

#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "support/reset_all.h"

namespace quillor::test {

class ConsoleTest : public ::testing::Test {
 protected:
  ConsoleTest() { reset_all(); }
  ~ConsoleTest() override { reset_all(); }
  con::Headless screen;
};

}  // namespace quillor::test
