// Moving through an index: seeks with partial keys and soft seek, both
// ends, duplicates, and how many pages each move reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ntx_fixture.h"
#include "platform/table/ntx.h"

namespace quillor::test {

namespace {

using table::NtxEntry;
using table::NtxIndex;

// Builds small and large indexes and checks where the cursor lands after seeks, steps and finds,
// then how many pages those moves cost. Entries get record numbers from their place in the key
// list, counted from 1, so the expected positions can be read off the lists. The larger indexes
// take their keys from a shuffled but complete number series, which makes the sorted result known
// in advance. The cost tests open the finished file afresh and compare the page counter before and
// after a move.
std::vector<std::string> numbered_keys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) {
    char text[16];
    // 7919 is prime and divides none of the counts used, nor shares a factor with them, so each
    // number below count appears exactly once. With 500 keys, i = 1 gives 419. The text is always
    // 10 characters, the width passed to build.
    std::snprintf(text, sizeof text, "K%07d  ", (i * 7919) % count);
    keys.emplace_back(text);
  }
  return keys;
}

class NtxCursorTest : public NtxTest {
 protected:
  // Each key must already be padded to width. The file is always T.NTX, so a test can drop the
  // result and open the file again by name.
  std::unique_ptr<NtxIndex> build(const std::vector<std::string>& keys, int width) {
    return NtxIndex::create(dir.file("T.NTX"), {"NOM", width, 0, false, false}, entries_of(keys));
  }
};

TEST_F(NtxCursorTest, SeekWithPartialKeysAndSoftSeek) {
  const std::vector<std::string> keys = {"DURAND  ", "DUPONT  ", "MARTIN  ", "DUPONT  ", "BERNARD ", "MARTINEZ"};
  auto index = build(keys, 8);
  ASSERT_TRUE(index);
  struct Case {
    std::string probe;
    bool found;
    NtxEntry at;  // recno 0: at the end
  };
  const Case cases[] = {
      {"DUPONT  ", true, {"DUPONT  ", 2}},  // the first of two
      {"DUP", true, {"DUPONT  ", 2}},       // the probe's length is compared
      {"MARTIN", true, {"MARTIN  ", 3}},    // not MARTINEZ, which sorts after
      {"MARTINE", true, {"MARTINEZ", 6}},
      {"D", true, {"DUPONT  ", 2}},
      {"", true, {"BERNARD ", 5}},      // an empty probe matches the first key
      {"DUQ", false, {"DURAND  ", 1}},  // soft seek: the next greater key
      {"A", false, {"BERNARD ", 5}},
      {"DURAND  X", true, {"DURAND  ", 1}},  // cut to the key's size
      {"N", false, {"", 0}},                 // nothing greater: the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.probe);
    EXPECT_EQ(index->seek(c.probe), c.found);
    // At the end there is no entry to compare, so only the end flag is checked.
    if (c.at.recno == 0) {
      EXPECT_TRUE(index->at_end());
    } else {
      EXPECT_FALSE(index->at_end());
      EXPECT_EQ(index->current(), c.at);
    }
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(NtxCursorTest, BothEnds) {
  auto index = build(numbered_keys(500), 10);
  ASSERT_TRUE(index);
  // With a single page, the ends would be reached without climbing or descending, and the test
  // would prove less.
  ASSERT_GT(index->depth(), 1);
  ASSERT_TRUE(index->first());
  const NtxEntry first = index->current();
  // A step past an end fails but does move the cursor, to a place before the first entry. The next
  // step forward therefore gives the first entry again, not the second.
  EXPECT_FALSE(index->prev());
  EXPECT_TRUE(index->at_begin());
  EXPECT_FALSE(index->at_end());
  ASSERT_TRUE(index->next()) << "back onto the first entry";
  EXPECT_EQ(index->current(), first);

  ASSERT_TRUE(index->last());
  const NtxEntry last = index->current();
  EXPECT_EQ(last.key, "K0000499  ");
  EXPECT_FALSE(index->next());
  EXPECT_TRUE(index->at_end());
  EXPECT_FALSE(index->at_begin());
  ASSERT_TRUE(index->prev()) << "back onto the last entry";
  EXPECT_EQ(index->current(), last);

  // A failed seek leaves the cursor at the end, from where prev finds the
  // last entry.
  EXPECT_FALSE(index->seek("Z"));
  ASSERT_TRUE(index->prev());
  EXPECT_EQ(index->current(), last);
}

// Forward and back through page boundaries and interior entries.
TEST_F(NtxCursorTest, StepsBackAndForthAgreeWithTheOrder) {
  const std::vector<std::string> keys = numbered_keys(3000);
  auto index = build(keys, 10);
  ASSERT_TRUE(index);
  // The forward walk serves as the reference, and at below mirrors the cursor's place in it.
  const std::vector<NtxEntry> order = walk_forward(*index);
  ASSERT_EQ(order.size(), keys.size());
  std::mt19937 random(11);
  std::size_t at = 0;
  ASSERT_TRUE(index->first());
  for (int step = 0; step < 20000; ++step) {
    const bool forward = random() % 2 == 0;
    // Steps that would leave the index are skipped, so the cursor stays on an entry and can be
    // compared after every round.
    if (forward && at + 1 < order.size()) {
      ASSERT_TRUE(index->next());
      ++at;
    } else if (!forward && at > 0) {
      ASSERT_TRUE(index->prev());
      --at;
    }
    ASSERT_EQ(index->current(), order[at]) << step;
  }
}

TEST_F(NtxCursorTest, DuplicatesAcrossPages) {
  // 200 equal keys span several leaves and interior pages.
  std::vector<std::string> keys(200, "SAME");
  // AAAA takes place 50 and thus record 51. SAME holds records 1 to 50 and 52 to 201, and ZZZZ is
  // record 202.
  keys.insert(keys.begin() + 50, "AAAA");
  keys.push_back("ZZZZ");
  auto index = build(keys, 4);
  ASSERT_TRUE(index);
  ASSERT_TRUE(index->seek("SAME"));
  // Equal keys are ordered by record number, so a seek must land on record 1 even when the
  // duplicates fill several pages.
  EXPECT_EQ(index->current(), (NtxEntry{"SAME", 1}));
  ASSERT_TRUE(index->seek("ZZZZ"));
  ASSERT_TRUE(index->prev());
  EXPECT_EQ(index->current(), (NtxEntry{"SAME", 201}));
  for (std::uint32_t recno : {1u, 50u, 52u, 130u, 201u}) {
    ASSERT_TRUE(index->find({"SAME", recno})) << recno;
    EXPECT_EQ(index->current().recno, recno);
  }
  EXPECT_TRUE(index->find({"AAAA", 51}));
  // Key and record must match together: record 51 exists, but under AAAA.
  EXPECT_FALSE(index->find({"SAME", 51}));
  EXPECT_FALSE(index->find({"SAMF", 1}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(NtxCursorTest, ASeekReadsOnePath) {
  const std::vector<std::string> keys = numbered_keys(10000);
  ASSERT_TRUE(build(keys, 10));
  auto index = NtxIndex::open(dir.file("T.NTX"), file::Mode::kRead);
  ASSERT_TRUE(index);
  ASSERT_EQ(index->depth(), 3);
  std::mt19937 random(3);
  for (int i = 0; i < 2000; ++i) {
    const std::string& key = keys[random() % keys.size()];
    const long before = index->page_reads();
    // A prefix of 1 to 9 characters of an existing key, so the seek must succeed. Short ones match
    // many entries, and finding the first of them may not cost a second descent.
    ASSERT_TRUE(index->seek(key.substr(0, 1 + random() % 9)));
    EXPECT_LE(index->page_reads() - before, index->depth()) << key;
  }
}

TEST_F(NtxCursorTest, AWalkReadsEachPageOnce) {
  ASSERT_TRUE(build(numbered_keys(10000), 10));
  // The file is made of 1024-byte pages, the first being the header, which a walk does not need.
  const long pages = static_cast<long>(read_bytes(dir.file("T.NTX")).size() / 1024) - 1;
  for (bool forward : {true, false}) {
    // Opened anew for each direction, so that pages kept from the forward walk cannot make the
    // backward one look cheaper.
    auto index = NtxIndex::open(dir.file("T.NTX"), file::Mode::kRead);
    ASSERT_TRUE(index);
    const long before = index->page_reads();
    EXPECT_EQ((forward ? walk_forward(*index) : walk_backward(*index)).size(), 10000u);
    EXPECT_LE(index->page_reads() - before, pages) << forward;
  }
}

TEST_F(NtxCursorTest, DescendingIndex) {
  const std::vector<std::string> keys = {"B", "D", "A", "C", "B"};
  write_table(dir.file("T.DBF"), {"NOM", 'C', 1, 0}, keys);
  auto index = NtxIndex::create(dir.file("T.NTX"), {"NOM", 1, 0, false, true}, entries_of(keys));
  ASSERT_TRUE(index);
  // Only the keys are reversed: the two B entries still come in rising record order, 1 before 5.
  EXPECT_EQ(walk_forward(*index), (std::vector<NtxEntry>{{"D", 2}, {"C", 4}, {"B", 1}, {"B", 5}, {"A", 3}}));
  EXPECT_TRUE(index->seek("BB"));
  EXPECT_EQ(index->current(), (NtxEntry{"B", 1})) << "cut to one byte, B is found";
  EXPECT_TRUE(index->insert({"C", 6}));
  // The seek lands on the older C, record 4, and the new entry follows it.
  EXPECT_TRUE(index->seek("C"));
  ASSERT_TRUE(index->next());
  EXPECT_EQ(index->current(), (NtxEntry{"C", 6}));
  index->close();
  // The table gains a sixth record holding C to match the entry inserted above, since the checker
  // reads both files together. The index is closed first so that the checker sees it finished.
  write_table(dir.file("T.DBF"), {"NOM", 'C', 1, 0}, {"B", "D", "A", "C", "B", "C"});
  expect_checked();
}

}  // namespace

}  // namespace quillor::test
