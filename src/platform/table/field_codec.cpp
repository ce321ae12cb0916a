/*
 * Converts between the fixed-width text of a record and typed values. decode_field() and
 * encode_field() choose the conversion by the field's type letter; memo fields are refused by both
 * and use the block number pair instead. Decoding gives nothing and fills `problem` on bad text,
 * while encoding returns the refusal inside Encoded. No state is kept between calls.
 */
#include "platform/table/field_codec.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/base/cp437.h"
#include "platform/base/strings.h"
#include "platform/table/table_error.h"

namespace quillor::table {

using namespace quillor::literals;

namespace {

using platform::Date;
using platform::Value;
using platform::ValueType;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(std::string_view s) {
  for (char c : s)
    if (!is_digit(c)) return false;
  // An empty text is not a number, so callers need no separate test for it.
  return !s.empty();
}

// The caller checks the digits first; with the four at most passed here, the int cannot overflow.
int digits_value(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// "-12.50", "3", ".5", "7.": an optional minus, digits with at most one
// point, at least one digit.
bool number_syntax(std::string_view s) {
  if (!s.empty() && s[0] == '-') s.remove_prefix(1);
  bool digit = false, point = false;
  for (char c : s) {
    if (is_digit(c)) {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // Refuses "", "-" and ".", which hold no digit.
  return digit;
}

std::optional<Value> decode_number(std::string_view text, std::string& problem) {
  const std::string s = platform::trim_both(text);
  if (s.empty()) return Value(0.0);
  // Older writers fill a field whose value did not fit with stars.
  if (s.find_first_not_of('*') == std::string::npos) return Value(0.0);
  // Checked before from_chars, which would also accept exponents such as "1e5" and words such as
  // "inf".
  if (!number_syntax(s)) {
    problem = "valeur numérique illisible"_cp;
    return std::nullopt;
  }
  double v = 0;
  const char* begin = s.data();
  const char* end = s.data() + s.size();
  // from_chars takes no lone "-." forms; the syntax check left only the
  // shapes it reads, plus a leading point, which it reads as well.
  std::string buffer;
  if (s[0] == '.' || (s.size() > 1 && s[0] == '-' && s[1] == '.')) {
    buffer = s;
    // The zero goes after the minus: "-.5" becomes "-0.5".
    buffer.insert(s[0] == '-' ? 1 : 0, 1, '0');
    begin = buffer.data();
    end = buffer.data() + buffer.size();
  }
  const auto [stop, ec] = std::from_chars(begin, end, v);
  if (ec != std::errc() || stop != end) {
    problem = "valeur numérique illisible"_cp;
    return std::nullopt;
  }
  // Turns a negative zero, as read from "-0.00", into plain 0.
  return Value(v == 0 ? 0.0 : v);
}

std::optional<Value> decode_date(std::string_view text, std::string& problem) {
  if (text == "        " || text == "00000000") return Value(Date());
  if (text.size() == 8 && all_digits(text)) {
    const int y = digits_value(text.substr(0, 4)), m = digits_value(text.substr(4, 2)),
              d = digits_value(text.substr(6, 2));
    // The month is tested before days_in_month() is called with it, and from_ymd() gets only real
    // dates: 19990230 is refused.
    if (m >= 1 && m <= 12 && d >= 1 && d <= platform::days_in_month(y, m)) return Value(Date::from_ymd(y, m, d));
  }
  problem = "date illisible"_cp;
  return std::nullopt;
}

std::optional<Value> decode_logical(std::string_view text, std::string& problem) {
  // Only the first byte counts; an empty text becomes '\0' and is refused.
  switch (text.empty() ? '\0' : text[0]) {
    case 'T':
    case 't':
    case 'Y':
    case 'y': return Value(true);
    case 'F':
    case 'f':
    case 'N':
    case 'n':
    case '?':
    case ' ': return Value(false);
    default: problem = "valeur logique illisible"_cp; return std::nullopt;
  }
}

std::string date_text(Date d) {
  if (d.empty()) return std::string(8, ' ');
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year(), d.month(), d.day());
  return std::string(buf, 8);
}

Encoded refused(int generic, std::string_view problem) { return {{}, std::string(problem), generic}; }

Encoded wrong_type() { return refused(platform::generic::kDataType, "type de valeur incorrect pour ce champ"_cp); }

}  // namespace

std::optional<Value> decode_field(const FieldDef& field, std::string_view text, std::string& problem) {
  switch (field.type) {
    // The padding blanks stay in the value.
    case 'C': return Value(std::string(text));
    case 'N': return decode_number(text, problem);
    case 'D': return decode_date(text, problem);
    case 'L': return decode_logical(text, problem);
    default: problem = "champ mémo lu comme une valeur"_cp; return std::nullopt;
  }
}

std::optional<std::uint32_t> decode_memo_block(std::string_view text) {
  // Only leading blanks are dropped, so a blank after the digits makes the text invalid.
  const std::string digits = platform::trim_left(text);
  if (digits.empty()) return 0u;
  if (!all_digits(digits)) return std::nullopt;
  std::uint64_t block = 0;
  for (char c : digits) {
    block = block * 10 + static_cast<std::uint64_t>(c - '0');
    // Tested after each digit, so the 64-bit sum cannot overflow however long the text is:
    // 4294967296 is refused at its last digit.
    if (block > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(block);
}

std::string memo_block_text(std::uint32_t block) {
  // Block 0 is written as blanks, which decode_memo_block() reads back as 0. The largest block
  // number, 4294967295, just fills the ten bytes.
  return block == 0 ? std::string(10, ' ') : platform::pad_left(std::to_string(block), 10);
}

std::optional<std::string> number_field_text(double value, int width, int decimals) {
  if (!std::isfinite(value)) return std::nullopt;
  // Works on a whole number of the last decimal place: 12.5 with 2 decimals gives 1250, and the
  // point is put back below as "12.50". The sign is left out, so halves round away from zero on
  // both sides.
  const double scaled = std::floor(std::fabs(value) * std::pow(10.0, decimals) + 0.5);
  // Keeps the conversion to 64 bits in range; 1e19 has 20 digits, more than the widest N field
  // holds.
  if (scaled >= 1e19) return std::nullopt;
  std::string digits = std::to_string(static_cast<std::uint64_t>(scaled));
  if (decimals > 0) {
    // Leading zeros keep a digit before the point: 0.25 gives "25", then "025", then "0.25".
    if (digits.size() < static_cast<std::size_t>(decimals) + 1)
      digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  }
  // A negative value that rounds to zero loses its sign: -0.004 with 2 decimals is stored as
  // "0.00".
  if (value < 0 && scaled != 0) digits.insert(0, 1, '-');
  // Measured last, with point and minus counted: "-12.50" does not fit a width of 5.
  if (digits.size() > static_cast<std::size_t>(width)) return std::nullopt;
  return platform::pad_left(digits, width);
}

Encoded encode_field(const FieldDef& field, const Value& value) {
  switch (field.type) {
    case 'C':
      // A memo value may also be stored in a character field.
      if (value.type() != ValueType::kString && value.type() != ValueType::kMemo) return wrong_type();
      return {platform::pad_right(value.text(), field.width), {}, 0};
    case 'N': {
      if (value.type() != ValueType::kNumber) return wrong_type();
      auto text = number_field_text(value.number(), field.width, field.decimals);
      if (!text) return refused(kDataWidth, "nombre trop grand pour la largeur du champ"_cp);
      return {*text, {}, 0};
    }
    case 'D':
      if (value.type() != ValueType::kDate) return wrong_type();
      return {date_text(value.date()), {}, 0};
    case 'L':
      if (value.type() != ValueType::kLogical) return wrong_type();
      return {value.logical() ? "T" : "F", {}, 0};
    default: return wrong_type();
  }
}

}  // namespace quillor::table
