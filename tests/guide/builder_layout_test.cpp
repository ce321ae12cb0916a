// The guide builder's output, read byte by byte against the record layout,
// without the readers: the other guide tests build on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/guide_builder.h"

namespace quillor::test {
namespace {

// The file with everything after the header unscrambled.
struct Plain {
  // Takes the bytes by value and unscrambles its own copy. XOR undoes itself, so applying the
  // builder's constant a second time gives the plain bytes; the loop starts past the header
  // because that part is written unscrambled.
  explicit Plain(std::vector<std::uint8_t> bytes) : b(std::move(bytes)) {
    for (std::size_t i = GuideBuilder::kHeaderSize; i < b.size(); ++i) b[i] ^= GuideBuilder::kScramble;
  }
  // Little-endian and signed: bytes FF FF give -1, and 00 80 give -32768. at() throws past the
  // end, so a short file fails the test.
  int word(std::size_t at) const { return static_cast<std::int16_t>(b.at(at) | (b.at(at + 1) << 8)); }
  // The top byte is widened to unsigned before the shift, since 0x80 or more shifted by 24 would
  // not fit in an int.
  std::int32_t lng(std::size_t at) const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b.at(at)) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) |
                                     (static_cast<std::uint32_t>(b.at(at + 3)) << 24));
  }
  // Takes exactly n bytes, NULs included, so terminators can be compared too; at + n must not pass
  // the end.
  std::string str(std::size_t at, std::size_t n) const {
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
  }
  std::vector<std::uint8_t> b;
};

class BuilderLayout : public ::testing::Test {
 protected:
  // The entries are made before the items and prompts that refer to them, and build() comes last
  // so that it sees the whole guide.
  BuilderLayout() {
    g.title("Aide").credit_lines({"Ligne 1", "Ligne 2"});
    list = g.short_entry();
    first = g.long_entry({"un", "deux"});
    second = g.long_entry({"trois"});
    g.item(list, "Premier", first);
    g.item(list, "Second", second);
    g.see_also(first, "Vers deux", second);
    int m = g.menu("Menu");
    g.prompt(m, "Liste", list);
    // A raw position with no entry behind it, to show that such a target reaches the file
    // unchanged.
    g.prompt(m, "Ailleurs", Target::at(4242));
    plain = std::make_unique<Plain>(g.build());
  }
  GuideBuilder g;
  EntryRef list, first, second;
  std::unique_ptr<Plain> plain;
};

TEST_F(BuilderLayout, HeaderHoldsSignatureTitleAndCreditsUnscrambled) {
  const Plain& p = *plain;
  // The explicit length keeps the NUL inside the literal from ending the string early.
  EXPECT_EQ(p.str(0, 4), std::string("NG\0\1", 4));
  EXPECT_EQ(p.str(8, 5), std::string("Aide\0", 5));
  EXPECT_EQ(p.b[47], 0);
  EXPECT_EQ(p.str(48, 16), std::string("Ligne 1\0Ligne 2\0", 16));
  EXPECT_EQ(p.b[64], 0);
  // The argument counts from 1, while the short entry stores this same menu as 0.
  EXPECT_EQ(g.menu_position(1), 378);
}

TEST_F(BuilderLayout, MenuRecordFollowsTheHeader) {
  const Plain& p = *plain;
  std::size_t m = 378;
  EXPECT_EQ(p.word(m + 0), 2);
  EXPECT_EQ(p.word(m + 4), 3);  // title + 2 prompts
  for (std::size_t i = 6; i < 26; ++i) EXPECT_EQ(p.b[m + i], 0) << i;
  EXPECT_EQ(p.lng(m + 26), g.position(list));
  EXPECT_EQ(p.lng(m + 30), 4242);
  // Two 4-byte targets end at 34, then 8 bytes for each of the three strings put the text at 58.
  std::size_t strings = m + 34 + 8 * 3;
  EXPECT_EQ(p.str(strings, 21), std::string("Menu\0Liste\0Ailleurs\0\0", 21));
  std::size_t end = strings + 21;
  // The length leaves out the first 26 bytes: 58 + 21 - 26 = 53.
  EXPECT_EQ(p.word(m + 2), static_cast<int>(end - m - 26));  // record length
  EXPECT_EQ(g.position(list), static_cast<std::int32_t>(end));
}

TEST_F(BuilderLayout, ShortEntryHasParentItemsAndTexts) {
  const Plain& p = *plain;
  auto s = static_cast<std::size_t>(g.position(list));
  EXPECT_EQ(p.word(s + 0), 0);
  EXPECT_EQ(p.word(s + 4), 2);
  EXPECT_EQ(p.word(s + 8), -1);  // parent line: none, reached from a menu
  EXPECT_EQ(p.lng(s + 10), -1);  // parent position
  EXPECT_EQ(p.word(s + 14), 0);  // menu 0
  EXPECT_EQ(p.word(s + 16), 0);  // prompt 0
  // Items take 6 bytes each, with the target 2 bytes in, so two of them end at 38, where the texts
  // start.
  EXPECT_EQ(p.lng(s + 26 + 2), g.position(first));
  EXPECT_EQ(p.lng(s + 32 + 2), g.position(second));
  EXPECT_EQ(p.str(s + 38, 15), std::string("Premier\0Second\0", 15));
  EXPECT_EQ(g.position(first), static_cast<std::int32_t>(s + 53));
}

TEST_F(BuilderLayout, LongEntriesHaveParentNeighboursLinesAndSeeAlso) {
  const Plain& p = *plain;
  auto t = static_cast<std::size_t>(g.position(first));
  EXPECT_EQ(p.word(t + 0), 1);
  EXPECT_EQ(p.word(t + 4), 2);
  // Only zero or nonzero matters here; the second entry, which has no see-also, holds 0.
  EXPECT_NE(p.word(t + 6), 0);  // see-also follows
  EXPECT_EQ(p.word(t + 8), 0);  // line 0 of the list
  EXPECT_EQ(p.lng(t + 10), g.position(list));
  EXPECT_EQ(p.word(t + 14), 0);
  EXPECT_EQ(p.word(t + 16), 0);
  // Previous, then next: -1 marks either end of the chain.
  EXPECT_EQ(p.lng(t + 18), -1);
  EXPECT_EQ(p.lng(t + 22), g.position(second));
  EXPECT_EQ(p.str(t + 26, 8), std::string("un\0deux\0", 8));
  // The count follows the last line directly, then come a 4-byte target and the text, ending the
  // record at 50.
  EXPECT_EQ(p.word(t + 34), 1);
  EXPECT_EQ(p.lng(t + 36), g.position(second));
  EXPECT_EQ(p.str(t + 40, 10), std::string("Vers deux\0", 10));

  auto u = static_cast<std::size_t>(g.position(second));
  EXPECT_EQ(u, t + 50);
  EXPECT_EQ(p.word(u + 6), 0);
  EXPECT_EQ(p.word(u + 8), 1);
  EXPECT_EQ(p.lng(u + 18), g.position(first));
  EXPECT_EQ(p.lng(u + 22), -1);
  // Without a see-also not even a count is written, so "trois" and its NUL end the file.
  EXPECT_EQ(p.b.size(), u + 26 + 6);
}

TEST(BuilderDamage, OverridesAndCutAreWrittenAsAsked) {
  GuideBuilder g;
  g.signature("EH");
  g.title(std::string(40, 'T'));
  auto text = g.long_entry({"ab"});
  g.type(text, 7);
  g.count(text, 0x8000);
  g.see_also(text, "x", Target::at(1234));
  g.see_also_shift(text, -2);
  g.next(text, Target::at(99999));
  Plain p(g.build());
  EXPECT_EQ(p.str(0, 4), std::string("EH\0\0", 4));
  // Forty letters fill bytes 8 to 47, leaving no terminator before the credits at 48.
  EXPECT_EQ(p.b[47], 'T');
  // With no menu added, the first entry starts right after the header, at 378.
  EXPECT_EQ(p.word(378), 7);
  // The count 0x8000 comes back negative because word() is signed.
  EXPECT_EQ(p.word(382), -32768);
  EXPECT_EQ(p.lng(378 + 22), 99999);
  // The last line runs into the count: "ab", then 1, 0, then the target.
  EXPECT_EQ(p.str(378 + 26, 4), std::string("ab\1\0", 4));
  EXPECT_EQ(p.lng(378 + 30), 1234);

  GuideBuilder c;
  auto e = c.long_entry({"abcdef"});
  c.cut(e, 10);
  // The cut counts from the start of the entry: 378 + 10 = 388.
  EXPECT_EQ(c.build().size(), 388u);
}

}  // namespace
}  // namespace quillor::test
