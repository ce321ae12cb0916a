// The faults of the files in memory: a failed operation changes nothing,
// faults are counted from where they are set (over one file when asked), a
// medium may stay bad, and a kill keeps exactly what reached the files.
#include "platform/base/memory_backend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/file.h"

using namespace quillor;

namespace {

class MemoryFiles : public ::testing::Test {
 protected:
  MemoryFiles() {
    mem.add_file(kTable, "0123456789");
    mem.add_file(kOther, "other");
  }

  static constexpr const char* kTable = "/data/TABLE.DBF";
  static constexpr const char* kOther = "/data/OTHER.DBF";
  file::MemoryBackend mem;
  file::UseBackend use{mem};
};

TEST_F(MemoryFiles, AFailedOperationReportsItsCodeAndChangesNothing) {
  struct Case {
    const char* what;
    int code;
    // Runs the operation that fails; true when the layer reported the
    // failure with `code`.
    std::function<bool(file::Handle table, int code)> fail;
  };
  const std::vector<Case> cases = {
      {"read", 30,
       [](file::Handle h, int code) {
         char b[4];
         return file::read(h, b, 4) == -1 && file::error(h) == code;
       }},
      {"write", 29, [](file::Handle h, int code) { return file::write(h, "ABCD", 4) == -1 && file::error(h) == code; }},
      {"size", 21, [](file::Handle h, int code) { return file::size(h) == -1 && file::error(h) == code; }},
      {"sync", 29, [](file::Handle h, int code) { return !file::sync(h) && file::error(h) == code; }},
      {"create", 5,
       [](file::Handle, int code) { return file::create(kOther) == file::kNoHandle && file::last_error() == code; }},
      {"erase", 32, [](file::Handle, int code) { return !file::erase(kOther) && file::last_error() == code; }},
      {"rename", 5,
       [](file::Handle, int code) {
         return !file::rename(kOther, "/data/NEW.DBF") && file::last_error() == code && !file::exists("/data/NEW.DBF");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    file::reset();
    file::Handle h = file::open(kTable, file::Mode::kReadWrite);
    ASSERT_NE(h, file::kNoHandle);
    mem.fail_at(1, c.code);
    EXPECT_TRUE(c.fail(h, c.code));
    EXPECT_EQ(file::tell(h), 0) << "the position did not move";
    EXPECT_EQ(mem.bytes(kTable), "0123456789");
    EXPECT_TRUE(mem.has_file(kOther));
    EXPECT_EQ(mem.bytes(kOther), "other");
    char b[4];
    EXPECT_EQ(file::read(h, b, 4), 4) << "the fault was for that operation alone";
  }
}

TEST_F(MemoryFiles, AFailedCloseStillClosesTheFile) {
  file::Handle h = file::open(kTable, file::Mode::kExclusive);
  mem.fail_at(1, 29);
  EXPECT_FALSE(file::close(h));
  EXPECT_EQ(file::last_error(), 29);
  EXPECT_EQ(mem.open_files(), 0);
  EXPECT_NE(file::open(kTable, file::Mode::kExclusive), file::kNoHandle) << "its lock went with it";
}

TEST_F(MemoryFiles, FaultsCountFromWhereTheyAreSetAndOverTheFileNamed) {
  file::Handle table = file::open(kTable, file::Mode::kRead);
  file::Handle other = file::open(kOther, file::Mode::kRead);
  char b[2];
  mem.fail_at(2, 30, kTable);
  EXPECT_EQ(file::size(other), 5) << "another file's operations do not count";
  EXPECT_EQ(file::size(table), 10) << "the first on the table";
  EXPECT_EQ(file::read(table, b, 2), -1) << "the second fails";
  EXPECT_EQ(file::error(table), 30);
  EXPECT_EQ(file::error(other), 0);
  EXPECT_EQ(file::read(table, b, 2), 2);

  const long before = mem.operations();
  mem.fail_from(2, 30);
  EXPECT_EQ(file::size(other), 5);
  EXPECT_EQ(file::size(other), -1);
  EXPECT_EQ(file::size(table), -1) << "a medium gone bad stays bad";
  EXPECT_EQ(file::open(kOther, file::Mode::kRead), file::kNoHandle);
  EXPECT_EQ(mem.operations() - before, 4);
  mem.clear_faults();
  EXPECT_EQ(file::size(table), 10);
}

TEST_F(MemoryFiles, AFullMediumTakesWhatFitsAndReportsAWriteFault) {
  mem.set_free_space(4);
  file::Handle h = file::open(kTable, file::Mode::kReadWrite);
  file::seek(h, 8, file::Whence::kStart);
  EXPECT_EQ(file::write(h, "ABCDEFGH", 8), -1);
  EXPECT_EQ(file::error(h), 29);
  EXPECT_EQ(mem.bytes(kTable), "01234567ABCDEF") << "overwriting takes no room; growing takes the 4 bytes left";
  EXPECT_EQ(file::tell(h), 14) << "the position follows what was written";
  EXPECT_EQ(file::free_space("/data"), 0);
}

TEST_F(MemoryFiles, AnErasedFileStaysReadableWhileOpen) {
  file::Handle h = file::open(kTable, file::Mode::kRead);
  ASSERT_TRUE(file::erase(kTable));
  EXPECT_FALSE(file::exists(kTable));
  char b[10];
  EXPECT_EQ(file::read(h, b, 10), 10);
  EXPECT_EQ(std::string(b, 10), "0123456789");
}

// A writer that appends five records, each followed by a sync, killed at
// every operation it makes in turn: the next process finds exactly the
// records whose writes came before the kill, and nothing after it reached
// the file (the program ran on, every operation failing).
TEST_F(MemoryFiles, AKillKeepsWhatReachedTheFilesAndNothingAfter) {
  auto writer = [] {
    file::Handle h = file::open(kTable, file::Mode::kExclusive);
    file::seek(h, 0, file::Whence::kEnd);
    for (char record = 'A'; record <= 'E'; ++record) {
      file::write(h, std::string(3, record).c_str(), 3);
      file::sync(h);
    }
    file::close(h);
  };
  const long before = mem.operations();
  writer();
  const long operations = mem.operations() - before;
  ASSERT_EQ(mem.bytes(kTable), "0123456789AAABBBCCCDDDEEE");

  for (long kill = 1; kill <= operations; ++kill) {
    SCOPED_TRACE("killed at operation " + std::to_string(kill));
    mem.add_file(kTable, "0123456789");
    mem.kill_at(kill);
    writer();
    EXPECT_TRUE(mem.killed());
    file::reset();
    mem.restart();
    // Operations: open, size (the seek to the end), then a write and a sync
    // per record: the records written are those whose write came before.
    const long records = std::max(0L, (kill - 2) / 2);
    std::string expected = "0123456789";
    for (char record = 'A'; record < 'A' + records; ++record) expected += std::string(3, record);
    EXPECT_EQ(mem.bytes(kTable), expected);
    file::Handle again = file::open(kTable, file::Mode::kExclusive);
    EXPECT_NE(again, file::kNoHandle) << "the killed process held no lock";
    file::close(again);
  }
}

}  // namespace
