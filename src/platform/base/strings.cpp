#include "platform/base/strings.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace quillor::platform {

namespace {

// A negative width cast straight to size_t would become a huge count, so it is turned into 0
// first.
std::size_t columns(int width) { return width > 0 ? static_cast<std::size_t>(width) : 0; }

}  // namespace

std::string pad_right(std::string_view text, int width) {
  std::string out(text.substr(0, columns(width)));
  out.resize(columns(width), ' ');
  return out;
}

std::string pad_left(std::string_view text, int width) {
  const std::size_t n = columns(width);
  if (text.size() >= n) return std::string(text.substr(0, n));
  return std::string(n - text.size(), ' ') + std::string(text);
}

std::string centre(std::string_view text, int width) {
  const std::size_t n = columns(width);
  if (text.size() >= n) return std::string(text.substr(0, n));
  // "AB" in width 7 leaves 5 blanks: 2 go left, 3 right.
  const std::size_t left = (n - text.size()) / 2;
  return std::string(left, ' ') + std::string(text) + std::string(n - text.size() - left, ' ');
}

std::string trim_right(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string trim_left(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string trim_both(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // This second search cannot fail, since a non-blank was just found.
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::vector<std::string> split_commas(std::string_view list) {
  std::vector<std::string> pieces;
  while (true) {
    const auto comma = list.find(',');
    // Without a comma the count is npos, which takes the whole rest. So "a,,b" gives "a", "" and
    // "b", and an empty list gives one empty piece.
    pieces.emplace_back(list.substr(0, comma));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return pieces;
}

std::string number_text(std::int64_t value) { return std::to_string(value); }

std::string number_text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  if (value == 0) return "0";  // minus zero included
  // Fixed notation writes out every zero: the largest double has 309 digits, and the tiniest need
  // somewhat over 320 characters.
  char text[400];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (ec != std::errc()) return "?";
  return std::string(text, end);
}

std::string picture_groups(std::int64_t value) {
  // Work on the magnitude as unsigned so that the smallest value has one.
  const bool negative = value < 0;
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

std::string escape_controls(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b != 0x7F) {
      out += c;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string parent_directory(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace quillor::platform
