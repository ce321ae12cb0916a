/*
 * Runs the text helpers over tables of inputs and expected results: padding and trimming, number
 * texts, visible control bytes and the directory part of a path. The helpers are called as plain
 * functions with nothing set up beforehand, so the tests can run in any order and a new case is
 * one more table row. The failure messages name the input, quoted where blanks would otherwise be
 * hard to see.
 */
#include "platform/base/strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace quillor;

namespace {

TEST(Strings, PaddingAndCentring) {
  struct Case {
    const char* text;
    int width;
    const char* right;
    const char* left;
    const char* centred;
  };
  // For "abc" in 6 columns three blanks are spare, and centring puts one before and two after.
  // With an even number, as in 7 columns, both sides get the same. A cut text keeps its beginning
  // in all three forms, even when aligned right.
  const Case cases[] = {
      {"abc", 7, "abc    ", "    abc", "  abc  "},
      {"abc", 6, "abc   ", "   abc", " abc  "},  // the odd blank on the right
      {"ab", 3, "ab ", " ab", "ab "},
      {"abc", 3, "abc", "abc", "abc"},
      {"abcdef", 3, "abc", "abc", "abc"},  // a longer text is cut
      {"", 2, "  ", "  ", "  "},
      {"x", 0, "", "", ""},
      {"x", -1, "", "", ""},  // a width below 0 is none
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::pad_right(c.text, c.width), c.right) << "'" << c.text << "' " << c.width;
    EXPECT_EQ(platform::pad_left(c.text, c.width), c.left) << "'" << c.text << "' " << c.width;
    EXPECT_EQ(platform::centre(c.text, c.width), c.centred) << "'" << c.text << "' " << c.width;
  }
}

TEST(Strings, TrimmingBlanksOnly) {
  struct Case {
    const char* text;
    const char* right;
    const char* left;
    const char* both;
  };
  const Case cases[] = {
      {"  a b  ", "  a b", "a b  ", "a b"}, {"ab", "ab", "ab", "ab"}, {"    ", "", "", ""}, {"", "", "", ""},
      {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},  // only blanks are trimmed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::trim_right(c.text), c.right) << "'" << c.text << "'";
    EXPECT_EQ(platform::trim_left(c.text), c.left) << "'" << c.text << "'";
    EXPECT_EQ(platform::trim_both(c.text), c.both) << "'" << c.text << "'";
  }
}

TEST(Strings, ShortestNumberText) {
  // The braces fix the argument as a 64-bit integer, so these three calls test the integer form,
  // while the table below passes doubles.
  EXPECT_EQ(platform::number_text(std::int64_t{0}), "0");
  EXPECT_EQ(platform::number_text(std::int64_t{-42}), "-42");
  EXPECT_EQ(platform::number_text(std::int64_t{1234567890123}), "1234567890123");
  struct Case {
    double value;
    const char* text;
  };
  // The expected texts are the shortest digits that read back as the same double: 0.1 stays "0.1",
  // and a third needs sixteen digits. Whole values get neither point nor exponent, and minus zero
  // loses its sign.
  const Case cases[] = {{0.0, "0"},
                        {-0.0, "0"},
                        {12.0, "12"},
                        {1.5, "1.5"},
                        {0.1, "0.1"},
                        {-2.25, "-2.25"},
                        {1e15, "1000000000000000"},
                        {1.0 / 3, "0.3333333333333333"},
                        {65536.0, "65536"}};
  for (const Case& c : cases) EXPECT_EQ(platform::number_text(c.value), c.text) << c.value;
}

TEST(Strings, PictureOfThreeDigitGroups) {
  struct Case {
    std::int64_t value;
    const char* text;
  };
  // Groups are counted from the right, so 65536 gives "65 536" and the first group may be shorter.
  // The smallest 64-bit value is here because its magnitude does not fit the signed type: negating
  // it before splitting off the digits would overflow.
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1 000"},
      {65536, "65 536"},
      {999999999, "999 999 999"},
      // Beyond the picture every digit is kept, in further groups.
      {1000000000, "1 000 000 000"},
      {123456789012, "123 456 789 012"},
      {-1234, "-1 234"},
      {std::numeric_limits<std::int64_t>::min(), "-9 223 372 036 854 775 808"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::picture_groups(c.value), c.text) << c.value;
}

TEST(Strings, ControlBytesAreEscapedVisiblyAndTheRestKept) {
  struct Case {
    // A std::string and not a char pointer, since one case has a NUL in the middle: 3 + 1 + 3 = 7
    // bytes, where a pointer's text would end after three.
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"", ""},
      {"plain / text \\ kept", "plain / text \\ kept"},
      {"a\r\nb", "a\\r\\nb"},
      {"col\tcol", "col\\tcol"},
      {"\x1B[2J\x1B]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"\x7F\x1F", "\\x7F\\x1F"},
      {"\x82t\x82 \xC4\xFF", "\x82t\x82 \xC4\xFF"},  // code page 437 letters and frames
  };
  for (const Case& c : cases) EXPECT_EQ(platform::escape_controls(c.text), c.written) << c.written;
}

// The two names of a path's directory: the prefix a file name goes after,
// and the directory itself as a directory is named.
TEST(Strings, DirectoryOfAPathInBothForms) {
  struct Case {
    std::string path;
    std::string prefix;
    std::string parent;
  };
  // The root keeps its slash as a parent, because without it the result would be "", which stands
  // for a path with no directory part.
  const Case cases[] = {
      {"HELP.DBF", "", ""},     {"/HELP.DBF", "/", "/"}, {"/x/HELP.DBF", "/x/", "/x"},
      {"a/b/c", "a/b/", "a/b"}, {"/x/", "/x/", "/x"},    {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::directory_of(c.path), c.prefix) << c.path;
    EXPECT_EQ(platform::parent_directory(c.path), c.parent) << c.path;
  }
}

}  // namespace
