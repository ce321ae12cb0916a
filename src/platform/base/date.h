// Dates as day numbers, with the date settings of the console: the format
// ("dd/mm/yy" or "dd/mm/yyyy"), the century display and the epoch that
// places two-digit years.
#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace quillor::platform {

// A day of the (proleptic) Gregorian calendar, or the empty date. The day
// number is the Julian day number, so differences are counts of days.
class Date {
 public:
  constexpr Date() = default;  // the empty date
  // An impossible day (31/04, 29/02 of a common year, month 13...) gives the
  // empty date.
  static Date from_ymd(int year, int month, int day);
  static Date from_days(long julian_day);  // 0 or less is the empty date
  static Date today();

  bool empty() const { return days_ <= 0; }
  long days() const { return days_; }
  // 0 for the empty date.
  int year() const;
  int month() const;
  int day() const;
  // 1 = Sunday ... 7 = Saturday; 0 for the empty date.
  int dow() const;

  // Adding to or subtracting from the empty date leaves it empty.
  Date operator+(long n) const;
  Date operator-(long n) const { return *this + (-n); }
  Date& operator+=(long n) { return *this = *this + n; }
  Date& operator-=(long n) { return *this = *this - n; }
  // Days from `other` to this date.
  long operator-(Date other) const { return days_ - other.days_; }

  friend constexpr auto operator<=>(Date, Date) = default;

 private:
  constexpr explicit Date(long days) : days_(days) {}
  long days_ = 0;
};

bool is_leap(int year);
int days_in_month(int year, int month);  // 0 outside 1-12

// French names in code page 437 ("Janvier", "Dimanche"); "" out of range,
// and for the empty date.
std::string_view month_name(int month);
std::string_view day_name(int dow);
std::string_view month_name(Date d);
std::string_view day_name(Date d);

struct DateSettings {
  std::string format = "dd/mm/yy";  // "dd", "mm", "yy" or "yyyy", other bytes as they are
  bool century = false;             // set through set_century only
  // Two-digit years fall in [epoch, epoch + 99]; xBase starts at 1900, but
  // dates of this century typed as "dd/mm/yy" must stay in this century.
  int epoch = 1950;
  Date fixed_today;  // when not empty, today() answers it (for tests)
};

const DateSettings& date_settings();
// Each returns the previous value, so that callers can put it back.
std::string set_date_format(std::string format);
// Turning the century on widens the year of the format to four digits,
// turning it off narrows it to two, as xBase does.
bool set_century(bool on);
int set_epoch(int year);
void set_today(Date d);  // the empty date gives the system clock back
void reset_dates();

// The date in the current format; the empty date shows its separators
// between blanks ("  /  /  ").
std::string to_text(Date d);
std::string to_text(Date d, std::string_view format);
// The date written in the current format (leading blanks and one-digit
// fields accepted); blank or impossible text gives the empty date.
Date from_text(std::string_view text);
Date from_text(std::string_view text, std::string_view format);

}  // namespace quillor::platform
