/*
 * Checks calendar dates, their French names and their conversion to and from text. The calendar
 * and name tests work on plain values, while the text, epoch and clock tests change settings
 * shared by the whole process and so run in a fixture that resets them. Expected dates are
 * compared through a small helper that reads the date's own fields, so a wrong text format cannot
 * hide a wrong date.
 */
#include "platform/base/date.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/base/cp437.h"
#include "support/reset_all.h"

using namespace quillor;
using namespace quillor::literals;
using platform::Date;

namespace {

// The date format, century flag, epoch and fixed day outlast the test that sets them. The reset
// before gives known defaults, dd/mm/yy among them, and the one after keeps changes from reaching
// other tests.
class DateTest : public ::testing::Test {
 protected:
  void SetUp() override { test::reset_all(); }
  void TearDown() override { test::reset_all(); }
};

// Writes the fields without padding, whatever date format is set: 4 July 2026 gives 4/7/2026, not
// 04/07/26.
std::string ymd(Date d) {
  return std::to_string(d.day()) + "/" + std::to_string(d.month()) + "/" + std::to_string(d.year());
}

TEST(DateCalendar, LeapYearsFollowTheGregorianRule) {
  struct Case {
    int year;
    bool leap;
  };
  const Case cases[] = {{1900, false}, {2000, true},  {2100, false}, {1600, true},
                        {2024, true},  {2023, false}, {1584, true},  {2400, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(platform::is_leap(c.year), c.leap) << c.year;
    EXPECT_EQ(platform::days_in_month(c.year, 2), c.leap ? 29 : 28) << c.year;
    // 29 February must exist exactly in the leap years: 1900 divides by 100 but not by 400 and
    // gives an empty date, 2000 divides by 400 and gives a real one.
    EXPECT_EQ(Date::from_ymd(c.year, 2, 29).empty(), !c.leap) << "29/02/" << c.year;
  }
}

TEST(DateCalendar, ImpossibleDaysAreEmpty) {
  // Each row is year, month, day. An impossible day must not roll over, so 31 April does not turn
  // into 1 May, and years 0 and 10000 are refused just like month 13.
  const int cases[][3] = {{2001, 4, 31}, {2001, 6, 31}, {2001, 13, 1}, {2001, 0, 1},
                          {2001, 1, 0},  {2001, 1, 32}, {0, 1, 1},     {10000, 1, 1}};
  for (const auto& c : cases)
    EXPECT_TRUE(Date::from_ymd(c[0], c[1], c[2]).empty()) << c[2] << "/" << c[1] << "/" << c[0];
  EXPECT_FALSE(Date::from_ymd(2001, 12, 31).empty());
}

TEST(DateCalendar, DayNumbersAndDaysOfWeekAcrossCenturies) {
  struct Case {
    int year, month, day;
    long julian;
    int dow;  // 1 = Sunday
  };
  // These are Julian day numbers, from which the weekday follows as (number + 1) % 7 + 1: 2451545
  // gives 6 + 1 = 7, a Saturday. The two dates of 1900 are 59 days apart, 31 + 28, which shows a
  // February without a 29th.
  const Case cases[] = {
      {1582, 10, 15, 2299161, 6}, {1583, 1, 1, 2299239, 7},   {1789, 7, 14, 2374674, 3}, {1900, 1, 1, 2415021, 2},
      {1900, 3, 1, 2415080, 5},   {1918, 11, 11, 2421909, 2}, {2000, 1, 1, 2451545, 7},  {2000, 2, 29, 2451604, 3},
      {2024, 2, 29, 2460370, 5},  {2100, 1, 1, 2488070, 6},   {2100, 3, 1, 2488129, 2},  {2999, 12, 31, 2816787, 3},
  };
  for (const Case& c : cases) {
    const Date d = Date::from_ymd(c.year, c.month, c.day);
    EXPECT_EQ(d.days(), c.julian) << c.day << "/" << c.month << "/" << c.year;
    EXPECT_EQ(d.dow(), c.dow) << c.day << "/" << c.month << "/" << c.year;
    EXPECT_EQ(ymd(Date::from_days(c.julian)), ymd(d));
  }
}

// Takes one-day steps and checks each date against the one before, so an error on a single day
// shows even where no table row falls. The checks are ASSERTs, which stop at the first wrong day
// instead of reporting it again over the rest of the 517548 steps.
TEST(DateCalendar, EveryDayOfTheCalendarRangeFollowsTheDayBefore) {
  Date d = Date::from_ymd(1583, 1, 1);
  const Date end = Date::from_ymd(2999, 12, 31);
  int dow = d.dow();
  while (d < end) {
    const Date next = d + 1;
    ASSERT_EQ(next - d, 1);
    dow = dow % 7 + 1;
    ASSERT_EQ(next.dow(), dow) << ymd(next);
    const bool new_month = next.day() == 1;
    if (new_month) {
      // A first of the month is right only after the last day of the month before. The month wraps
      // too: December gives 12 % 12 + 1 = 1.
      ASSERT_EQ(d.day(), platform::days_in_month(d.year(), d.month())) << ymd(d);
      ASSERT_EQ(next.month(), d.month() % 12 + 1) << ymd(next);
    } else {
      ASSERT_EQ(next.day(), d.day() + 1) << ymd(next);
      ASSERT_EQ(next.month(), d.month());
    }
    ASSERT_EQ(Date::from_ymd(next.year(), next.month(), next.day()), next);
    d = next;
  }
}

TEST(DateCalendar, ArithmeticAroundLeapDays) {
  EXPECT_EQ(ymd(Date::from_ymd(2000, 2, 28) + 1), "29/2/2000");
  EXPECT_EQ(ymd(Date::from_ymd(2000, 2, 28) + 2), "1/3/2000");
  EXPECT_EQ(ymd(Date::from_ymd(1900, 2, 28) + 1), "1/3/1900");
  EXPECT_EQ(ymd(Date::from_ymd(2100, 3, 1) - 1), "28/2/2100");
  EXPECT_EQ(ymd(Date::from_ymd(1999, 12, 31) + 1), "1/1/2000");
  EXPECT_EQ(Date::from_ymd(2001, 1, 1) - Date::from_ymd(2000, 1, 1), 366);
  EXPECT_EQ(Date::from_ymd(1901, 1, 1) - Date::from_ymd(1900, 1, 1), 365);
  Date d = Date::from_ymd(2024, 12, 25);
  d += 7;
  EXPECT_EQ(ymd(d), "1/1/2025");
  d -= 1;
  EXPECT_EQ(ymd(d), "31/12/2024");

  const Date empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_TRUE((empty + 5).empty());
  EXPECT_EQ(empty.day(), 0);
  EXPECT_EQ(empty.dow(), 0);
  EXPECT_LT(empty, Date::from_ymd(1, 1, 1)) << "the empty date sorts first";
}

TEST(DateNames, FrenchMonthAndDayNames) {
  const std::string_view months[] = {"Janvier"_cp,   "Février"_cp, "Mars"_cp,     "Avril"_cp,
                                     "Mai"_cp,       "Juin"_cp,    "Juillet"_cp,  "Août"_cp,
                                     "Septembre"_cp, "Octobre"_cp, "Novembre"_cp, "Décembre"_cp};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(platform::month_name(m), months[m - 1]) << m;
  EXPECT_EQ(platform::month_name(0), "");
  EXPECT_EQ(platform::month_name(13), "");
  EXPECT_EQ(platform::day_name(1), "Dimanche");
  EXPECT_EQ(platform::day_name(7), "Samedi");
  EXPECT_EQ(platform::day_name(8), "");
  EXPECT_EQ(platform::day_name(Date::from_ymd(1789, 7, 14)), "Mardi");
  EXPECT_EQ(platform::month_name(Date::from_ymd(1789, 8, 4)), "Août"_cp);
  EXPECT_EQ(platform::day_name(Date()), "");
}

TEST_F(DateTest, TextInBothFormats) {
  const Date d = Date::from_ymd(2026, 7, 4);
  EXPECT_EQ(platform::date_settings().format, "dd/mm/yy");
  EXPECT_EQ(platform::to_text(d), "04/07/26");
  // The empty date keeps the separators and shows blanks for the digits, so its text is as wide as
  // that of a real date.
  EXPECT_EQ(platform::to_text(Date()), "  /  /  ");
  EXPECT_EQ(platform::to_text(Date::from_ymd(1905, 12, 31)), "31/12/05");

  // The setter hands back the format it replaces, so a caller can restore it.
  EXPECT_EQ(platform::set_date_format("dd/mm/yyyy"), "dd/mm/yy");
  EXPECT_EQ(platform::to_text(d), "04/07/2026");
  EXPECT_EQ(platform::to_text(Date()), "  /  /    ");
  EXPECT_EQ(platform::to_text(Date::from_ymd(987, 1, 2)), "02/01/0987");
  EXPECT_EQ(platform::to_text(d, "mm-dd-yy"), "07-04-26");
}

TEST_F(DateTest, CenturySettingWidensAndNarrowsTheYear) {
  EXPECT_FALSE(platform::set_century(true));
  EXPECT_TRUE(platform::date_settings().century);
  EXPECT_EQ(platform::date_settings().format, "dd/mm/yyyy");
  EXPECT_TRUE(platform::set_century(false));
  EXPECT_EQ(platform::date_settings().format, "dd/mm/yy");

  // A format set directly leaves the century flag as it was, so that a
  // screen can put back the format the flag stands for.
  platform::set_century(true);
  platform::set_date_format("dd/mm/yy");
  EXPECT_TRUE(platform::date_settings().century);
}

TEST_F(DateTest, TextReadsBackInBothFormats) {
  struct Case {
    const char* format;
    const char* text;
    const char* date;  // "" for the empty date
  };
  // Two-digit years fall in the hundred years from the default epoch, 1950: 50 reads as 1950 and
  // 49 as 2049. Under the four-digit format a year typed with two digits follows the same rule, so
  // 26 is 2026.
  const Case cases[] = {
      {"dd/mm/yy", "14/07/89", "14/7/1989"},
      {"dd/mm/yy", "14/07/26", "14/7/2026"},
      {"dd/mm/yy", "01/01/50", "1/1/1950"},
      {"dd/mm/yy", "31/12/49", "31/12/2049"},
      {"dd/mm/yy", " 1/ 2/03", "1/2/2003"},
      {"dd/mm/yy", "29/02/00", "29/2/2000"},
      {"dd/mm/yy", "29/02/01", ""},
      {"dd/mm/yy", "  /  /  ", ""},
      {"dd/mm/yy", "", ""},
      {"dd/mm/yy", "abc", ""},
      {"dd/mm/yy", "1/2/3/4", ""},
      {"dd/mm/yy", "31/04/26", ""},
      {"dd/mm/yyyy", "14/07/1789", "14/7/1789"},
      {"dd/mm/yyyy", "29/02/1900", ""},
      {"dd/mm/yyyy", "29/02/2000", "29/2/2000"},
      {"dd/mm/yyyy", "01/03/2100", "1/3/2100"},
      {"dd/mm/yyyy", "04/07/26", "4/7/2026"},
      {"dd/mm/yyyy", "  /  /    ", ""},
  };
  for (const Case& c : cases) {
    platform::set_date_format(c.format);
    const Date d = platform::from_text(c.text);
    EXPECT_EQ(d.empty() ? "" : ymd(d), c.date) << c.text << " as " << c.format;
    // Compared only where the text is already in full form: " 1/ 2/03" reads as a date but is not
    // written back with blanks, and 04/07/26 is shorter than dd/mm/yyyy.
    if (!d.empty() && std::string(c.text).size() == std::string(c.format).size() && c.text[0] != ' ') {
      EXPECT_EQ(platform::to_text(d), c.text) << "round trip of " << c.text;
    }
  }
}

TEST_F(DateTest, EpochPlacesTwoDigitYears) {
  // With 1900 as the epoch, 26 is 1926. With 1980, 79 would fall before the start and moves on to
  // 2079, while 80 is 1980 itself.
  EXPECT_EQ(platform::set_epoch(1900), 1950);
  EXPECT_EQ(platform::from_text("14/07/26").year(), 1926);
  platform::set_epoch(1980);
  EXPECT_EQ(platform::from_text("31/12/79").year(), 2079);
  EXPECT_EQ(platform::from_text("01/01/80").year(), 1980);
}

TEST_F(DateTest, TodayComesFromTheClockUnlessFixed) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  const Date today = Date::today();
  // Tolerate a run across midnight.
  EXPECT_LE(std::abs(today - Date::from_ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday)), 1);

  platform::set_today(Date::from_ymd(2024, 2, 29));
  EXPECT_EQ(ymd(Date::today()), "29/2/2024");
  platform::set_today(Date());
  EXPECT_LE(std::abs(Date::today() - today), 1);
}

}  // namespace
