// Checks a month drawn by the calendar against one worked out in the test.
#pragma once

#include <gtest/gtest.h>

#include "platform/console/headless.h"

namespace quillor::test {

// The title and the six week rows of the box at its usual place (top 3,
// left 10), text and colours, as they should be for `month` of `year`:
// weeks from Sunday, the holidays' digits red, today's two columns yellow.
// today_day 0: today is not in this month.
testing::AssertionResult month_shown(const con::Headless& screen, int month, int year, int today_day = 0);

}  // namespace quillor::test
