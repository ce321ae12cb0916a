// The string helpers of every screen and report. Widths count bytes, which
// are characters in code page 437; blanks are the only padding and the only
// thing trimmed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillor::platform {

// Each of the three cuts a longer text to its first `width` characters; a
// width of 0 or less gives the empty text.
std::string pad_right(std::string_view text, int width);  // blanks after the text
std::string pad_left(std::string_view text, int width);   // blanks before it
// The odd blank goes to the right.
std::string centre(std::string_view text, int width);

std::string trim_right(std::string_view text);  // trailing blanks
std::string trim_left(std::string_view text);   // leading blanks
std::string trim_both(std::string_view text);

// Pieces between commas, unchanged (blanks kept); no comma gives one piece.
std::vector<std::string> split_commas(std::string_view list);

// A number in its shortest text: no leading blanks, no decimals for a whole
// number, otherwise the fewest digits that read back as the same value.
std::string number_text(std::int64_t value);
std::string number_text(double value);

// The picture "999 999 999": groups of three digits separated by blanks,
// leading blanks removed. A value of ten digits or more keeps every digit
// and adds groups ("1 234 567 890"): byte counts of today's disks exceed
// the picture and must not show as a row of stars.
std::string picture_groups(std::int64_t value);

// Outside text (a name, a value of the environment) as a log writes it:
// each control byte (below 0x20, and 0x7F) becomes an escape one reads,
// "\r", "\n", "\t" or "\x1B", so that it can neither start a line of its
// own nor drive the terminal of whoever shows the log. Other bytes, the
// letters of code page 437 among them, stay as they are.
std::string escape_controls(std::string_view text);

// ---- Paths -------------------------------------------------------------------
// The directory part of `path` with its final "/", or "" for a bare name:
// the prefix that a file name is put after ("/x/" for "/x/HELP.DBF").
std::string directory_of(const std::string& path);
// The directory holding `path`, as a directory is named: without a final
// "/", "/" for a name at the root, "" for a bare name ("/x" for "/x/HELP.DBF").
std::string parent_directory(const std::string& path);

}  // namespace quillor::platform
