/*
 * Checks letter recognition and upper-casing over the whole byte range by splitting it into three
 * groups: accented letters, plain ASCII letters, and everything else. The table of accented
 * letters is shared by the first and third tests, so a byte added to it moves from the unchanged
 * group to the folded one. A last test runs whole strings through the same folding.
 */
#include "platform/base/french.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/base/cp437.h"

using namespace quillor;
using namespace quillor::literals;

namespace {

// The cast keeps bytes from 0x80 up positive where char is signed; an empty view makes at() throw.
unsigned char byte_of(std::string_view one_char_cp437) { return static_cast<unsigned char>(one_char_cp437.at(0)); }

// The accented letters and the capital each one upper-cases to.
const std::map<unsigned char, char>& accented() {
  static const std::map<unsigned char, char> table = {
      {byte_of("ü"_cp), 'U'}, {byte_of("û"_cp), 'U'}, {byte_of("ù"_cp), 'U'}, {byte_of("ú"_cp), 'U'},
      {byte_of("é"_cp), 'E'}, {byte_of("ê"_cp), 'E'}, {byte_of("ë"_cp), 'E'}, {byte_of("è"_cp), 'E'},
      {byte_of("â"_cp), 'A'}, {byte_of("ä"_cp), 'A'}, {byte_of("à"_cp), 'A'}, {byte_of("á"_cp), 'A'},
      {byte_of("ï"_cp), 'I'}, {byte_of("î"_cp), 'I'}, {byte_of("ì"_cp), 'I'}, {byte_of("í"_cp), 'I'},
      {byte_of("ô"_cp), 'O'}, {byte_of("ö"_cp), 'O'}, {byte_of("ò"_cp), 'O'}, {byte_of("ó"_cp), 'O'},
  };
  return table;
}

std::string shown(unsigned char b) { return cp437::to_utf8(b) + " (" + std::to_string(b) + ")"; }

TEST(French, AccentedLettersAreLettersAndFoldToTheirPlainCapital) {
  // A map silently drops duplicate keys, so two letters encoded to the same byte would show up
  // here as a smaller size.
  ASSERT_EQ(accented().size(), 20u);
  for (auto [byte, capital] : accented()) {
    EXPECT_TRUE(french::is_letter(byte)) << shown(byte);
    EXPECT_EQ(french::upper(byte), static_cast<unsigned char>(capital)) << shown(byte);
  }
  // They are exactly the bytes 81-85, 88-8D, 93-97 and A0-A3.
  for (int b = 0x80; b < 0x100; ++b) {
    // The ranges hold 5 + 6 + 5 + 4 = 20 bytes, matching the table's size.
    bool in_ranges =
        (b >= 0x81 && b <= 0x85) || (b >= 0x88 && b <= 0x8D) || (b >= 0x93 && b <= 0x97) || (b >= 0xA0 && b <= 0xA3);
    EXPECT_EQ(accented().count(static_cast<unsigned char>(b)) == 1, in_ranges) << shown(static_cast<unsigned char>(b));
  }
}

TEST(French, PlainLettersUpperCaseAsInAscii) {
  for (char c = 'a'; c <= 'z'; ++c) {
    EXPECT_TRUE(french::is_letter(static_cast<unsigned char>(c)));
    EXPECT_EQ(french::upper(static_cast<unsigned char>(c)), static_cast<unsigned char>(c - 'a' + 'A'));
    const auto cap = static_cast<unsigned char>(c - 'a' + 'A');
    EXPECT_TRUE(french::is_letter(cap));
    EXPECT_EQ(french::upper(cap), cap);
  }
}

TEST(French, EveryOtherByteIsNoLetterAndStaysAsItIs) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || accented().count(c)) continue;
    EXPECT_FALSE(french::is_letter(c)) << shown(c);
    EXPECT_EQ(french::upper(c), c) << shown(c);
  }
  // Named by the character tables as no letters: ç å æ ÿ ñ and the capitals.
  for (std::string_view s : {"ç"_cp, "å"_cp, "æ"_cp, "ÿ"_cp, "ñ"_cp, "É"_cp, "Ç"_cp, "Ä"_cp, "Ü"_cp, "Ñ"_cp}) {
    // These stay checked even if one is added to the table, which would make the sweep above skip
    // it.
    EXPECT_FALSE(french::is_letter(byte_of(s))) << shown(byte_of(s));
    EXPECT_EQ(french::upper(byte_of(s)), byte_of(s)) << shown(byte_of(s));
  }
}

TEST(French, UpperCasesWholeTexts) {
  // É (0x90) and ç (0x87) pass through unchanged. The expected literal is split after \x87 because
  // a hex escape would swallow the following A as another digit.
  EXPECT_EQ(french::upper("Été à la forêt, où ça brûle !"_cp),
            "\x90TE A LA FORET, OU \x87"
            "A BRULE !");
  EXPECT_EQ(french::upper(""), "");
  EXPECT_EQ(french::upper("Noël 1999"_cp), "NOEL 1999");
}

}  // namespace
