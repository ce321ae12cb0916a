/*
 * Converts between calendar days and Julian day numbers, and between dates and text laid out by a
 * format string. Formatting, parsing and the century switch share one tokenizer, so they agree on
 * what counts as a field. Every year, month and day triple is checked in from_ymd before it
 * becomes a day number, and the accessors convert the number back on demand. The overloads without
 * a format, the widening of short years and today() depend on one shared settings object, so
 * changing it affects later calls but not existing dates.
 */
#include "platform/base/date.h"

#include <array>
#include <cctype>
#include <ctime>
#include <vector>

#include "platform/base/cp437.h"
#include "platform/base/state.h"

namespace quillor::platform {

using namespace quillor::literals;

namespace {

DateSettings& settings() { return module_state<DateSettings>(reset_dates); }

constexpr std::array<std::string_view, 12> kMonths{
    "Janvier"_cp, "Février"_cp, "Mars"_cp,      "Avril"_cp,   "Mai"_cp,      "Juin"_cp,
    "Juillet"_cp, "Août"_cp,    "Septembre"_cp, "Octobre"_cp, "Novembre"_cp, "Décembre"_cp,
};
// Sunday comes first because dow() numbers it 1 and day_name subtracts one to index here.
constexpr std::array<std::string_view, 7> kDays{
    "Dimanche"_cp, "Lundi"_cp, "Mardi"_cp, "Mercredi"_cp, "Jeudi"_cp, "Vendredi"_cp, "Samedi"_cp,
};

// Years the day numbers are computed for; outside, a date is empty.
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

struct Civil {
  int year = 0, month = 0, day = 0;
};

// Counts years from March, so the leap day falls at the end of a year and month lengths follow one
// formula. For 1 January 2000, a is 1, y2 is 6799 and m2 is 10, which gives 2451545. The caller
// must have checked the date.
long julian_day(int y, int m, int d) {
  const int a = (14 - m) / 12;
  const long y2 = y + 4800 - a;
  const long m2 = m + 12 * a - 3;
  return d + (153 * m2 + 2) / 5 + 365 * y2 + y2 / 4 - y2 / 100 + y2 / 400 - 32045;
}

// Inverse of julian_day: b counts centuries, d years within the century, e days since 1 March and
// m months since March. Day 2451545 gives b 67, d 99, e 306 and m 10; m / 10 then carries January
// into the next year, 2000.
Civil civil(long jd) {
  const long a = jd + 32044;
  const long b = (4 * a + 3) / 146097;
  const long c = a - 146097 * b / 4;
  const long d = (4 * c + 3) / 1461;
  const long e = c - 1461 * d / 4;
  const long m = (5 * e + 2) / 153;
  return {static_cast<int>(100 * b + d - 4800 + m / 10), static_cast<int>(m + 3 - 12 * (m / 10)),
          static_cast<int>(e - (153 * m + 2) / 5 + 1)};
}

enum class Field { kLiteral, kDay, kMonth, kYear2, kYear4 };
struct Token {
  Field field;
  char literal;  // for kLiteral
  // Equals the number of format bytes consumed, so to_text output is as long as its format.
  std::size_t width;
};

// Only `s` is folded, so `word` must be lower case. `at` must not exceed the size of `s`, or the
// subtraction wraps around.
bool starts_with_nocase(std::string_view s, std::size_t at, std::string_view word) {
  if (s.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[at + i])) != word[i]) return false;
  return true;
}

std::vector<Token> tokens(std::string_view format) {
  std::vector<Token> out;
  for (std::size_t i = 0; i < format.size();) {
    // Must be tested before "yy", or a four-digit year would split into two short ones. A lone
    // "d", "m" or "y" falls through to a literal.
    if (starts_with_nocase(format, i, "yyyy")) {
      out.push_back({Field::kYear4, 0, 4});
      i += 4;
    } else if (starts_with_nocase(format, i, "yy")) {
      out.push_back({Field::kYear2, 0, 2});
      i += 2;
    } else if (starts_with_nocase(format, i, "dd")) {
      out.push_back({Field::kDay, 0, 2});
      i += 2;
    } else if (starts_with_nocase(format, i, "mm")) {
      out.push_back({Field::kMonth, 0, 2});
      i += 2;
    } else {
      out.push_back({Field::kLiteral, format[i], 1});
      ++i;
    }
  }
  return out;
}

std::string digits(int value, std::size_t width) {
  std::string s = std::to_string(value);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  // Keeps the rightmost digits: 2024 at width 2 gives "24", while 7 is first padded to "07".
  return s.substr(s.size() - width);
}

// The runs of digits of `text`, in order, with their lengths.
std::vector<std::pair<int, std::size_t>> digit_runs(std::string_view text) {
  std::vector<std::pair<int, std::size_t>> runs;
  for (std::size_t i = 0; i < text.size();) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    std::size_t j = i;
    int value = 0;
    // The cap of five digits keeps the value from overflowing. A longer run is split: "050324"
    // gives 5032 and then 4, too few numbers for a three-field format.
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) && j - i < 5)
      value = value * 10 + (text[j++] - '0');
    runs.emplace_back(value, j - i);
    i = j;
  }
  return runs;
}

int widen_year(int two_digits) {
  const int epoch = settings().epoch;
  // With epoch 1950, 50 stays 1950, but 49 gives 1949, which is below the epoch and moves to 2049.
  int year = epoch / 100 * 100 + two_digits;
  if (year < epoch) year += 100;
  return year;
}

}  // namespace

Date Date::from_ymd(int year, int month, int day) {
  // A month outside 1-12 has zero days, so the day test rejects it too.
  if (year < kFirstYear || year > kLastYear || day < 1 || day > days_in_month(year, month)) return {};
  return Date(julian_day(year, month, day));
}

Date Date::from_days(long julian_day) { return julian_day > 0 ? Date(julian_day) : Date(); }

Date Date::today() {
  if (!settings().fixed_today.empty()) return settings().fixed_today;
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return from_ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// Each accessor repeats the whole conversion from the day number.
int Date::year() const { return empty() ? 0 : civil(days_).year; }
int Date::month() const { return empty() ? 0 : civil(days_).month; }
int Date::day() const { return empty() ? 0 : civil(days_).day; }
// Julian day 0 was a Monday.
int Date::dow() const { return empty() ? 0 : static_cast<int>((days_ + 1) % 7) + 1; }

// Going through from_days makes a sum of zero or less the empty date.
Date Date::operator+(long n) const { return empty() ? Date() : from_days(days_ + n); }

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static constexpr int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && is_leap(year) ? 29 : kLength[month - 1];
}

std::string_view month_name(int month) {
  return month >= 1 && month <= 12 ? kMonths[static_cast<std::size_t>(month - 1)] : std::string_view();
}
std::string_view day_name(int dow) {
  return dow >= 1 && dow <= 7 ? kDays[static_cast<std::size_t>(dow - 1)] : std::string_view();
}
std::string_view month_name(Date d) { return month_name(d.month()); }
std::string_view day_name(Date d) { return day_name(d.dow()); }

const DateSettings& date_settings() { return settings(); }

// Changes the text alone; the century flag keeps its value.
std::string set_date_format(std::string format) {
  std::string previous = std::move(settings().format);
  settings().format = std::move(format);
  return previous;
}

bool set_century(bool on) {
  DateSettings& s = settings();
  const bool previous = s.century;
  s.century = on;
  std::string rewritten;
  // Rebuilds the format from its tokens, keeping order and literals but writing fields in lower
  // case: "DD/MM/YY" becomes "dd/mm/yyyy" when turned on.
  for (const Token& t : tokens(s.format)) {
    if (t.field == Field::kYear2 || t.field == Field::kYear4) rewritten += on ? "yyyy" : "yy";
    else if (t.field == Field::kDay) rewritten += "dd";
    else if (t.field == Field::kMonth) rewritten += "mm";
    else rewritten += t.literal;
  }
  s.format = rewritten;
  return previous;
}

int set_epoch(int year) {
  const int previous = settings().epoch;
  settings().epoch = year;
  return previous;
}

void set_today(Date d) { settings().fixed_today = d; }

// Also clears fixed_today, so today() follows the system clock again.
void reset_dates() { settings() = DateSettings{}; }

std::string to_text(Date d) { return to_text(d, settings().format); }

std::string to_text(Date d, std::string_view format) {
  std::string out;
  for (const Token& t : tokens(format)) {
    if (t.field == Field::kLiteral) {
      out += t.literal;
    } else if (d.empty()) {
      // Blanks of the field's width keep the separators in the same columns as for a real date.
      out.append(t.width, ' ');
    } else {
      const int value = t.field == Field::kDay ? d.day() : t.field == Field::kMonth ? d.month() : d.year();
      out += digits(value, t.width);
    }
  }
  return out;
}

Date from_text(std::string_view text) { return from_text(text, settings().format); }

Date from_text(std::string_view text, std::string_view format) {
  const auto runs = digit_runs(text);
  int year = 0, month = 0, day = 0;
  std::size_t next = 0;
  for (const Token& t : tokens(format)) {
    // Separators in the text are not compared with the format, so "05-03-24" reads under
    // "dd/mm/yy".
    if (t.field == Field::kLiteral) continue;
    if (next >= runs.size()) return {};
    const auto [value, length] = runs[next++];
    if (t.field == Field::kDay) day = value;
    if (t.field == Field::kMonth) month = value;
    // The digits typed decide, not the format: "2024" is taken whole under "yy", and "24" is
    // widened under "yyyy".
    if (t.field == Field::kYear2 || t.field == Field::kYear4) year = length <= 2 ? widen_year(value) : value;
  }
  // Leftover numbers mean the text does not fit the format. A field the format lacks stays 0,
  // which from_ymd turns into the empty date.
  if (next != runs.size()) return {};
  return Date::from_ymd(year, month, day);
}

}  // namespace quillor::platform
