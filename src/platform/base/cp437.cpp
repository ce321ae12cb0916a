/*
 * Converts between the program's CP437 bytes and UTF-8 at run time, with the table of the header.
 * Going out, each byte is looked up and encoded; coming in, each sequence is decoded and searched
 * for in the table. Byte 0 does not survive a round trip: it goes out as a blank and comes back as
 * 0x20.
 */
#include "platform/base/cp437.h"

namespace quillor::cp437 {

namespace {
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

std::string to_utf8(unsigned char byte) {
  std::string out;
  append_utf8(out, kToUnicode[byte]);
  return out;
}

std::string to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) append_utf8(out, kToUnicode[static_cast<unsigned char>(c)]);
  return out;
}

std::string from_utf8(std::string_view s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many continuation bytes follow, -1 when it cannot start a sequence.
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) {
      out += '?';
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits: C3 A9 gives 3, then 0xE9 after the loop, which is byte
    // 0x82.
    char32_t cp = extra == 0 ? b : (b & (0x3Fu >> extra));
    ++i;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++i) {
      if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
        // The offending byte is not skipped but read again as a new start, so C3 41 gives "?A".
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    }
    int byte = ok ? from_unicode(cp) : -1;
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

}  // namespace quillor::cp437
