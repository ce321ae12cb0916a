// Shared pieces of the calendar tests: a fixture (every module reset, the
// calendar's today settable), and a computation of Easter independent of
// the program's.
#pragma once

#include <chrono>
#include <ostream>

#include "calendar/calendar.h"
#include "platform/base/date.h"
#include "support/console_fixture.h"

namespace quillor::calendar {
inline void PrintTo(const DayMonth& d, std::ostream* out) { *out << d.day << "/" << d.month; }
inline void PrintTo(const DateTab& d, std::ostream* out) { *out << d.day << "/" << d.month << "/" << d.year; }
}  // namespace quillor::calendar

namespace quillor::test {

class CalendarTest : public ConsoleTest {
 protected:
  // Makes the calendar believe today is d/m/y.
  void today_is(int day, int month, int year) {
    const platform::Date d = platform::Date::from_ymd(year, month, day);
    calendar::state().today = [d] { return d; };
  }
};

// Easter Sunday by the anonymous Gregorian algorithm (Meeus/Jones/Butcher).
inline std::chrono::year_month_day anonymous_easter(int year) {
  const int a = year % 19, b = year / 100, c = year % 100;
  const int d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4, k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int month = (h + l - 7 * m + 114) / 31;
  const int day = (h + l - 7 * m + 114) % 31 + 1;
  return std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                     std::chrono::day{static_cast<unsigned>(day)}};
}

inline std::chrono::year_month_day plus_days(std::chrono::year_month_day date, int days) {
  return std::chrono::year_month_day{std::chrono::sys_days{date} + std::chrono::days{days}};
}

inline calendar::DayMonth day_month(std::chrono::year_month_day date) {
  return {static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(static_cast<unsigned>(date.month()))};
}

}  // namespace quillor::test
