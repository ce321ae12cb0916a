// Key bytes as every NTX reader expects them, so that other programs find
// our records and we find theirs.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/table/ntx.h"

namespace quillor::table {

namespace {

constexpr int kPageBytes = 1022;  // a page less its count word

struct Decimal {
  bool negative = false;
  std::string whole = "0";  // digits, no leading zeros but one
  std::string fraction;     // digits
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool parse(std::string_view text, Decimal& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) out.negative = text[i++] == '-';
  std::string whole;
  while (i < text.size() && is_digit(text[i])) whole += text[i++];
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && is_digit(text[i]); ++i) out.fraction += text[i];
  if (i != text.size() || (whole.empty() && out.fraction.empty())) return false;
  const std::size_t first = whole.find_first_not_of('0');
  out.whole = first == std::string::npos ? "0" : whole.substr(first);
  return true;
}

// Adds one unit of the last digit of `digits`; answers the carry out.
bool increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  return true;
}

void round_to(Decimal& d, int decimals) {
  const auto keep = static_cast<std::size_t>(decimals);
  if (d.fraction.size() > keep) {
    const bool up = d.fraction[keep] >= '5';
    d.fraction.resize(keep);
    if (up && increment(d.fraction) && increment(d.whole)) d.whole.insert(d.whole.begin(), '1');
  }
  d.fraction.resize(keep, '0');
}

std::string lay_out(Decimal d, int width, int decimals) {
  round_to(d, decimals);
  const bool zero = d.whole == "0" && d.fraction.find_first_not_of('0') == std::string::npos;
  std::string text = (d.negative && !zero) ? "-" : "";
  text += d.whole;
  if (decimals > 0) text += "." + d.fraction;
  const auto w = static_cast<std::size_t>(width < 0 ? 0 : width);
  if (text.size() > w) return std::string(w, '*');
  return std::string(w - text.size(), ' ') + text;
}

// STR(number, width, decimals) of the number written in `text` (blanks
// around it, an optional sign, digits with an optional point): rounded half
// away from zero in decimal, so that a field's digits never pass through
// binary floating point; text that is not a number reads as zero, as dBASE
// reads it.
std::string str_of_text(std::string_view text, int width, int decimals) {
  Decimal d;
  if (!parse(text, d)) d = Decimal{};
  return lay_out(d, width, decimals < 0 ? 0 : decimals);
}

// A double rounds from the shortest decimal that reads back as it, which is
// the number as it was typed: 4.35 gives 4.4, not the 4.3 of the binary
// value just below it.
std::string str_of_number(double value, int width, int decimals) {
  if (!std::isfinite(value)) return std::string(static_cast<std::size_t>(width < 0 ? 0 : width), '*');
  char digits[400];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed).ptr;
  return str_of_text(std::string_view(digits, static_cast<std::size_t>(end - digits)), width, decimals);
}

// Byte order must follow numeric order: zeros replace the leading blanks,
// and a negative number turns each digit d into 0x2C - d, which sorts below
// '0' and reverses the order of magnitudes.
std::string number_key_of_text(std::string text) {
  if (!text.empty() && text.front() == '*') return text;  // overflow stays as it is
  const bool negative = text.find('-') != std::string::npos;
  for (char& c : text) {
    if (c == ' ' || c == '-') c = '0';
    if (negative && c >= '0' && c <= '9') c = static_cast<char>(0x2C - (c - '0'));
  }
  return text;
}

std::string fit(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<std::size_t>(std::max(width, 0))));
  out.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return out;
}

}  // namespace

std::string ntx_number_key(double value, int size, int decimals) {
  return number_key_of_text(str_of_number(value, size, decimals));
}

std::string ntx_key_of_field(char type, std::string_view field_text, int width, int decimals) {
  switch (type) {
    case 'C': return fit(field_text, width);
    case 'D': return fit(field_text, 8);
    case 'L': {
      const char c = field_text.empty() ? ' ' : field_text.front();
      return (c == 'T' || c == 't' || c == 'Y' || c == 'y') ? "T" : "F";
    }
    case 'N': return number_key_of_text(str_of_text(field_text, width, decimals));
    default: return {};
  }
}

int ntx_max_items(int key_size) {
  if (key_size < 1 || key_size > 256) return 0;
  const int items = kPageBytes / (key_size + 10) - 1;
  return items - (items % 2);
}

}  // namespace quillor::table
