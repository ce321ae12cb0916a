// The perpetual calendar: one month of the Gregorian calendar from 1583 to
// 2999 over the current screen, weeks starting on Sunday, today in yellow,
// the French public holidays and the feasts that move with Easter in red.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "calendar/feasts.h"
#include "platform/base/date.h"

namespace quillor::calendar {

// A date taken apart; the shown month always has day 1.
struct DateTab {
  int day = 1;    // 1
  int month = 1;  // 2
  int year = 0;   // 3
  bool operator==(const DateTab&) const = default;
};

struct CalendarState {
  // Easter Sunday, Easter Monday, Pentecost, Whit Monday, Ascension of the
  // shown year (see MovableFeast); empty while the calendar is closed.
  std::vector<DayMonth> movable;
  // Set by find_movable_feast when the feast found is a Sunday whose Monday lies in
  // the same month, so that paint_holiday paints the Monday too; paint_holiday clears it.
  bool monday = false;
  int left = 10;  // left column of the calendar box
  int top = 3;    // top row of the calendar box
  // Where "today" comes from; empty means the system clock.
  std::function<platform::Date()> today;
};

CalendarState& state();
// Back to the state of a program just started (tests).
void reset();
// Today's date through the state's hook.
platform::Date today();

// Runs the calendar over the current screen until Escape, then gives the
// screen back as it was.
void run_calendar();

DateTab split_date(const platform::Date& date);
platform::Date join_date(const DateTab& tab);
// Fills state().movable for `year` (1583-2999).
void compute_movable_feasts(int year);
// Draws the weeks of the month of `tab` inside the open calendar box.
void draw_month(const DateTab& tab);
// Day of the first fixed holiday of `month` within first ... last, or 0.
int find_fixed_holiday(int first, int last, int month);
// Day of the first movable feast of `month` within first ... last, or 0;
// sets or clears the Monday flag.
int find_movable_feast(int first, int last, int month);
// Paints holiday `day` in red where it stands in `row_text` (written at
// row `row` from column left + 1), and the Monday after it when flagged.
void paint_holiday(int day, std::string_view row_text, int row);
// True when today lies in from ... to and is in the month of `to`.
bool is_today_between(const platform::Date& from, const platform::Date& to);
// Paints today's day number in yellow where it stands in `row_text`.
void paint_today(std::string_view row_text, int row);

}  // namespace quillor::calendar
