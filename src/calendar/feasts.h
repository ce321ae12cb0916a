// The holidays of the perpetual calendar: the eight fixed French public
// holidays and the feasts that move with Easter.
#pragma once

#include <array>

namespace quillor::calendar {

struct DayMonth {
  int day = 0;    // 1
  int month = 0;  // 2
  bool operator==(const DayMonth&) const = default;
};

// In the order the calendar looks them up.
inline constexpr std::array<DayMonth, 8> kFixedHolidays = {
    {{1, 1}, {1, 5}, {8, 5}, {14, 7}, {15, 8}, {1, 11}, {11, 11}, {25, 12}}};

// Order of the movable-feast list.
enum MovableFeast { kEasterSunday = 0, kEasterMonday, kPentecost, kWhitMonday, kAscension, kMovableFeasts };

inline constexpr int kFirstYear = 1583;  // the first full Gregorian year
inline constexpr int kLastYear = 2999;

// Gregorian leap year.
bool is_leap_year(int year);
// 28 to 31.
int month_length(int month, int year);

// The paschal full moon of `year` (1583-2999), from the century and moon
// tables; Easter is the first Sunday strictly after it.
DayMonth paschal_full_moon(int year);

}  // namespace quillor::calendar
