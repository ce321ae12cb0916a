// Drawing one month: the week rows, then the holidays in red and today in
// yellow over them.
#include <string>

#include "calendar/calendar.h"
#include "platform/base/strings.h"
#include "platform/console/console.h"

namespace quillor::calendar {

namespace {

constexpr int kWeekWidth = 22;  // a blank, then seven days of three columns
constexpr std::string_view kWeekColour = "W+/BG";
constexpr std::string_view kTitleColour = "GR+/BG";
constexpr std::string_view kHolidayColour = "R+/BG";
constexpr std::string_view kTodayColour = "GR+/BG";
// Without colours the days are bold and the holidays reversed: today is
// underlined as well as bold, so that it stands apart from both.
constexpr std::string_view kTodayMonochrome = "U+";

std::string two_columns(int day) { return platform::pad_left(std::to_string(day), 2); }

// Where the first occurrence of `text` stands on the screen, for a week
// row written from column left + 1.
int column_of(std::string_view row_text, std::string_view text) {
  return state().left + 1 + static_cast<int>(row_text.find(text));
}

void draw_title(const DateTab& shown) {
  std::string title(platform::month_name(shown.month));
  title += ' ';
  title += std::to_string(shown.year);
  con::say(state().top + 1, state().left + 2, platform::centre(title, 20), kTitleColour);
}

// Writes a week of days first ... last of the month shown (first may lie
// before day 1 in the opening week) and paints what it holds.
void draw_week(const std::string& text, int row, int first, int last, const DateTab& shown) {
  con::say(row, state().left + 1, text, kWeekColour);
  if (int day = find_fixed_holiday(first, last, shown.month)) paint_holiday(day, text, row);
  if (int day = find_movable_feast(first, last, shown.month)) paint_holiday(day, text, row);
  const platform::Date day_one = join_date({1, shown.month, shown.year});
  if (is_today_between(day_one + (first - 1), day_one + (last - 1))) paint_today(text, row);
}

}  // namespace

int find_fixed_holiday(int first, int last, int month) {
  for (const DayMonth& holiday : kFixedHolidays)
    if (holiday.month == month && holiday.day >= first && holiday.day <= last) return holiday.day;
  return 0;
}

int find_movable_feast(int first, int last, int month) {
  CalendarState& s = state();
  s.monday = false;
  for (std::size_t i = 0; i < s.movable.size(); ++i) {
    const DayMonth& feast = s.movable[i];
    if (feast.month != month || feast.day < first || feast.day > last) continue;
    if ((i == kEasterSunday || i == kPentecost) && i + 1 < s.movable.size()) s.monday = s.movable[i + 1].month == month;
    return feast.day;
  }
  return 0;
}

void paint_holiday(int day, std::string_view row_text, int row) {
  CalendarState& s = state();
  const std::string text = std::to_string(day);
  if (row_text.find(text) != std::string_view::npos) con::say(row, column_of(row_text, text), text, kHolidayColour);
  if (s.monday) con::say(row, s.left + 5, two_columns(day + 1), kHolidayColour);
  s.monday = false;
}

bool is_today_between(const platform::Date& from, const platform::Date& to) {
  const platform::Date now = today();
  return now >= from && now <= to && now.month() == to.month();
}

void paint_today(std::string_view row_text, int row) {
  const std::string text = two_columns(today().day());
  const std::string_view colour = con::settings().colour_display ? kTodayColour : kTodayMonochrome;
  if (row_text.find(text) != std::string_view::npos) con::say(row, column_of(row_text, text), text, colour);
}

void draw_month(const DateTab& tab) {
  const CalendarState& s = state();
  const DateTab shown{1, tab.month, tab.year};
  const int length = month_length(shown.month, shown.year);
  const int first_dow = join_date(shown).dow();
  std::string week(static_cast<std::size_t>((first_dow - 1) * 3 + 1), ' ');
  draw_title(shown);

  int row = s.top + 5;
  int week_start = 1;
  for (int day = 1; day <= length; ++day) {
    week += two_columns(day);
    week += ' ';
    if (week.size() < kWeekWidth) continue;
    draw_week(week, row, day - 6, day, shown);
    row += 2;
    week.assign(1, ' ');
    week_start = day + 1;
  }
  if (week.size() > 1) {
    week.resize(kWeekWidth, ' ');
    draw_week(week, row, week_start, length, shown);
    row += 2;
  }
  for (; row <= s.top + 15; row += 2) con::say(row, s.left + 1, std::string(kWeekWidth, ' '), kWeekColour);
}

}  // namespace quillor::calendar
