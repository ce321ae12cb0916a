/*
 * Compares a month drawn on the headless screen with one worked out here from std::chrono and a
 * separate Easter computation, so that a mistake in the calendar's own date code is not repeated
 * in the expected values. month_shown() lays the expected week rows and title beside the screen,
 * with the red days coming from holidays_of(). It gathers the differences instead of stopping at
 * the first, and a failure lists them with a description of the screen.
 */
#include "month_check.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <set>
#include <sstream>
#include <string>

#include "calendar_support.h"

namespace quillor::test {

namespace chr = std::chrono;

namespace {

// The days of `month` that are holidays, worked out here from the law's
// list and an Easter of our own.
std::set<int> holidays_of(int month, int year) {
  // Pairs are day first, then month.
  const std::array<std::pair<int, int>, 8> fixed = {
      {{1, 1}, {1, 5}, {8, 5}, {14, 7}, {15, 8}, {1, 11}, {11, 11}, {25, 12}}};
  // A set, because a movable feast can fall on a fixed one: Ascension 2008 was on 1 May.
  std::set<int> days;
  for (auto [d, m] : fixed)
    if (m == month) days.insert(d);
  const auto easter = test::anonymous_easter(year);
  for (int offset : {0, 1, 39, 49, 50}) {
    const auto feast = test::day_month(test::plus_days(easter, offset));
    if (feast.month == month) days.insert(feast.day);
  }
  return days;
}

struct ExpectedMonth {
  std::array<std::string, kWeeks> text;  // columns left + 1 ... left + 22
  std::array<std::array<std::string, kWeekWidth>, kWeeks> colour;
};

// The month as it should look: Sunday first, a day's two columns at
// left + 2 + 3 * weekday, holidays' digits red, today's two columns yellow.
ExpectedMonth expected_month(int month, int year, int today_day) {
  ExpectedMonth e;
  for (auto& row : e.text) row.assign(kWeekWidth, ' ');
  for (auto& row : e.colour) row.fill("W+/BG");
  const std::set<int> red = holidays_of(month, year);
  const chr::year_month ym{chr::year{year}, chr::month{static_cast<unsigned>(month)}};
  const int first_weekday = static_cast<int>(chr::weekday{chr::sys_days{ym / 1}}.c_encoding());
  const int length = static_cast<int>(static_cast<unsigned>((ym / chr::last).day()));
  for (int day = 1; day <= length; ++day) {
    // Sunday encodes as 0. March 2024 starts on a Friday (5), so the 31st is cell 35: week 5,
    // first column.
    const int cell = first_weekday + day - 1;
    const int week = cell / 7;
    const int at = 1 + 3 * (cell % 7);  // offset from left + 1
    const std::string digits = std::to_string(day);
    // Aligned to the right: a single digit goes to the second column.
    std::copy(digits.begin(), digits.end(), e.text[week].begin() + (at + 2 - static_cast<int>(digits.size())));
    // Today comes before a holiday, and takes both columns even for a single digit.
    if (day == today_day) {
      e.colour[week][at] = e.colour[week][at + 1] = "GR+/BG";
    } else if (red.count(day)) {
      e.colour[week][at + 1] = "R+/BG";
      // A Monday after a red Sunday is painted with its number's two columns.
      const bool monday_after_feast = cell % 7 == 1 && red.count(day - 1);
      // On 6 June 2022, Whit Monday, both columns are red. On 1 April 2024, Easter Monday, day - 1
      // is 0 and in no set, so only the digit is.
      if (day >= 10 || monday_after_feast) e.colour[week][at] = "R+/BG";
    }
  }
  return e;
}

std::string title_of(int month, int year) {
  static const char* const names[] = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                                      "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
  std::string title = std::string(names[month - 1]) + " " + std::to_string(year);
  const std::size_t glyphs = title.size() - (month == 2 || month == 8 || month == 12 ? 1 : 0);  // é, û: 2 bytes
  // An odd blank goes to the right: "Mars 2024" has 5 before and 6 after.
  const std::size_t before = (20 - glyphs) / 2;
  return std::string(before, ' ') + title + std::string(20 - glyphs - before, ' ');
}

}  // namespace

// A `today_day` outside the month, such as 0, expects no yellow day.
testing::AssertionResult month_shown(const con::Headless& screen, int month, int year, int today_day) {
  const ExpectedMonth e = expected_month(month, year, today_day);
  std::ostringstream faults;
  if (screen.row(kTop + 1, kLeft + 2, 20) != title_of(month, year))
    faults << "title \"" << screen.row(kTop + 1, kLeft + 2, 20) << "\"\n";
  if (screen.attr_run(kTop + 1, kLeft + 2, kLeft + 21) != "GR+/BG") faults << "title colour\n";
  for (int week = 0; week < kWeeks; ++week) {
    const int row = kFirstWeekRow + 2 * week;
    const std::string shown = screen.row(row, kLeft + 1, kWeekWidth);
    if (shown != e.text[week]) faults << "row " << row << ": \"" << shown << "\", wanted \"" << e.text[week] << "\"\n";
    for (int c = 0; c < kWeekWidth; ++c) {
      const std::string attr = screen.attr(row, kLeft + 1 + c);
      if (attr != e.colour[week][c])
        faults << "row " << row << " column " << kLeft + 1 + c << ": " << attr << ", wanted " << e.colour[week][c]
               << "\n";
    }
  }
  if (faults.str().empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << month << "/" << year << ":\n" << faults.str() << screen.describe();
}

}  // namespace quillor::test
