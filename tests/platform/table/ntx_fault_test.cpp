// Index writes on a medium that fails: every failure reaches the handler
// with the file's name, none is reported as a success, and a failed change
// leaves the index as it was.
#include <gtest/gtest.h>

#include <functional>

#include "ntx_fixture.h"
#include "platform/base/file.h"
#include "platform/base/memory_backend.h"
#include "platform/table/ntx.h"

namespace quillor::test {

namespace {

using table::NtxEntry;
using table::NtxIndex;

constexpr const char* kPath = "/donnees/NOTES.NTX";
constexpr int kWidth = 250;  // two keys a page: every change reaches the root

std::string key(int i) {
  std::string k = "CLE" + std::to_string(100 + i);
  k.resize(kWidth, ' ');
  return k;
}

class NtxFaultTest : public NtxTest {
 protected:
  void SetUp() override {
    NtxTest::SetUp();
    mem.add_directory("/donnees");
  }

  // 26 keys on three full levels: an insert at the end splits up to a new
  // root. Gives the file's bytes.
  std::string build() {
    std::vector<std::string> keys;
    for (int i = 0; i < 26; ++i) keys.push_back(key(i));
    EXPECT_TRUE(NtxIndex::create(kPath, {"NOM", kWidth, 0, false, false}, entries_of(keys)));
    return mem.bytes(kPath);
  }

  // The index opened afresh on `bytes`, no error heard yet.
  std::unique_ptr<NtxIndex> reopen(const std::string& bytes, file::Mode mode = file::Mode::kReadWrite) {
    mem.add_file(kPath, bytes);
    file::reset();
    errors.clear();
    return NtxIndex::open(kPath, mode);
  }

  // The index as the engine reads it from the bytes in memory.
  std::vector<NtxEntry> entries_in(const std::string& bytes) {
    mem.add_file(kPath, bytes);
    auto index = NtxIndex::open(kPath, file::Mode::kRead);
    return index ? walk_forward(*index) : std::vector<NtxEntry>{};
  }

  file::MemoryBackend mem;
  file::UseBackend use{mem};
};

struct Change {
  const char* what;
  std::function<bool(NtxIndex&)> apply;
  long operations;  // at least, once the opening has read the file
};

// Each change is run again and again with its nth file operation failing,
// n = 1, 2, ... until it no longer meets the fault.
TEST_F(NtxFaultTest, AFailedChangeLeavesTheIndexAsItWas) {
  const std::string built = build();
  const std::vector<Change> changes = {
      // Four new pages, three changed, the header.
      {"insert splitting up to a new root",
       [](NtxIndex& i) {
         return i.insert({key(99), 27});
       },
       8},
      {"insert in the middle",
       [](NtxIndex& i) {
         return i.insert({key(12), 28});
       },
       2},
      // Back to three levels: pages merged and freed, the free list read.
      {"remove merging up to the root",
       [](NtxIndex& i) {
         return i.remove({key(99), 27});
       },
       6},
      {"rebuild",
       [](NtxIndex& i) {
         return i.rebuild(entries_of({key(1), key(2)}));
       },
       3},
  };
  std::string before = built;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const std::vector<NtxEntry> old = entries_in(before);
    ASSERT_FALSE(old.empty());
    long n = 1;
    for (;; ++n) {
      SCOPED_TRACE(n);
      auto index = reopen(before);
      ASSERT_TRUE(index);
      mem.fail_at(n, 29, kPath);
      const bool done = change.apply(*index);
      index.reset();
      mem.clear_faults();
      if (done) {
        EXPECT_TRUE(errors.empty());
        break;
      }
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].file_name, kPath);
      EXPECT_EQ(errors[0].os_code, 29);
      // A handle that failed to close is gone: that one cannot be retried.
      EXPECT_EQ(errors[0].can_retry, errors[0].generic_code != platform::generic::kClose);
      if (std::string_view(change.what) == "rebuild") continue;  // the file was emptied first
      EXPECT_EQ(entries_in(mem.bytes(kPath)), old);
    }
    EXPECT_GT(n, change.operations);
    before = mem.bytes(kPath);
  }
}

// A medium that goes bad at any point of a change and its flush: nothing
// can be put back, but a failure is never reported as a success.
TEST_F(NtxFaultTest, NoFailureIsReportedAsSuccess) {
  const std::string built = build();
  for (long n = 1;; ++n) {
    SCOPED_TRACE(n);
    auto index = reopen(built);
    ASSERT_TRUE(index);
    mem.fail_from(n, 29, kPath);
    const bool inserted = index->insert({key(99), 27});
    const std::size_t reported = errors.size();
    const bool flushed = index->flush();
    EXPECT_EQ(inserted, reported == 0);
    EXPECT_EQ(flushed, errors.size() == reported);
    for (const auto& e : errors) EXPECT_EQ(e.file_name, kPath);
    index.reset();
    mem.clear_faults();
    if (inserted && flushed) break;
  }
}

TEST_F(NtxFaultTest, AFullMediumKeepsTheOldIndex) {
  const std::vector<NtxEntry> old = entries_in(build());
  mem.set_free_space(1500);  // one page more, not the four a new root needs
  auto index = reopen(mem.bytes(kPath));
  ASSERT_TRUE(index);
  EXPECT_FALSE(index->insert({key(99), 27}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].generic_code, platform::generic::kWrite);
  EXPECT_EQ(errors[0].os_code, 29);
  index.reset();
  EXPECT_EQ(entries_in(mem.bytes(kPath)), old);
}

TEST_F(NtxFaultTest, ReadFaultsAreReported) {
  const std::string built = build();
  for (long n = 1; n < 20; ++n) {
    SCOPED_TRACE(n);
    auto index = reopen(built, file::Mode::kRead);
    ASSERT_TRUE(index);
    mem.fail_at(n, 30, kPath);
    const std::size_t walked = walk_forward(*index).size();
    index->seek(key(20));
    mem.clear_faults();
    if (errors.empty()) {
      EXPECT_EQ(walked, 26u);
      continue;
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].generic_code, platform::generic::kRead);
    EXPECT_EQ(errors[0].os_code, 30);
    EXPECT_EQ(errors[0].file_name, kPath);
  }
}

}  // namespace

}  // namespace quillor::test
