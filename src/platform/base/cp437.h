// Code page 437: the byte set of every text inside the program.
//
// Source literals are UTF-8; `_cp` turns them into CP437 bytes at compile
// time (a character without a CP437 byte is a compile error). The screen
// backends turn CP437 into Unicode only when they show a cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillor::cp437 {

// Unicode shown for each byte, as a PC screen draws it (0 is a blank).
inline constexpr char32_t kToUnicode[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A,
    0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190,
    0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029,
    0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045,
    0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061,
    0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D,
    0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C,
    0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564,
    0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The byte for a code point, or -1. ASCII maps to itself (control bytes
// included); other code points are looked up in the table.
constexpr int from_unicode(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (int b = 0x80; b < 0x100; ++b)
    if (kToUnicode[b] == cp) return b;
  for (int b = 1; b < 0x20; ++b)
    if (kToUnicode[b] == cp) return b;
  if (cp == kToUnicode[0x7F]) return 0x7F;
  return -1;
}

template <std::size_t N>
struct Bytes {
  char data[N]{};
  std::size_t size = 0;
};

// Decodes UTF-8 and maps each code point; throwing here stops the build.
template <std::size_t N>
consteval Bytes<N + 1> convert(const char (&s)[N + 1]) {
  Bytes<N + 1> out{};
  std::size_t i = 0;
  const std::size_t end = N;
  while (i < end) {
    auto b = static_cast<unsigned char>(s[i]);
    char32_t cp = 0;
    int extra = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      extra = 3;
    } else {
      throw "invalid UTF-8 in a _cp literal";
    }
    ++i;
    for (int k = 0; k < extra; ++k, ++i) {
      if (i >= end) throw "truncated UTF-8 in a _cp literal";
      cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    }
    int byte = from_unicode(cp);
    if (byte < 0) throw "character without a code page 437 byte in a _cp literal";
    out.data[out.size++] = static_cast<char>(byte);
  }
  return out;
}

// The literal's characters as a pack rather than as a class-type template
// argument: clang 14 crashes when it prints such an argument in the notes
// of a failed constant evaluation (any local std::string made from a _cp
// literal asks for one).
template <char... C>
consteval Bytes<sizeof...(C) + 1> convert_pack() {
  const char s[] = {C..., 0};
  return convert<sizeof...(C)>(s);
}

template <char... C>
inline constexpr auto kConverted = convert_pack<C...>();

// Runtime conversions, for the terminal backend and the tests.
std::string to_utf8(std::string_view cp437_text);
std::string to_utf8(unsigned char byte);
// Maps UTF-8 text to CP437; characters without a byte become '?'.
std::string from_utf8(std::string_view utf8_text);

}  // namespace quillor::cp437

namespace quillor::literals {
#if defined(__clang__)
#pragma clang diagnostic push
// A string literal operator template: GCC and clang both take it; clang
// names it an extension.
#pragma clang diagnostic ignored "-Wgnu-string-literal-operator-template"
#endif
template <typename Char, Char... C>
constexpr std::string_view operator""_cp() {
  static_assert(sizeof(Char) == 1, "_cp takes narrow (UTF-8) literals");
  return {quillor::cp437::kConverted<static_cast<char>(C)...>.data,
          quillor::cp437::kConverted<static_cast<char>(C)...>.size};
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
}  // namespace quillor::literals
