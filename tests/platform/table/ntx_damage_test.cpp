// Damaged index files: each kind is reported as corruption with the file's
// name, the program goes on, and the file is left as it was.
#include <gtest/gtest.h>

#include <functional>

#include "ntx_fixture.h"
#include "platform/table/ntx.h"

namespace quillor::test {

namespace {

using table::NtxEntry;
using table::NtxIndex;

// Builds valid index files, spoils chosen bytes straight in the file image, and then has the
// engine work on the result. The parameterised suite takes one kind of damage per test: the file
// is opened, walked, searched and changed, and its bytes are compared afterwards. Two further
// suites cover damage that opening does not notice, in the free list and in pages shared by
// several parents. What counts throughout is that corruption is reported rather than taken for a
// normal end or a success.
struct Damage {
  const char* what;
  // Gets the whole file image and may also change its length.
  std::function<void(RawIndex&)> apply;
};

// A three-level index of 10,000 keys: root, interior pages, leaves.
const std::vector<Damage>& damages() {
  // The patches rely on the layout: item size at byte 12, key size at 14, most items a page at 18;
  // each page starts with its count, then its offset table. With 10-byte keys an item takes 18
  // bytes and a page holds 50, so a count of 51 is too high and an item at 1020 would run past
  // byte 1024. The oversized key also sets the item size to 308, keeping the key size + 8 rule, so
  // that only the limit is broken. Level 2 on the rightmost path is a leaf.
  static const std::vector<Damage> list = {
      {"bad signature", [](RawIndex& f) { f.put16(0, 0x1234); }},
      {"shorter than its header", [](RawIndex& f) { f.bytes.resize(700); }},
      {"key size over 256", [](RawIndex& f) { f.put16(14, 300), f.put16(12, 308); }},
      {"item size not key size + 8", [](RawIndex& f) { f.put16(12, 19); }},
      {"max items too many for the page", [](RawIndex& f) { f.put16(18, 60); }},
      {"root past the end", [](RawIndex& f) { f.put32(4, 0x7FFFFC00); }},
      {"root not aligned", [](RawIndex& f) { f.put32(4, f.root() + 3); }},
      {"root in the header", [](RawIndex& f) { f.put32(4, 0); }},
      {"child past the end", [](RawIndex& f) { f.set_child(f.root(), 0, 0x40000000); }},
      {"child not aligned", [](RawIndex& f) { f.set_child(f.rightmost(1), 2, f.child(f.rightmost(1), 2) + 512); }},
      {"count above max", [](RawIndex& f) { f.put16(f.rightmost(2), 51); }},
      {"empty leaf", [](RawIndex& f) { f.put16(f.rightmost(2), 0); }},
      {"offset into the offset table", [](RawIndex& f) { f.put16(f.rightmost(2) + 2, 10); }},
      {"offset past the page", [](RawIndex& f) { f.put16(f.rightmost(2) + 4, 1020); }},
      {"items overlapping", [](RawIndex& f) { f.put16(f.rightmost(2) + 4, f.u16(f.rightmost(2) + 2) + 4); }},
      {"leaf and interior at once", [](RawIndex& f) { f.set_child(f.rightmost(1), 1, 0); }},
      {"leaf with a child", [](RawIndex& f) { f.set_child(f.rightmost(2), 0, 1024); }},
      {"loop back to the root", [](RawIndex& f) { f.set_child(f.rightmost(1), f.count(f.rightmost(1)), f.root()); }},
      {"leaves at two depths", [](RawIndex& f) { f.set_child(f.root(), f.count(f.root()), 1024); }},
  };
  return list;
}

class NtxDamageTest : public NtxTest, public ::testing::WithParamInterface<Damage> {
 protected:
  std::string path() const { return dir.file("ABIME.NTX"); }

  RawIndex sound_index() {
    std::vector<std::string> keys;
    // 7 shares no factor with 10000, so the numbers 0 to 9999 each occur once, out of order: i = 1
    // gives K1000007. Seven digits and two blanks after the K make the 10-byte width.
    for (int i = 0; i < 10000; ++i) keys.push_back('K' + std::to_string(1000000 + i * 7 % 10000) + "  ");
    auto index = NtxIndex::create(path(), {"NOM", 10, 0, false, false}, entries_of(keys));
    // The damages address pages by level, so a tree of another depth would put them on the wrong
    // kind of page.
    EXPECT_EQ(index ? index->depth() : 0, 3) << "three levels, as the damages expect";
    return RawIndex{read_bytes(path())};
  }

  // Everything a table does with an index, as far as the damage lets it.
  void use(NtxIndex& index) {
    index.last();
    // Stops after twice the number of keys, in case the damage sends the cursor round in circles.
    // Results are ignored, since any of these calls may fail.
    for (int guard = 0; index.prev() && guard < 20000; ++guard) {
    }
    walk_forward(index);
    // The greatest key in the index, so this seek goes down the rightmost path, where many of the
    // damages lie. The later "Z" probes sort after it and go the same way.
    index.seek("K1009999");
    index.seek("Z");
    index.insert({"ZZZZZZZZZZ", 10001});
    index.remove({"K1009999  ", 10000});
  }
};

TEST_P(NtxDamageTest, IsReportedAndLeavesTheFileAlone) {
  RawIndex file = sound_index();
  GetParam().apply(file);
  write_bytes(path(), file.bytes);
  // Damage in the header may already make the opening fail, while the rest shows up only in use.
  // Either way an error must have been heard. The index is closed at the end of this statement, so
  // the byte comparison below also covers anything written on closing.
  if (auto index = NtxIndex::open(path(), file::Mode::kReadWrite)) use(*index);
  ASSERT_FALSE(errors.empty());
  for (const platform::ErrorRecord& e : errors) {
    EXPECT_EQ(e.generic_code, platform::generic::kCorruption) << e.description;
    EXPECT_EQ(e.file_name, path());
    EXPECT_FALSE(e.description.empty());
    EXPECT_TRUE(e.can_default);
    // Reading the same bytes again would not help, so only the default answer is offered.
    EXPECT_FALSE(e.can_retry);
  }
  EXPECT_TRUE(same_bytes(read_bytes(path()), file.bytes));
}

INSTANTIATE_TEST_SUITE_P(Kinds, NtxDamageTest, ::testing::ValuesIn(damages()),
                         [](const ::testing::TestParamInfo<Damage>& instance) {
                           // Test names may hold only letters, digits and underscores, so other
                           // characters are replaced: "key size + 8" becomes key_size___8.
                           std::string name;
                           for (const char* c = instance.param.what; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

class NtxFreeListTest : public NtxTest {};

// The free list is read when a split first needs a page: a damaged one
// stops that insert before anything is written.
TEST_F(NtxFreeListTest, DamageStopsTheInsertThatNeedsAPage) {
  // Byte 8 of the header names the first free page, and each free page names the next through its
  // first item, 0 ending the list. The last patch follows that chain to its end and ties it back
  // to the start.
  const std::vector<std::function<void(RawIndex&)>> damages = {
      [](RawIndex& f) { f.put32(8, f.root()); },                                    // the root on the list
      [](RawIndex& f) { f.put32(8, static_cast<std::uint32_t>(f.bytes.size())); },  // past the end
      [](RawIndex& f) {                                                             // a loop
        std::uint32_t page = f.u32(8);
        while (f.u32(f.item(page, 0)) != 0) page = f.u32(f.item(page, 0));
        f.put32(f.item(page, 0), f.u32(8));
      },
  };
  std::vector<std::string> keys;
  for (int i = 0; i < 1000; ++i) keys.push_back(std::to_string(1000 + i));
  for (std::size_t d = 0; d < damages.size(); ++d) {
    SCOPED_TRACE(d);
    {
      auto index = NtxIndex::create(dir.file("T.NTX"), {"NOM", 4, 0, false, false}, entries_of(keys));
      ASSERT_TRUE(index);
      // Taking out the first 800 of 1000 entries empties enough pages to fill the free list. The
      // enclosing block closes the index before its bytes are read.
      for (std::uint32_t r = 1; r <= 800; ++r) ASSERT_TRUE(index->remove({keys[r - 1], r}));
    }
    RawIndex file{read_bytes(dir.file("T.NTX"))};
    ASSERT_NE(file.u32(8), 0u) << "merges freed pages";
    damages[d](file);
    write_bytes(dir.file("T.NTX"), file.bytes);
    auto index = NtxIndex::open(dir.file("T.NTX"), file::Mode::kReadWrite);
    // The opening has to succeed: the free list is not examined until a page is wanted.
    ASSERT_TRUE(index);
    std::uint32_t r = 1;
    std::string before;
    // Puts the removed entries back until one insert reports an error. The copy is taken before
    // each insert, so after the loop it holds the file as it stood just before the failing one.
    for (; r <= 800 && errors.empty(); ++r) {
      before = read_bytes(dir.file("T.NTX"));
      index->insert({keys[r - 1], r});
    }
    // Also catches the case where all 800 inserts pass without the damage being noticed.
    EXPECT_EQ(take_errors(), std::vector<int>{platform::generic::kCorruption});
    EXPECT_TRUE(same_bytes(read_bytes(dir.file("T.NTX")), before));
  }
}

class NtxSharedPagesTest : public NtxTest {};

// Every interior page on the leftmost path points all its children at the
// same page: a walk would pass the same leaves thousands of times over.
TEST_F(NtxSharedPagesTest, EndTheWalk) {
  std::vector<std::string> keys;
  // Keys of 250 bytes leave room for only two a page, so 3000 of them make a tree many levels
  // deep, and the sharing multiplies at each level.
  for (int i = 0; i < 3000; ++i) keys.push_back(std::string(245, 'K') + std::to_string(10000 + i));
  ASSERT_TRUE(NtxIndex::create(dir.file("T.NTX"), {"NOM", 250, 0, false, false}, entries_of(keys)));
  RawIndex file{read_bytes(dir.file("T.NTX"))};
  // Goes down by first children until a leaf, whose child is 0. A page with n keys has n + 1
  // children, hence the inclusive bound.
  for (std::uint32_t page = file.root(); file.child(page, 0) != 0; page = file.child(page, 0))
    for (unsigned i = 1; i <= file.count(page); ++i) file.set_child(page, i, file.child(page, 0));
  write_bytes(dir.file("T.NTX"), file.bytes);
  auto index = NtxIndex::open(dir.file("T.NTX"), file::Mode::kRead);
  ASSERT_TRUE(index);
  long steps = 0;
  // The cap makes a walk that never ends fail the test instead of hanging it.
  for (bool on = index->first(); on && steps < 10000000; on = index->next()) ++steps;
  EXPECT_LT(steps, 10000000);
  // Stopping is not enough: without the error, the cut-off walk would look like a normal end of
  // the index.
  EXPECT_EQ(take_errors(), std::vector<int>{platform::generic::kCorruption});
}

}  // namespace

}  // namespace quillor::test
