// Drawing a month: where the days stand, which are red, which is yellow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "calendar/calendar.h"
#include "calendar_support.h"
#include "month_check.h"
#include "platform/console/console.h"

using namespace quillor;

namespace {

using test::kFirstWeekRow;
using test::kLeft;
using test::kWeeks;
using test::kWeekWidth;
using test::month_shown;

// These tests call the drawing directly, without the window and its key loop, so each one sets the
// clock with today_is and then draws with show before it reads the screen. A check on today_is(1,
// 1, 1970) wants no day marked as today, because none of the months drawn there is January 1970.
class Month : public test::CalendarTest {
 protected:
  // The feasts are worked out before the drawing, so that the red days belong to `year` and not to
  // a year shown earlier in the same test.
  void show(int month, int year) {
    calendar::compute_movable_feasts(year);
    calendar::draw_month({1, month, year});
  }
  // The text of week row `week` (1-6), columns left + 1 ... left + 22.
  std::string week_row(int week) const { return screen.row(kFirstWeekRow + 2 * (week - 1), kLeft + 1, kWeekWidth); }
  // `column` is a column of the whole screen, not an offset in the week's text. Week rows are two
  // apart: week 1 is at kFirstWeekRow and week 6 ten rows below it.
  std::string attr_at(int week, int column) const { return screen.attr(kFirstWeekRow + 2 * (week - 1), column); }
};

// 1583 and 2999 are the years at which the window's keys stop. 1900 and 2100 are century years
// without a 29 February, and 2000 is one that has it.
TEST_F(Month, EveryMonthOfSeveralYearsLooksAsItShould) {
  today_is(1, 1, 1970);  // in none of them
  for (int year : {1583, 1818, 1900, 1954, 2000, 2008, 2019, 2024, 2038, 2100, 2999})
    for (int month = 1; month <= 12; ++month) {
      show(month, year);
      // An ASSERT, so the first wrong month ends the run instead of 132 months reporting the same
      // mistake.
      ASSERT_TRUE(month_shown(screen, month, year));
    }
}

// September 2024 has 30 days from a Sunday: four full weeks reach the 28th, so 29 and 30 stand on
// the fifth row and the sixth stays blank.
TEST_F(Month, AMonthStartingOnASunday) {
  today_is(1, 1, 1970);
  show(9, 2024);
  // Each day takes a blank and two right-aligned digits, and one blank closes the row: 7 * 3 + 1 =
  // 22 columns. With Sunday as 0, weekday d has its digits at kLeft + 2 + 3 * d and the column
  // after it.
  EXPECT_EQ(week_row(1), "  1  2  3  4  5  6  7 ");
  EXPECT_EQ(screen.row(kFirstWeekRow, kLeft + 2, 2), " 1");
  EXPECT_EQ(week_row(5), " 29 30                ");
  EXPECT_EQ(week_row(6), std::string(kWeekWidth, ' '));
}

TEST_F(Month, AMonthStartingOnASaturdayShowsOnlyItsFirstOnTheFirstRow) {
  today_is(1, 1, 1970);
  show(6, 2024);
  // Saturday is weekday 6, so its digits start at kLeft + 2 + 18 = kLeft + 20. That leaves 19
  // blanks before them, from kLeft + 1 to kLeft + 19.
  EXPECT_EQ(week_row(1), std::string(19, ' ') + " 1 ");
  EXPECT_EQ(screen.row(kFirstWeekRow, kLeft + 20, 2), " 1");
  EXPECT_EQ(week_row(2), "  2  3  4  5  6  7  8 ");
  // Five rows hold 1 + 4 * 7 = 29 days, which pushes the 30th onto the sixth.
  EXPECT_EQ(week_row(6), " 30                   ");  // all six rows in use
}

TEST_F(Month, FebruaryOfLeapAndCommonCenturyYears) {
  today_is(1, 1, 1970);
  struct Case {
    int year;
    int last_day;
  };
  for (const Case c : {Case{2000, 29}, Case{1900, 28}, Case{2100, 28}}) {
    show(2, c.year);
    std::string all;
    // Every row starts and ends with a blank, so joining them cannot form a number out of two
    // neighbouring rows.
    for (int week = 1; week <= kWeeks; ++week) all += week_row(week);
    EXPECT_NE(all.find(std::to_string(c.last_day)), std::string::npos) << c.year;
    EXPECT_EQ(all.find(std::to_string(c.last_day + 1)), std::string::npos) << c.year;
    EXPECT_TRUE(month_shown(screen, 2, c.year));
  }
}

TEST_F(Month, EasterSundayRedInMarchsLastPartialWeekAndItsMondayOnlyInApril) {
  today_is(1, 1, 1970);
  show(3, 2024);
  EXPECT_EQ(week_row(6), " 31                   ");
  // Ten rows below the first is week 6. Both digits of the 31 are red, and the rest of the row
  // must not be.
  EXPECT_EQ(screen.attr_run(kFirstWeekRow + 10, kLeft + 2, kLeft + 3), "R+/BG");
  EXPECT_EQ(screen.attr_run(kFirstWeekRow + 10, kLeft + 4, kLeft + 22), "W+/BG");  // no Monday the 1st here

  show(4, 2024);
  EXPECT_EQ(week_row(1), "     1  2  3  4  5  6 ");
  // Monday's digits are at kLeft + 5 and kLeft + 6. For a single-digit holiday only the digit
  // turns red, and the blank before it keeps the colour of ordinary days.
  EXPECT_EQ(attr_at(1, kLeft + 6), "R+/BG");
  EXPECT_EQ(attr_at(1, kLeft + 5), "W+/BG");
  EXPECT_TRUE(month_shown(screen, 4, 2024));
}

TEST_F(Month, AWeekHoldingEasterSundayAndMonday) {
  today_is(1, 1, 1970);
  show(4, 2019);
  EXPECT_EQ(week_row(4), " 21 22 23 24 25 26 27 ");
  EXPECT_EQ(screen.attr_run(kFirstWeekRow + 6, kLeft + 2, kLeft + 3), "R+/BG");  // Sunday 21
  EXPECT_EQ(screen.attr_run(kFirstWeekRow + 6, kLeft + 5, kLeft + 6), "R+/BG");  // Monday 22
  EXPECT_EQ(screen.attr_run(kFirstWeekRow + 6, kLeft + 7, kLeft + 22), "W+/BG");
  EXPECT_FALSE(calendar::state().monday);  // used up by the painting
}

TEST_F(Month, AFixedHolidayAndAscensionInTheSameWeek) {
  today_is(1, 1, 1970);
  show(5, 2024);
  EXPECT_EQ(week_row(2), "  5  6  7  8  9 10 11 ");
  // Easter 2024 is 31 March, so Ascension, 39 days later, falls on 9 May, right after the fixed
  // holiday of 8 May. Both have to be painted in one row.
  EXPECT_EQ(attr_at(2, kLeft + 12), "R+/BG");  // Wednesday 8
  EXPECT_EQ(attr_at(2, kLeft + 15), "R+/BG");  // Thursday 9
  EXPECT_EQ(attr_at(2, kLeft + 9), "W+/BG");
}

TEST_F(Month, TodayIsYellowEvenOnAHoliday) {
  struct Case {
    int day, month, year;
  };
  // Fixed holidays, Easter Sundays and Easter Mondays, plus 5 March as an ordinary single-digit
  // day. Yellow has to win over red on each holiday.
  for (const Case c : {Case{14, 7, 2024}, Case{1, 4, 2024}, Case{31, 3, 2024}, Case{21, 4, 2019}, Case{22, 4, 2019},
                       Case{5, 3, 2024}, Case{25, 12, 2999}}) {
    today_is(c.day, c.month, c.year);
    show(c.month, c.year);
    EXPECT_TRUE(month_shown(screen, c.month, c.year, c.day)) << c.day;
  }
}

// Without colours the days show bold and the holidays reversed: today takes
// the underline attribute (blue on black), on a holiday too, and nothing
// else does.
TEST_F(Month, WithoutColoursTodayIsUnderlinedApartFromTheOtherDaysAndTheHolidays) {
  con::settings().colour_display = false;
  struct Case {
    int day, month, year;
    // 0 stands for no other holiday to check. It never matches, as empty cells are skipped before
    // the comparison.
    int holiday;  // another day of the month shown that is a holiday
  };
  for (const Case c : {Case{15, 3, 2024, 31}, Case{14, 7, 2024, 0}, Case{1, 4, 2024, 0}, Case{2, 5, 2024, 8}}) {
    SCOPED_TRACE(std::to_string(c.day) + "/" + std::to_string(c.month));
    today_is(c.day, c.month, c.year);
    show(c.month, c.year);
    int today_cells = 0;
    for (int week = 1; week <= kWeeks; ++week) {
      const std::string text = week_row(week);
      // `at` is the offset of the tens digit in the row's text: 1, 4, ... 19. On the screen that
      // is column kLeft + 1 + at, with the units digit one further.
      for (int at = 1; at + 1 < kWeekWidth; at += 3) {
        // Two blanks give 0, which marks a cell without a day, and " 1" gives 1.
        const int day = std::atoi(text.substr(static_cast<std::size_t>(at), 2).c_str());
        if (day == 0) continue;
        const std::string attr = attr_at(week, kLeft + 1 + at + 1);
        if (day == c.day) {
          EXPECT_EQ(attr, "B+/N") << "today";
          EXPECT_EQ(attr_at(week, kLeft + 1 + at), "B+/N") << "today's two columns";
          ++today_cells;
        } else {
          EXPECT_NE(attr, "B+/N") << "day " << day;
        }
        if (day == c.holiday) {
          EXPECT_EQ(attr, "R+/BG") << "day " << day;
        }
      }
    }
    // Also fails if the loop met no day at all, when none of the checks above would have run.
    EXPECT_EQ(today_cells, 1);
  }
}

TEST_F(Month, TodayInTheOpeningWeekButInTheMonthBeforeIsNotMarked) {
  today_is(29, 2, 2024);  // a Thursday in the row of 1 and 2 March
  show(3, 2024);
  EXPECT_TRUE(month_shown(screen, 3, 2024));
  today_is(28, 3, 2024);
  show(2, 2024);  // nor a day of the same number in another month
  EXPECT_TRUE(month_shown(screen, 2, 2024));
}

// Rows 5 and 6 still hold the end of June when February is drawn, so the drawing must write blanks
// over weeks it does not use.
TEST_F(Month, ALongerMonthLeavesNoDaysBehindAShorterOne) {
  today_is(1, 1, 1970);
  show(6, 2024);  // six rows
  show(2, 2015);  // four rows: 1 February 2015 is a Sunday
  EXPECT_EQ(week_row(4), " 22 23 24 25 26 27 28 ");
  EXPECT_EQ(week_row(5), std::string(kWeekWidth, ' '));
  EXPECT_EQ(week_row(6), std::string(kWeekWidth, ' '));
  EXPECT_TRUE(month_shown(screen, 2, 2015));
}

TEST_F(Month, SayfreePaintsTheMondayOnlyWhenFlagged) {
  const std::string row = " 21 22 23 24 25 26 27 ";
  // The flag decides whether the day after a painted Sunday is painted too. The two calls use
  // different screen rows, so the second starts on cells the first has not touched.
  calendar::state().monday = false;
  calendar::paint_holiday(21, row, 12);
  EXPECT_EQ(screen.attr(12, kLeft + 5), "W/N");  // untouched
  EXPECT_EQ(screen.attr(12, kLeft + 3), "R+/BG");
  calendar::state().monday = true;
  calendar::paint_holiday(21, row, 14);
  EXPECT_EQ(screen.row(14, kLeft + 5, 2), "22");
  EXPECT_EQ(screen.attr_run(14, kLeft + 5, kLeft + 6), "R+/BG");
  // Painting the Monday clears the flag, so that a later holiday does not colour the day after it
  // as well.
  EXPECT_FALSE(calendar::state().monday);
}

}  // namespace
