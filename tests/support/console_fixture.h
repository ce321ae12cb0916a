// A test fixture with a fresh console on the headless backend.
#pragma once

#include <gtest/gtest.h>

#include "platform/console/console.h"
#include "platform/console/headless.h"

namespace quillor::test {

class ConsoleTest : public ::testing::Test {
 protected:
  ConsoleTest() { con::reset(); }
  ~ConsoleTest() override { con::reset(); }
  con::Headless screen;
};

}  // namespace quillor::test
