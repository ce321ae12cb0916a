// The bulk build: standard files that the checker accepts, every page at
// least half full, equal keys in record order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "ntx_fixture.h"
#include "platform/table/ntx.h"
#include "support/temp_dir.h"

namespace quillor::test {

namespace {

using table::NtxEntry;
using table::NtxIndex;
using table::NtxKeyInfo;

// Keys of `width` letters drawn from `letters`, one per record.
std::vector<std::string> random_keys(std::size_t count, int width, std::string_view letters, unsigned seed) {
  // A fixed seed repeats the same keys on each run, so a failure can be reproduced.
  std::mt19937 random(seed);
  // The letters must not be empty: the unsigned upper bound would wrap round to a huge value.
  std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
  std::vector<std::string> keys(count, std::string(static_cast<std::size_t>(width), ' '));
  for (auto& k : keys)
    for (auto& c : k) c = letters[pick(random)];
  return keys;
}

// Adds the step shared by the tests that only need the checker's verdict on a set of keys.
class NtxBuildTest : public NtxTest {
 protected:
  // Builds table and index from `keys` and checks both with xbcheck.
  void build_and_check(const std::vector<std::string>& keys, int width, const std::string& expression) {
    // The table has to hold the same keys in the same record order as the index entries, because
    // the checker compares the two files.
    write_table(dir.file("T.DBF"), {"NOM", 'C', width, 0}, keys);
    auto index = NtxIndex::create(dir.file("T.NTX"), {expression, width, 0, false, false}, entries_of(keys));
    ASSERT_TRUE(index);
    // Closed before the check, so the checker reads a finished file; a failure to close fails the
    // test here.
    ASSERT_TRUE(index->close());
    expect_checked();
  }
};

TEST_F(NtxBuildTest, HeaderIsTheStandardOne) {
  const std::vector<std::string> keys = {"PRUNE     ", "ABRICOT   ", "MIRABELLE "};
  // The returned index is a temporary, destroyed at the end of this statement, so the file is
  // closed before its bytes are read.
  ASSERT_TRUE(NtxIndex::create(dir.file("T.NTX"), {"FIELD->NOM", 10, 0, false, false}, entries_of(keys)));
  const RawIndex file{read_bytes(dir.file("T.NTX"))};
  const std::string& bytes = file.bytes;
  ASSERT_EQ(bytes.size(), 2048u) << "header and one root page";
  EXPECT_EQ(file.u16(0), 0x0006u);
  EXPECT_EQ(file.u16(2), 1u) << "update counter of a new file";
  EXPECT_EQ(file.u32(4), 1024u) << "root as a byte offset";
  EXPECT_EQ(file.u32(8), 0u) << "no free page";
  // Size of an item: 4 bytes for the child page, 4 for the record number and 10 for the key, which
  // therefore starts at byte 8 of the item.
  EXPECT_EQ(file.u16(12), 18u);
  EXPECT_EQ(file.u16(14), 10u);
  EXPECT_EQ(file.u16(16), 0u);
  // Most keys on a page. A page with n keys needs a 2-byte count, n + 1 offsets of 2 bytes and n +
  // 1 items of 18: for 50 that is 2 + 102 + 918 = 1022 bytes, while 51 would need 1042. The next
  // field is half of it, the least a page other than the root may hold.
  EXPECT_EQ(file.u16(18), 50u);
  EXPECT_EQ(file.u16(20), 25u);
  EXPECT_EQ(bytes.substr(22, 11), std::string("FIELD->NOM\0", 11));
  EXPECT_EQ(bytes.substr(33, 1024 - 33), std::string(1024 - 33, '\0')) << "zeros after the expression";
  // The root: three keys in order, then the pointer-only item.
  EXPECT_EQ(file.u16(1024), 3u);
  // The count and the 51 offsets take 104 bytes, where the first item begins. Offsets count from
  // the start of the page, and they are filled in for unused items too.
  const std::size_t slots = 2 + 2 * 51;
  for (unsigned i = 0; i <= 50; ++i) EXPECT_EQ(file.u16(1024 + 2 + 2 * i), slots + i * 18) << i;
  EXPECT_EQ(bytes.substr(1024 + slots + 8, 10), "ABRICOT   ");
  // ABRICOT was the second key given; records are numbered from 1.
  EXPECT_EQ(file.u32(1024 + slots + 4), 2u);
  EXPECT_EQ(bytes.substr(1024 + slots + 18 + 8, 10), "MIRABELLE ");
  EXPECT_EQ(bytes.substr(1024 + slots + 2 * 18 + 8, 10), "PRUNE     ");
  EXPECT_EQ(bytes.substr(1024 + slots + 3 * 18, 18), std::string(18, '\0')) << "pointer-only item of a leaf";
}

// With no entry the cursor is at both ends at once, a seek finds nothing, and the tree still has
// its one level.
TEST_F(NtxBuildTest, EmptyIndexIsOneEmptyRoot) {
  write_table(dir.file("T.DBF"), {"NOM", 'C', 6, 0}, {});
  auto index = NtxIndex::create(dir.file("T.NTX"), {"NOM", 6, 0, false, false}, {});
  ASSERT_TRUE(index);
  EXPECT_FALSE(index->first());
  EXPECT_TRUE(index->at_end());
  EXPECT_TRUE(index->at_begin());
  EXPECT_FALSE(index->seek("A"));
  EXPECT_TRUE(index->at_end());
  EXPECT_EQ(index->depth(), 1);
  index->close();
  expect_checked();
}

// Sizes around the page boundaries of each level, keys long and short.
TEST_F(NtxBuildTest, EverySizePassesTheChecker) {
  struct Case {
    std::size_t count;
    int width;
  };
  // At width 10 a page holds 50 keys, so 50 fill a lone root and 51 need a second level. Two
  // levels hold at most 51 leaves of 50 keys plus 50 in the root, 2600 in all, so 2651 need a
  // third. At width 200 a page has room for three keys at most, which makes the tree deep with few
  // records.
  for (const Case c : {Case{1, 10}, Case{50, 10}, Case{51, 10}, Case{102, 10}, Case{2651, 10}, Case{7, 200},
                       Case{40, 200}, Case{500, 1}}) {
    SCOPED_TRACE(testing::Message() << c.count << " keys of " << c.width);
    // The count serves as the seed, so each case gets the same keys whichever cases run before it.
    build_and_check(random_keys(c.count, c.width, "ABCDEFGHIJ", static_cast<unsigned>(c.count)), c.width, "NOM");
  }
}

TEST_F(NtxBuildTest, TenThousandKeysMakeThreeLevels) {
  const std::vector<std::string> keys = random_keys(10000, 10, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 7);
  build_and_check(keys, 10, "FIELD->NOM");
  // Opened again from the file, so the walks below follow what was written and not what the build
  // left in memory.
  auto index = NtxIndex::open(dir.file("T.NTX"), file::Mode::kRead);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->depth(), 3);
  std::vector<NtxEntry> expected = entries_of(keys);
  // Equal keys are ordered by record number, as in the index; with the key alone, std::sort could
  // leave them in either order and the comparison would fail.
  std::sort(expected.begin(), expected.end(),
            [](const NtxEntry& a, const NtxEntry& b) { return std::tie(a.key, a.recno) < std::tie(b.key, b.recno); });
  EXPECT_EQ(walk_forward(*index), expected);
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(walk_backward(*index), expected);
}

// Four places filled from three letters allow at most 81 different keys, so 300 records are bound
// to share some. The build has to order the shuffled entries itself.
TEST_F(NtxBuildTest, EqualKeysInRecordOrder) {
  // Three values only, given in an order that is not the records' order.
  const std::vector<std::string> keys = random_keys(300, 4, "XYZ", 3);
  std::vector<NtxEntry> given = entries_of(keys);
  std::shuffle(given.begin(), given.end(), std::mt19937(5));
  auto index = NtxIndex::create(dir.file("T.NTX"), {"NOM", 4, 0, false, false}, given);
  ASSERT_TRUE(index);
  const std::vector<NtxEntry> walked = walk_forward(*index);
  // Checked first because the loop below compares neighbours only and would pass on a walk that
  // lost entries.
  ASSERT_EQ(walked.size(), 300u);
  for (std::size_t i = 1; i < walked.size(); ++i)
    EXPECT_TRUE(walked[i - 1].key < walked[i].key ||
                (walked[i - 1].key == walked[i].key && walked[i - 1].recno < walked[i].recno))
        << i;
}

TEST_F(NtxBuildTest, UniqueIndexKeepsTheFirstRecordOfEachKey) {
  const std::vector<std::string> keys = {"B", "A", "B", "C", "A"};
  write_table(dir.file("T.DBF"), {"NOM", 'C', 1, 0}, keys);
  auto index = NtxIndex::create(dir.file("T.NTX"), {"NOM", 1, 0, true, false}, entries_of(keys));
  ASSERT_TRUE(index);
  // Record 3 repeats B and record 5 repeats A, so both are left out and records 2, 1 and 4 remain.
  EXPECT_EQ(walk_forward(*index), (std::vector<NtxEntry>{{"A", 2}, {"B", 1}, {"C", 4}}));
  index->close();
  expect_checked();
}

TEST_F(NtxBuildTest, NumericKeysPassTheChecker) {
  const std::vector<std::string> values = {"   12.50", "  -3.25 ", "    0.00", " -100.00", "  999.99", "   -0.01"};
  std::vector<std::string> fields, keys;
  for (const auto& v : values) {
    // Moves a value that ends in a blank one place to the right, so "  -3.25 " becomes "   -3.25"
    // as a right-aligned field of 8.
    fields.push_back(v.back() == ' ' ? ' ' + v.substr(0, 7) : v);
    // The key is made from the field just stored, so table and index agree. The plain text would
    // not do as a key: a blank sorts before a minus sign, which would put "    0.00" ahead of "
    // -100.00".
    keys.push_back(table::ntx_key_of_field('N', fields.back(), 8, 2));
  }
  write_table(dir.file("T.DBF"), {"MONTANT", 'N', 8, 2}, fields);
  auto index = NtxIndex::create(dir.file("T.NTX"), {"MONTANT", 8, 2, false, false}, entries_of(keys));
  ASSERT_TRUE(index);
  std::vector<std::uint32_t> order;
  for (const NtxEntry& e : walk_forward(*index)) order.push_back(e.recno);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{4, 2, 6, 3, 1, 5})) << "numeric order";
  index->close();
  expect_checked();
}

// Covers a key size that is zero, negative or above 256, an expression that is empty, too long or
// holds a control character, an entry whose key is shorter than the key size, and record number 0.
TEST_F(NtxBuildTest, BadArgumentsAreRefusedWithoutAFile) {
  struct Case {
    std::string expression;
    int key_size;
    std::vector<NtxEntry> entries;
  };
  const std::vector<Case> cases = {
      {"NOM", 0, {}},
      {"NOM", -10, {}},
      {"NOM", 257, {}},
      {"", 4, {}},
      {std::string(256, 'N'), 4, {}},
      {"NOM\n", 4, {}},
      {"NOM", 4, {{"ABC", 1}}},
      {"NOM", 4, {{"ABCD", 0}}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    NtxKeyInfo key;
    key.expression = cases[i].expression;
    key.key_size = cases[i].key_size;
    EXPECT_FALSE(NtxIndex::create(dir.file("T.NTX"), key, cases[i].entries));
    EXPECT_EQ(take_errors(), std::vector<int>{platform::generic::kArgument});
    // The arguments are checked before the file is created, so a refusal leaves nothing behind.
    EXPECT_FALSE(file::exists(dir.file("T.NTX")));
  }
}

}  // namespace

}  // namespace quillor::test
