// Key bytes as other xBase programs store them.
#include <gtest/gtest.h>

#include <string>

#include "platform/table/ntx.h"

namespace quillor::table {

namespace {

struct NumberCase {
  double value;
  int size;
  int decimals;
  const char* field;  // the same number as a field stores it
  const char* key;
};

// The published examples, then rounding, overflow and the sign of zero.
const NumberCase kNumberCases[] = {
    {1234.5, 10, 2, "   1234.50", "0001234.50"},
    {0, 10, 2, "      0.00", "0000000.00"},
    {-0.01, 10, 2, "     -0.01", ",,,,,,,.,+"},
    {-1234.5, 10, 2, "  -1234.50", ",,,+*)(.',"},
    {42, 5, 0, "   42", "00042"},
    {-42, 5, 0, "  -42", ",,,(*"},
    {-9999, 5, 0, "-9999", ",####"},
    {0.125, 6, 2, "  0.125", "000.13"},   // half away from zero
    {-0.125, 6, 2, " -0.125", ",,,.+)"},  // likewise below zero
    {2.5, 3, 0, "2.5", "003"},
    {-0.004, 6, 2, " -0.004", "000.00"},  // a zero has no sign
    {123456, 5, 0, "123456", "*****"},    // too wide
    {-10000, 5, 0, "-10000", "*****"},
    {9.995, 6, 2, "  9.995", "010.00"},  // as written, not as the double below it
    {4.35, 4, 1, "4.35", "04.4"},
};

TEST(NtxKey, NumbersSortInByteOrder) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(ntx_number_key(c.value, c.size, c.decimals), c.key);
  }
}

TEST(NtxKey, NumberFieldsGiveTheSameKeys) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(ntx_key_of_field('N', c.field, c.size, c.decimals), c.key);
  }
}

TEST(NtxKey, NumberFieldsThatAreNotNumbersReadAsZero) {
  for (const char* text : {"     ", "  1x2", "  --1", "*****"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ntx_key_of_field('N', text, 5, 0), "00000");
  }
}

TEST(NtxKey, OtherFieldTypes) {
  struct Case {
    char type;
    const char* text;
    int width;
    std::string key;
  };
  const Case cases[] = {
      {'C', "Dupont    ", 10, "Dupont    "},
      {'D', "20260115", 8, "20260115"},
      {'D', "        ", 8, "        "},  // an empty date sorts first
      {'L', "T", 1, "T"},
      {'L', "y", 1, "T"},
      {'L', "F", 1, "F"},
      {'L', " ", 1, "F"},
      {'M', "        12", 10, ""},  // memos are not indexed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ntx_key_of_field(c.type, c.text, c.width, 0), c.key);
  }
}

TEST(NtxKey, MaxItemsFollowTheUsualFormula) {
  const std::pair<int, int> cases[] = {{1, 90},  {5, 66},  {6, 62},  {8, 54},  {10, 50},
                                       {12, 44}, {13, 42}, {20, 32}, {32, 22}, {256, 2}};
  for (const auto& [key_size, max_items] : cases) EXPECT_EQ(ntx_max_items(key_size), max_items) << key_size;
}

}  // namespace

}  // namespace quillor::table
