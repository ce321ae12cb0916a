// The lines of the header box and the write of a new title into the open
// guide.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillor::guide {

// Width of the credit lines of the header box.
inline constexpr int kCreditWidth = 65;
// Longest title that leaves the 40-byte field ended by a 0 byte.
inline constexpr int kMaxTitle = 39;

// "", the title, "", then each credit line padded to 65 columns.
std::vector<std::string> header_info_lines();
// The same from a title and a credits block (the 0-separated lines).
std::vector<std::string> header_lines(std::string_view title, std::string_view credits);
enum class TitleWrite {
  kWritten,
  kFailed,    // the file layer's last error says why
  kReplaced,  // the guide's name leads to another file now, or to none
  kChanged,   // the file's size changed, or its signature is gone
};
// Writes `title` (0-padded to 40 bytes) at offset 8 of the open guide and
// puts the file position back. Nothing is written unless the guide's name
// still leads to the open file and that file is still the one read at the
// opening (its size, its signature): a guide replaced or cut short since
// would otherwise take the write, or be lengthened into a broken stub.
// On kFailed the layer's last error is the one that stopped the write (for
// a guide that could only be opened for reading, the one that refused it
// for writing).
TitleWrite write_title(std::string_view title);
// The same as a logical: true when written.
bool try_write_title(std::string_view title);

}  // namespace quillor::guide
