#include "calendar/feasts.h"

#include <stdexcept>
#include <string>

namespace quillor::calendar {

namespace {

// Indexed by the century index (1-based in the comments of the steps below).
constexpr std::array<int, 19> kCenturyTable = {1, 6, 11, 16, 2, 7, 12, 17, 3, 8, 13, 18, 4, 9, 14, 19, 5, 10, 15};
// Indexed by the golden number.
constexpr std::array<int, 19> kMoonTable = {1, 12, 23, 4, 15, 26, 7, 18, 29, 10, 21, 2, 13, 24, 5, 16, 27, 8, 19};

// The position (1-7) of the group holding century number h is the epact
// correction of that century.
int century_correction(int h) {
  switch (h) {
    case 15:
    case 16: return 1;
    case 17:
    case 18: return 2;
    case 19:
    case 20:
    case 21: return 3;
    case 22:
    case 24: return 4;
    case 23:
    case 25: return 5;
    case 26:
    case 27:
    case 28: return 6;
    case 29: return 7;
    default: return 0;
  }
}

// The tables are numbered from 1; at() stops a number the year range
// check let through by mistake instead of reading beside the table.
int nth(const std::array<int, 19>& table, int number) { return table.at(static_cast<std::size_t>(number - 1)); }

}  // namespace

bool is_leap_year(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int month_length(int month, int year) {
  switch (month) {
    case 2: return is_leap_year(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    default: return 31;
  }
}

DayMonth paschal_full_moon(int year) {
  // The tables only cover these centuries; outside them the lookups would
  // read past their ends.
  if (year < kFirstYear || year > kLastYear)
    throw std::out_of_range("no Easter table for the year " + std::to_string(year));
  const int h = year / 100;
  const int century_index = h > 18 ? h - 18 : h + 1;
  const int r = (year % 100) % 19;
  int golden = nth(kCenturyTable, century_index) + r - 19;
  if (golden <= 0) golden += 19;
  int epact = nth(kMoonTable, golden) - century_correction(h) + 1;
  if (epact < 0) epact += 30;

  if (golden == 17 && epact == 25) return {17, 4};
  if (epact > 12 && epact < 24) return {44 - epact, 3};
  if (epact < 13) return {13 - epact, 4};
  if (epact > 24) return {43 - epact, 4};
  return {18, 4};  // epact 24
}

}  // namespace quillor::calendar
