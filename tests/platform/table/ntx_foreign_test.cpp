// Index files laid out as other programs may write them: read as they
// are, changed in their own conventions, and still accepted by the checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "ntx_fixture.h"
#include "platform/table/ntx.h"

namespace quillor::test {

namespace {

using table::NtxEntry;
using table::NtxIndex;

constexpr int kWidth = 20;  // 32 items a page

std::string pad(std::string key) {
  key.resize(kWidth, ' ');
  return key;
}

// Tree pages, parents before children.
std::vector<std::uint32_t> tree_pages(const RawIndex& f) {
  std::vector<std::uint32_t> pages{f.root()};
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (f.child(pages[i], 0) != 0)
      for (unsigned c = 0; c <= f.count(pages[i]); ++c) pages.push_back(f.child(pages[i], c));
  return pages;
}

// Every page's items moved to the slots in reverse order, as a writer that
// shifts offset entries instead of items leaves them.
void reverse_slots(RawIndex& f) {
  const unsigned max = f.u16(18);
  const unsigned item = f.u16(12);
  for (std::uint32_t page : tree_pages(f)) {
    const std::string before = f.bytes.substr(page, 1024);
    for (unsigned i = 0; i <= max; ++i) {
      const unsigned from = f.u16(page + 2 + 2 * i);
      const unsigned to = 2 + 2 * (max + 1) + (max - i) * item;
      f.bytes.replace(page + to, item, before.substr(from, item));
      f.put16(page + 2 + 2 * i, to);
    }
  }
}

// Addresses counted in pages (signature flag 0x0200).
void page_numbers(RawIndex& f) {
  const std::vector<std::uint32_t> pages = tree_pages(f);
  for (std::uint32_t page : pages)
    if (f.child(page, 0) != 0)
      for (unsigned c = 0; c <= f.count(page); ++c) f.set_child(page, c, f.child(page, c) / 1024);
  f.put32(4, f.root() / 1024);
  f.put16(0, 0x0206);
}

struct Layout {
  const char* name;
  std::function<void(RawIndex&)> apply;
  int checker_warnings = 0;
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class NtxForeignTest : public NtxTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(NtxForeignTest, IsReadAndChangedInItsOwnWay) {
  std::vector<std::string> records;
  for (int i = 0; i < 1500; ++i) records.push_back(pad(std::to_string((i * 7919) % 1500)));
  ASSERT_TRUE(NtxIndex::create(dir.file("T.NTX"), {"NOM", kWidth, 0, false, false}, entries_of(records)));
  RawIndex file{read_bytes(dir.file("T.NTX"))};
  GetParam().apply(file);
  write_bytes(dir.file("T.NTX"), file.bytes);

  std::multimap<std::string, std::uint32_t> model;
  for (std::size_t i = 0; i < records.size(); ++i) model.emplace(records[i], static_cast<std::uint32_t>(i + 1));
  auto order = [&] {
    std::vector<NtxEntry> out;
    for (const auto& [k, r] : model) out.push_back({k, r});
    return out;
  };
  auto index = NtxIndex::open(dir.file("T.NTX"), file::Mode::kReadWrite);
  ASSERT_TRUE(index);
  EXPECT_EQ(walk_forward(*index), order());
  ASSERT_TRUE(index->seek(pad("777")));
  EXPECT_EQ(index->current().key, pad("777"));

  // Enough changes to split and merge pages of both levels.
  for (std::uint32_t r = 1; r <= 600; ++r) {
    const std::string& old = records[r - 1];
    ASSERT_TRUE(index->remove({old, r}));
    model.erase(std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.second == r; }));
    records[r - 1] = pad('X' + std::to_string(r));
    ASSERT_TRUE(index->insert({records[r - 1], r}));
    model.emplace(records[r - 1], r);
  }
  EXPECT_EQ(walk_forward(*index), order());
  index.reset();

  const RawIndex changed{read_bytes(dir.file("T.NTX"))};
  EXPECT_EQ(changed.u16(0), file.u16(0)) << "the signature stays";
  index = NtxIndex::open(dir.file("T.NTX"), file::Mode::kRead);
  ASSERT_TRUE(index);
  EXPECT_EQ(walk_forward(*index), order());
  write_table(dir.file("T.DBF"), {"NOM", 'C', kWidth, 0}, records);
  expect_checked(GetParam().checker_warnings);
  EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, NtxForeignTest,
                         ::testing::Values(Layout{"SlotsInReverse", reverse_slots}, Layout{"PageNumbers", page_numbers},
                                           // The checker takes the low bit of 0x0003 for the FOR flag.
                                           Layout{"OlderSignature", [](RawIndex& f) { f.put16(0, 0x0003); }, 1}),
                         [](const ::testing::TestParamInfo<Layout>& instance) {
                           return std::string(instance.param.name);
                         });

}  // namespace

}  // namespace quillor::test
