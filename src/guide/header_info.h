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
std::vector<std::string> INFO_ENTET();
// The same from a title and a credits block (the 0-separated lines).
std::vector<std::string> header_lines(std::string_view title, std::string_view credits);
// Writes `title` (0-padded to 40 bytes) at offset 8 of the open guide and
// puts the file position back; true when the file layer reports no error.
// On failure the layer's last error is the one that stopped the write.
bool ECRIT_TITR(std::string_view title);

}  // namespace quillor::guide
