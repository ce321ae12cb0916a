#include "platform/base/french.h"

#include <array>

namespace quillor::french {

namespace {
// Accented letters of code page 437 and the capital each one folds to.
constexpr std::array<std::pair<unsigned char, char>, 21> kAccented{{
    {0x81, 'U'}, {0x82, 'E'}, {0x83, 'A'}, {0x84, 'A'}, {0x85, 'A'},  // ü é â ä à
    {0x88, 'E'}, {0x89, 'E'}, {0x8A, 'E'}, {0x8B, 'I'}, {0x8C, 'I'},  // ê ë è ï î
    {0x8D, 'I'}, {0x93, 'O'}, {0x94, 'O'}, {0x95, 'O'}, {0x96, 'U'},  // ì ô ö ò û
    {0x97, 'U'}, {0xA0, 'A'}, {0xA1, 'I'}, {0xA2, 'O'}, {0xA3, 'U'},  // ù á í ó ú
    {0x00, 0},
}};

constexpr std::array<unsigned char, 256> make_upper() {
  std::array<unsigned char, 256> t{};
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<unsigned char>(i);
  for (std::size_t c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 'a' + 'A');
  for (auto [byte, cap] : kAccented)
    if (byte != 0) t[byte] = static_cast<unsigned char>(cap);
  return t;
}
constexpr auto kUpper = make_upper();
}  // namespace

bool is_letter(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return c >= 0x80 && kUpper[c] != c;
}

unsigned char upper(unsigned char c) { return kUpper[c]; }

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
  return out;
}

}  // namespace quillor::french
