// Checks a month drawn by the calendar against one worked out in the test.
#pragma once

#include <gtest/gtest.h>

#include "platform/console/headless.h"

namespace quillor::test {

// The box at its usual place (top 3, left 10): its week rows and their width.
inline constexpr int kTop = 3;
inline constexpr int kLeft = 10;
inline constexpr int kFirstWeekRow = kTop + 5;
inline constexpr int kWeeks = 6;
inline constexpr int kWeekWidth = 22;

// The title and the six week rows of the box at its usual place, text and
// colours, as they should be for `month` of `year`: weeks from Sunday, the holidays' digits red, today's two columns
// yellow. today_day 0: today is not in this month.
testing::AssertionResult month_shown(const con::Headless& screen, int month, int year, int today_day = 0);

}  // namespace quillor::test
