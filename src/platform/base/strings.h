// The string helpers of every screen and report. Widths count bytes, which
// are characters in code page 437; blanks are the only padding and the only
// thing trimmed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillor::platform {

// Each of the three cuts a longer text to its first `width` characters.
std::string pad_right(std::string_view text, std::size_t width);
std::string pad_left(std::string_view text, std::size_t width);
// The odd blank goes to the right.
std::string centre(std::string_view text, std::size_t width);

std::string trim(std::string_view text);   // trailing blanks
std::string ltrim(std::string_view text);  // leading blanks
std::string alltrim(std::string_view text);

// A number in its shortest text: no leading blanks, no decimals for a whole
// number, otherwise the fewest digits that read back as the same value.
std::string number_text(std::int64_t value);
std::string number_text(double value);

// The picture "999 999 999": groups of three digits separated by blanks,
// leading blanks removed. A value of ten digits or more keeps every digit
// and adds groups ("1 234 567 890"): byte counts of today's disks exceed
// the picture and must not show as a row of stars.
std::string picture_groups(std::int64_t value);

}  // namespace quillor::platform
