// Inserts and removes: random sequences against an in-memory model and the
// checker, the update counter, reuse of freed pages, read-only indexes.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "ntx_fixture.h"
#include "platform/table/ntx.h"

namespace quillor::test {

namespace {

using table::NtxEntry;
using table::NtxIndex;

// The table the index belongs to (key of record n at n - 1), and what the
// index must hold: equal keys in the order they came, as a multimap keeps
// them.
struct Model {
  std::vector<std::string> records;
  std::multimap<std::string, std::uint32_t> keys;

  // A multimap puts a new entry after its equals, so the model expects equal keys in order of
  // arrival, not of record number.
  void add(const std::string& key, std::uint32_t recno) { keys.emplace(key, recno); }
  void drop(const std::string& key, std::uint32_t recno) {
    auto [from, to] = keys.equal_range(key);
    // Equal keys differ only by record number, so the run is searched for it. Erasing invalidates
    // the iterator, hence the return at once.
    for (auto it = from; it != to; ++it)
      if (it->second == recno) {
        keys.erase(it);
        return;
      }
    FAIL() << "not in the model: " << key << " " << recno;
  }
  std::vector<NtxEntry> order() const {
    std::vector<NtxEntry> out;
    for (const auto& [k, r] : keys) out.push_back({k, r});
    return out;
  }
};

struct RandomCase {
  int width;
  std::string_view letters;
  int initial;  // records indexed by the bulk build
  int steps;
};

void PrintTo(const RandomCase& c, std::ostream* os) {
  *os << c.width << "-byte keys of \"" << c.letters << "\", " << c.initial << " built, " << c.steps << " steps";
}

class NtxUpdateTest : public NtxTest, public ::testing::WithParamInterface<RandomCase> {
 protected:
  // Draws each letter separately, so a short alphabet gives many equal keys: width 3 over "AB" has
  // only 2^3 = 8. The alphabet must not be empty, as its size is the divisor.
  std::string random_key(std::mt19937& random, const RandomCase& c) {
    std::string key(static_cast<std::size_t>(c.width), ' ');
    for (char& ch : key) ch = c.letters[random() % c.letters.size()];
    return key;
  }

  void expect_checker_passes(const Model& model, int width) {
    write_table(dir.file("T.DBF"), {"NOM", 'C', width, 0}, model.records);
    expect_checked();
  }
};

// Appends and key changes (a remove and an insert) grow the tree; removing
// the last records in a random order shrinks it down again.
TEST_P(NtxUpdateTest, RandomSequencesMatchTheModel) {
  const RandomCase c = GetParam();
  // A seed fixed by the case, 13000 for width 10 and 3000 steps, makes a failing sequence come
  // back on the next run.
  std::mt19937 random(static_cast<unsigned>(c.width * 1000 + c.steps));
  Model model;
  for (int i = 0; i < c.initial; ++i) model.records.push_back(random_key(random, c));
  std::vector<NtxEntry> initial = entries_of(model.records);
  // Added in record order, so the bulk build is expected to leave equal keys in that order too.
  for (const NtxEntry& e : initial) model.add(e.key, e.recno);
  auto index = NtxIndex::create(dir.file("T.NTX"), {"NOM", c.width, 0, false, false}, initial);
  ASSERT_TRUE(index);
  long changes = 0;

  for (int step = 0; step < c.steps; ++step) {
    // With no records there is nothing to change and the modulo below would divide by zero, so the
    // first step from an empty table is an append.
    if (model.records.empty() || random() % 2 == 0) {
      const std::string key = random_key(random, c);
      model.records.push_back(key);
      const auto recno = static_cast<std::uint32_t>(model.records.size());
      ASSERT_TRUE(index->insert({key, recno}));
      model.add(key, recno);
      ++changes;
    } else {
      const auto recno = static_cast<std::uint32_t>(1 + random() % model.records.size());
      // A reference into the table: the remove and the model's drop need the old key, so it is
      // overwritten only after both.
      std::string& key = model.records[recno - 1];
      ASSERT_TRUE(index->remove({key, recno})) << step;
      model.drop(key, recno);
      key = random_key(random, c);
      ASSERT_TRUE(index->insert({key, recno}));
      model.add(key, recno);
      changes += 2;
    }
    // Comparing the whole tree costs a full walk, so it is done at steps 0, 250, 500 and so on;
    // the check after the loop covers the last ones.
    if (step % 250 == 0) {
      ASSERT_EQ(walk_forward(*index), model.order()) << step;
    }
  }
  ASSERT_EQ(walk_forward(*index), model.order());
  const int grown_depth = index->depth();
  expect_checker_passes(model, c.width);
  // The shrinking goes on in a fresh opening, with the free pages the
  // growth left in the file.
  index.reset();
  index = NtxIndex::open(dir.file("T.NTX"), file::Mode::kReadWrite);
  ASSERT_TRUE(index);

  std::vector<std::uint32_t> tail;
  // Takes the records above the first two fifths: of 1000, records 401 to 1000 go and 400 stay.
  // Removing from the end keeps the remaining numbers without gaps, so the table can simply be cut
  // short for the checker.
  for (std::size_t r = model.records.size() * 2 / 5 + 1; r <= model.records.size(); ++r)
    tail.push_back(static_cast<std::uint32_t>(r));
  std::shuffle(tail.begin(), tail.end(), random);
  for (std::size_t i = 0; i < tail.size(); ++i) {
    const std::string& key = model.records[tail[i] - 1];
    ASSERT_TRUE(index->remove({key, tail[i]}));
    model.drop(key, tail[i]);
    ++changes;
    if (i % 250 == 0) {
      ASSERT_EQ(walk_forward(*index), model.order()) << i;
    }
  }
  // The records must be cut to match the index before the checker compares the two.
  model.records.resize(model.records.size() - tail.size());
  EXPECT_LE(index->depth(), grown_depth);
  index.reset();

  // What the file holds, read afresh.
  index = NtxIndex::open(dir.file("T.NTX"), file::Mode::kReadWrite);
  ASSERT_TRUE(index);
  std::vector<NtxEntry> expected = model.order();
  EXPECT_EQ(walk_forward(*index), expected);
  // Reversing the whole list also reverses runs of equal keys, so the backward walk must give
  // these last come, first.
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(walk_backward(*index), expected);
  index.reset();
  // The header's counter has 16 bits and wraps. Creation counts as one, an insert or a remove as
  // one each, so a key change adds two.
  EXPECT_EQ(RawIndex{read_bytes(dir.file("T.NTX"))}.u16(2), (1 + changes) % 65536) << "one count per change";
  expect_checker_passes(model, c.width);
  EXPECT_TRUE(errors.empty());
}

// The widths set how many items fit a page and so how often pages split and merge; the two cases
// starting at 0 also cover the first insert into an empty index.
INSTANTIATE_TEST_SUITE_P(Shapes, NtxUpdateTest,
                         ::testing::Values(RandomCase{10, "ABCDEFGH", 0, 3000},  // from an empty root
                                           RandomCase{3, "AB", 500, 2000},       // eight keys, long runs of equals
                                           RandomCase{120, "ABCD", 40, 1500},    // six keys a page, deep trees
                                           RandomCase{250, "ABCDEF", 0, 600}));  // two keys a page

class NtxChangeTest : public NtxTest {};

TEST_F(NtxChangeTest, TheCounterCountsChangesOnly) {
  auto index = NtxIndex::create(dir.file("T.NTX"), {"NOM", 2, 0, true, false}, entries_of({"AA", "BB"}));
  ASSERT_TRUE(index);
  // Read from the file, not from the index object, so each expectation also shows that the change
  // was written by the time the call returned.
  auto counter = [&] { return RawIndex{read_bytes(dir.file("T.NTX"))}.u16(2); };
  EXPECT_EQ(counter(), 1u);
  EXPECT_TRUE(index->insert({"CC", 3}));
  EXPECT_EQ(counter(), 2u);
  EXPECT_TRUE(index->remove({"AA", 1}));
  EXPECT_EQ(counter(), 3u);
  EXPECT_FALSE(index->remove({"AA", 1})) << "no longer there";
  EXPECT_FALSE(index->remove({"BB", 9}));
  // The insert succeeds yet changes nothing: BB stays with record 2 and the counter does not move.
  // A remove that finds no such entry returns false without reporting an error.
  EXPECT_TRUE(index->insert({"BB", 4})) << "a unique index keeps the first record";
  EXPECT_EQ(counter(), 3u);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(walk_forward(*index), (std::vector<NtxEntry>{{"BB", 2}, {"CC", 3}}));
}

TEST_F(NtxChangeTest, FreedPagesAreUsedBeforeTheFileGrows) {
  std::vector<std::string> keys;
  // 37 and 3000 share no factor, so the 3000 keys are distinct and scattered: i = 100 gives 3700 %
  // 3000 = 700, key 100700. Removing the first 2000 records therefore thins pages all over the
  // tree.
  for (int i = 0; i < 3000; ++i) keys.push_back(std::to_string(100000 + i * 37 % 3000));
  auto index = NtxIndex::create(dir.file("T.NTX"), {"NOM", 6, 0, false, false}, entries_of(keys));
  ASSERT_TRUE(index);
  for (std::uint32_t r = 1; r <= 2000; ++r) ASSERT_TRUE(index->remove({keys[r - 1], r}));
  const RawIndex shrunk{read_bytes(dir.file("T.NTX"))};
  const int freed = shrunk.free_pages();
  ASSERT_GT(freed, 10);
  // Insert until a page splits: its new page is a freed one.
  std::uint32_t r = 1;
  RawIndex regrown = shrunk;
  // Inserts that fit in their page leave the free list alone, so the loop runs until its length
  // changes.
  for (; r <= 2000 && regrown.free_pages() == freed; ++r) {
    ASSERT_TRUE(index->insert({keys[r - 1], r}));
    regrown.bytes = read_bytes(dir.file("T.NTX"));
  }
  ASSERT_LE(r, 2000u) << "no page split";
  // One page fewer means that a single split took a single page; the equal file size below shows
  // that it came from the list and not from the end of the file.
  EXPECT_EQ(regrown.free_pages(), freed - 1);
  EXPECT_EQ(regrown.bytes.size(), shrunk.bytes.size());
  EXPECT_TRUE(errors.empty());
}

TEST_F(NtxChangeTest, RebuildReplacesTheTree) {
  std::vector<std::string> keys;
  // Keys run down from 5000 to 3001, so the build has to sort them.
  for (int i = 0; i < 2000; ++i) keys.push_back(std::to_string(5000 - i));
  auto index = NtxIndex::create(dir.file("T.NTX"), {"NOM", 4, 0, false, false}, entries_of(keys));
  ASSERT_TRUE(index);
  ASSERT_TRUE(index->insert({"0001", 2001}));
  index.reset();
  index = NtxIndex::open(dir.file("T.NTX"), file::Mode::kExclusive);
  ASSERT_TRUE(index);
  ASSERT_TRUE(index->rebuild(entries_of({"ZZ01", "AA01", "MM01"})));
  EXPECT_EQ(walk_forward(*index), (std::vector<NtxEntry>{{"AA01", 2}, {"MM01", 3}, {"ZZ01", 1}}));
  const RawIndex file{read_bytes(dir.file("T.NTX"))};
  // A header and one page of 1024 bytes each; three entries fit in a single leaf.
  EXPECT_EQ(file.bytes.size(), 2048u) << "the old pages are gone";
  // One for the creation, one for the insert of 0001, one for the rebuild.
  EXPECT_EQ(file.u16(2), 3u) << "the counter goes on from the old file";
  // Still held exclusively after the rebuild.
  EXPECT_FALSE(NtxIndex::open(dir.file("T.NTX"), file::Mode::kExclusive));
  // Takes the expected refusal off the list. The insert that follows shows that the first opening
  // still works after it.
  EXPECT_EQ(take_errors(), std::vector<int>{platform::generic::kOpen});
  EXPECT_TRUE(index->insert({"BB01", 4}));
}

TEST_F(NtxChangeTest, AReadOnlyIndexRefusesChanges) {
  ASSERT_TRUE(NtxIndex::create(dir.file("T.NTX"), {"NOM", 2, 0, false, false}, entries_of({"AA", "BB"})));
  const std::string before = read_bytes(dir.file("T.NTX"));
  auto index = NtxIndex::open(dir.file("T.NTX"), file::Mode::kRead);
  ASSERT_TRUE(index);
  EXPECT_FALSE(index->insert({"CC", 3}));
  EXPECT_FALSE(index->remove({"AA", 1}));
  EXPECT_FALSE(index->rebuild({}));
  // Round brackets make a vector of three equal codes, one for each refused change; braces would
  // make one of two different numbers.
  EXPECT_EQ(take_errors(), (std::vector<int>(3, platform::generic::kReadOnly)));
  EXPECT_EQ(errors.size(), 0u);
  EXPECT_TRUE(same_bytes(read_bytes(dir.file("T.NTX")), before));
  EXPECT_EQ(walk_forward(*index), (std::vector<NtxEntry>{{"AA", 1}, {"BB", 2}}));
}

TEST_F(NtxChangeTest, EntriesOfTheWrongSizeAreRefused) {
  auto index = NtxIndex::create(dir.file("T.NTX"), {"NOM", 2, 0, false, false}, entries_of({"AA"}));
  ASSERT_TRUE(index);
  // Keys must have exactly the index's width: a longer one is not cut and a shorter one not
  // padded, even to look it up. Record 0 is refused as well, since records count from 1. Each of
  // the four calls reports one argument error, and the index keeps its only entry.
  EXPECT_FALSE(index->insert({"CCC", 3}));
  EXPECT_FALSE(index->remove({"A", 1}));
  EXPECT_FALSE(index->find({"A", 1}));
  EXPECT_FALSE(index->insert({"CC", 0}));
  EXPECT_EQ(take_errors(), (std::vector<int>(4, platform::generic::kArgument)));
  EXPECT_EQ(walk_forward(*index), (std::vector<NtxEntry>{{"AA", 1}}));
}

}  // namespace

}  // namespace quillor::test
