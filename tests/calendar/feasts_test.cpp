// Easter and the feasts around it, leap years, and the holiday look-ups of
// a week.
#include <gtest/gtest.h>

#include <stdexcept>

#include "calendar/calendar.h"
#include "calendar_support.h"

using namespace quillor;
using calendar::DayMonth;

namespace {

class Feasts : public test::CalendarTest {};

TEST_F(Feasts, EasterMatchesTheAnonymousGregorianAlgorithmInEveryYearCovered) {
  for (int year = calendar::kFirstYear; year <= calendar::kLastYear; ++year) {
    calendar::compute_movable_feasts(year);
    const auto& feasts = calendar::state().movable;
    ASSERT_EQ(feasts.size(), 5u) << year;
    const auto easter = test::anonymous_easter(year);
    ASSERT_EQ(feasts[calendar::kEasterSunday], test::day_month(easter)) << year;
    ASSERT_EQ(feasts[calendar::kEasterMonday], test::day_month(test::plus_days(easter, 1))) << year;
    ASSERT_EQ(feasts[calendar::kPentecost], test::day_month(test::plus_days(easter, 49))) << year;
    ASSERT_EQ(feasts[calendar::kWhitMonday], test::day_month(test::plus_days(easter, 50))) << year;
    ASSERT_EQ(feasts[calendar::kAscension], test::day_month(test::plus_days(easter, 39))) << year;
  }
}

TEST_F(Feasts, EasterOfTheWellKnownYears) {
  struct Case {
    int year;
    DayMonth easter;
  };
  const Case cases[] = {
      {1583, {10, 4}}, {1954, {18, 4}},  // the full moon moved to 17 April (golden number 17, epact 25)
      {2000, {23, 4}}, {2019, {21, 4}}, {2024, {31, 3}},
  };
  for (const Case& c : cases) {
    calendar::compute_movable_feasts(c.year);
    EXPECT_EQ(calendar::state().movable.at(calendar::kEasterSunday), c.easter) << c.year;
  }
}

TEST_F(Feasts, TheWholeListOf2024InItsOrder) {
  calendar::compute_movable_feasts(2024);
  const std::vector<DayMonth> expected = {{31, 3}, {1, 4}, {19, 5}, {20, 5}, {9, 5}};
  EXPECT_EQ(calendar::state().movable, expected);
}

TEST_F(Feasts, YearsOutsideTheTablesAreRefused) {
  EXPECT_THROW(calendar::compute_movable_feasts(1582), std::out_of_range);
  EXPECT_THROW(calendar::compute_movable_feasts(3000), std::out_of_range);
  EXPECT_TRUE(calendar::state().movable.empty());
}

TEST_F(Feasts, LeapYearsAndMonthLengths) {
  struct Case {
    int year;
    bool leap;
  };
  const Case cases[] = {{2000, true}, {1900, false}, {2100, false}, {2024, true}, {2023, false}, {1600, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(calendar::is_leap_year(c.year), c.leap) << c.year;
    EXPECT_EQ(calendar::month_length(2, c.year), c.leap ? 29 : 28) << c.year;
  }
  const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) EXPECT_EQ(calendar::month_length(month, 2023), lengths[month - 1]);
}

TEST_F(Feasts, DatesTakenApartAndBuiltAgain) {
  const platform::Date d = platform::Date::from_ymd(2024, 3, 31);
  EXPECT_EQ(calendar::split_date(d), (calendar::DateTab{31, 3, 2024}));
  EXPECT_EQ(calendar::join_date({31, 3, 2024}), d);
  EXPECT_EQ(calendar::join_date({1, 1, 1583}).dow(), 7);  // a Saturday
}

TEST_F(Feasts, FixedHolidayOfAWeek) {
  struct Case {
    int first, last, month, found;
  };
  const Case cases[] = {
      {-3, 3, 1, 1},  // New Year in an opening week that starts before the month
      {1, 7, 5, 1},   // the first of the two in May
      {2, 8, 5, 8},    {2, 7, 5, 0},     {14, 14, 7, 14}, {9, 15, 8, 15},
      {5, 11, 11, 11}, {25, 31, 12, 25}, {1, 31, 6, 0},  // June has none
      {1, 31, 11, 1},                                    // the first in list order
  };
  for (const Case& c : cases)
    EXPECT_EQ(calendar::find_fixed_holiday(c.first, c.last, c.month), c.found)
        << c.first << ".." << c.last << " of month " << c.month;
}

TEST_F(Feasts, MovableFeastOfAWeekAndTheMondayFlag) {
  struct Case {
    int year, first, last, month, found;
    bool monday;
  };
  const Case cases[] = {
      {2024, 31, 31, 3, 31, false},                               // Easter Monday is in April
      {2024, -5, 6, 4, 1, false},                                 // Easter Monday alone, in April's opening week
      {2024, 5, 11, 5, 9, false},                                 // Ascension
      {2024, 19, 25, 5, 19, true},                                // Pentecost with Whit Monday
      {2024, 12, 18, 5, 0, false},  {2019, 21, 27, 4, 21, true},  // Easter Sunday with its Monday
      {2019, 9, 15, 6, 9, true},                                  // Pentecost with Whit Monday
      {2019, 14, 20, 4, 0, false},  {2021, 23, 29, 5, 23, true},  // Whit Monday 24 May
      {2015, 24, 30, 5, 24, true},                                // Pentecost 24 May, Whit Monday 25 May
      {2008, 9, 15, 5, 11, true},                                 // Pentecost 11 May, Whit Monday 12 May
      {2038, 25, 31, 4, 25, true},                                // the latest Easter: 25 April
      {1818, 22, 28, 3, 22, true},                                // the earliest Easter: 22 March
  };
  for (const Case& c : cases) {
    calendar::compute_movable_feasts(c.year);
    calendar::state().monday = !c.monday;  // the look-up must set it either way
    EXPECT_EQ(calendar::find_movable_feast(c.first, c.last, c.month), c.found)
        << c.year << ": " << c.first << ".." << c.last << " of month " << c.month;
    EXPECT_EQ(calendar::state().monday, c.monday) << c.year << ": " << c.first << " of month " << c.month;
  }
}

TEST_F(Feasts, NoFeastIsFoundWhileTheListIsEmpty) {
  calendar::state().monday = true;
  EXPECT_EQ(calendar::find_movable_feast(1, 31, 4), 0);
  EXPECT_FALSE(calendar::state().monday);
}

TEST_F(Feasts, TodayComesFromTheHookOrElseFromThePlatform) {
  const platform::Date fixed = platform::Date::from_ymd(2024, 7, 14);
  platform::set_today(fixed);
  EXPECT_EQ(calendar::today(), fixed);
  today_is(1, 5, 1999);
  EXPECT_EQ(calendar::today(), platform::Date::from_ymd(1999, 5, 1));
  calendar::reset();
  EXPECT_EQ(calendar::today(), fixed);
}

}  // namespace
