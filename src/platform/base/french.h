// The French character tables: which bytes are letters and how they are
// upper-cased. Every upper-case comparison of the program goes through here.
#pragma once

#include <string>
#include <string_view>

namespace quillor::french {

// A-Z, a-z and the accented lower-case letters (bytes 81-85, 88-8D, 93-97, A0-A3).
bool is_letter(unsigned char c);
// a-z to A-Z, accented letters to their plain capitals, every other byte unchanged.
unsigned char upper(unsigned char c);
std::string upper(std::string_view text);

}  // namespace quillor::french
