#include "platform/base/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace quillor;
using namespace quillor::literals;

namespace {

// Byte 0 shows as a blank, so it comes back as the space byte; every other
// byte has a character of its own.
int expected_back(int byte) { return byte == 0 ? 0x20 : byte; }

TEST(Cp437, EveryByteSurvivesTheTripThroughUtf8) {
  std::string all;
  std::string expected;
  for (int b = 0; b < 256; ++b) {
    const std::string utf8 = cp437::to_utf8(static_cast<unsigned char>(b));
    const std::string back = cp437::from_utf8(utf8);
    ASSERT_EQ(back.size(), 1u) << "byte " << b;
    // The cast is needed because char may be signed, and bytes from 0x80 up would then compare as
    // negative numbers.
    EXPECT_EQ(static_cast<unsigned char>(back[0]), expected_back(b)) << "byte " << b << " shown as " << utf8;
    all += static_cast<char>(b);
    expected += static_cast<char>(expected_back(b));
  }
  // The whole string starts with byte 0, so a conversion that stopped at a zero byte would come
  // back empty here.
  EXPECT_EQ(cp437::from_utf8(cp437::to_utf8(all)), expected);
}

TEST(Cp437, EachByteHasItsOwnCharacterExceptTheBlankOfByteZero) {
  std::set<char32_t> seen;
  // The loop starts at 1 because byte 0 would collide with 0x20. insert() reports false in second
  // for a character already seen.
  for (int b = 1; b < 256; ++b) EXPECT_TRUE(seen.insert(cp437::kToUnicode[b]).second) << "byte " << b;
  EXPECT_EQ(cp437::kToUnicode[0], U' ');
  for (int b = 1; b < 256; ++b) EXPECT_EQ(cp437::from_unicode(cp437::kToUnicode[b]), b) << "byte " << b;
}

TEST(Cp437, GlyphsAsThePcShowsThem) {
  struct Glyph {
    int byte;
    const char* utf8;
  };
  const Glyph table[] = {
      {0x01, "☺"}, {0x10, "►"}, {0x11, "◄"}, {0x18, "↑"}, {0x19, "↓"},      {0x1A, "→"}, {0x1B, "←"},
      {0x7F, "⌂"}, {0x80, "Ç"}, {0x82, "é"}, {0x90, "É"}, {0xAE, "«"},      {0xB0, "░"}, {0xB1, "▒"},
      {0xB2, "▓"}, {0xB3, "│"}, {0xC4, "─"}, {0xC9, "╔"}, {0xCD, "═"},      {0xD9, "┘"}, {0xDB, "█"},
      {0xDF, "▀"}, {0xE1, "ß"}, {0xFB, "√"}, {0xFE, "■"}, {0xFF, "\u00A0"},
  };
  for (const Glyph& g : table)
    EXPECT_EQ(cp437::to_utf8(static_cast<unsigned char>(g.byte)), g.utf8) << "byte " << g.byte;
}

TEST(Cp437, LiteralsBecomeTheBytesOfTheLegends) {
  EXPECT_EQ("◄↑↓→←"_cp, "\x11\x18\x19\x1A\x1B");
  EXPECT_EQ("◄─┘"_cp, "\x11\xC4\xD9");
  EXPECT_EQ("√"_cp, "\xFB");
  // Kept as written: the formatter puts each piece of a cut literal on a line.
  // clang-format off
  EXPECT_EQ("Entrée"_cp, "Entr\x82" "e");
  EXPECT_EQ("Échap"_cp, "\x90" "chap");
  // clang-format on
  EXPECT_EQ(""_cp, "");
  EXPECT_EQ(cp437::to_utf8("Lecture et analyse des 'NG' en cours~..."_cp), "Lecture et analyse des 'NG' en cours~...");
}

TEST(Cp437, TextWithoutAByteOrBrokenUtf8BecomesQuestionMarks) {
  struct Case {
    const char* utf8;
    const char* cp437;
  };
  // Kept as written: the formatter puts each piece of a cut literal on a line.
  // clang-format off
  const Case table[] = {
      {"a€b", "a?b"},          // no byte for the euro sign
      {"\x80" "x", "?x"},      // a continuation byte alone
      {"\xC3" "x", "?x"},      // a lead byte cut short
      {"\xE2\x96", "?"},       // cut short at the end
      {"\xFF" "z", "?z"},      // never valid in UTF-8
      {"ça va", "\x87" "a va"},
  };
  // clang-format on
  for (const Case& c : table) EXPECT_EQ(cp437::from_utf8(c.utf8), c.cp437) << c.utf8;
}

}  // namespace
