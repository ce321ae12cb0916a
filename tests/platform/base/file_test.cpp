/*
 * Checks the file layer: opening, buffered reading, seeking, writing, links, listings, locks and
 * the DOS error codes that operations record. Tests declared with TEST_P run once over the
 * system's files and once over a backend in memory; those with TEST_F use the real system, and the
 * plain ones check the error table and the wildcard matcher. The fixture installs the backend
 * before the test body and prepares files without using the layer's handles, so the layer's
 * answers are compared with content it did not write itself.
 */
#include "platform/base/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/file_backend.h"
#include "platform/base/memory_backend.h"
#include "support/as_user.h"
#include "support/reset_all.h"
#include "support/temp_dir.h"

using namespace quillor;
namespace fs = std::filesystem;

namespace {

// The layer over the system's files, or over files in memory: the tests of
// both kinds hold for each, so that tests written on the memory backend
// say what the program does on real files.
class FileLayer : public ::testing::Test {
 protected:
  // In memory the tests work under /mem instead of the temporary folder. The backend is chosen
  // before the reset, so that the reset acts on the one in use; a null pointer selects the
  // system's files.
  explicit FileLayer(bool in_memory) : in_memory_(in_memory) {
    if (in_memory_) {
      dir_ = "/mem";
      mem_.add_directory(dir_);
      mem_.set_current_dir(dir_);
    }
    file::set_backend(in_memory_ ? &mem_ : nullptr);
    test::reset_all();
  }
  ~FileLayer() override {
    // Reset first, while the backend behind the open handles is still installed; then detach it,
    // because mem_ is destroyed right after this body and the layer must not keep a pointer to it.
    test::reset_all();
    file::set_backend(nullptr);
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Makes a file without going through the layer's handles and returns its full path. The fixed
  // default time lets tests compare mtime exactly.
  std::string make(const std::string& name, const std::string& bytes, std::int64_t mtime = 1700000000) {
    if (in_memory_) {
      mem_.add_file(path(name), bytes, mtime);
    } else {
      test::write_bytes(path(name), bytes);
      const timespec times[2] = {{static_cast<time_t>(mtime), 0}, {static_cast<time_t>(mtime), 0}};
      ::utimensat(AT_FDCWD, path(name).c_str(), times, 0);
    }
    return path(name);
  }

  // A FIFO (a special file in memory) at `name`.
  std::string make_special(const std::string& name) {
    if (in_memory_) {
      mem_.add_special(path(name));
    } else {
      EXPECT_EQ(::mkfifo(path(name).c_str(), 0600), 0);
    }
    return path(name);
  }

  // A symbolic link at `name` holding `target` (as written: relative to
  // the link's directory unless it begins with "/").
  std::string make_link(const std::string& name, const std::string& target) {
    if (in_memory_) {
      mem_.add_link(path(name), target);
    } else {
      EXPECT_EQ(::symlink(target.c_str(), path(name).c_str()), 0);
    }
    return path(name);
  }

  // Whether `name` is a link itself (not followed).
  bool is_link(const std::string& name) const {
    if (in_memory_) return !mem_.link_at(path(name)).empty();
    // lstat looks at the link itself, where stat would follow it and report the target.
    struct stat st {};
    return ::lstat(path(name).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  }

  void make_dir(const std::string& name) {
    if (in_memory_) {
      mem_.add_directory(path(name));
    } else {
      fs::create_directory(path(name));
    }
  }

  // Takes a full path, unlike make and is_link, which take a name in the test folder. It reads
  // past the layer's handles, so bytes still held back in a buffer there would be missing and the
  // comparison would fail.
  std::string slurp(const std::string& p) const { return in_memory_ ? mem_.bytes(p) : test::read_bytes(p); }

  // Bytes whose value tells their offset apart within any 251-byte window.
  static std::string pattern(std::size_t n) {
    // 251 does not divide the 16384-byte block: 16384 % 251 is 69, so data taken from the
    // neighbouring block differs from the expected bytes instead of matching by chance.
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i % 251);
    return s;
  }

  bool in_memory_;
  file::MemoryBackend mem_;
  test::TempDir tmp_;
  // Must be declared after tmp_, whose path it starts with; members are built in order of
  // declaration.
  std::string dir_ = tmp_.path();
};

// The system's files only.
class FileTest : public FileLayer {
 protected:
  FileTest() : FileLayer(false) {}
};

// Both backends.
class AnyBackend : public FileLayer, public ::testing::WithParamInterface<bool> {
 protected:
  // GetParam is static, so it can be called before the WithParamInterface base is built.
  AnyBackend() : FileLayer(GetParam()) {}
};

// Each AnyBackend test runs under two names, one ending in /System (false) and one in /Memory
// (true).
INSTANTIATE_TEST_SUITE_P(Files, AnyBackend, ::testing::Values(false, true),
                         [](const auto& instance) { return instance.param ? "Memory" : "System"; });

TEST(FileErrors, ErrnoTableGivesTheDosCodes) {
  struct Case {
    int errno_value;
    // Some codes depend on the direction: EIO is 30 on a read and 29 on a write, while EROFS gives
    // 19 for both.
    bool writing;
    int dos;
  };
  const Case cases[] = {
      {0, false, 0},          {ENOENT, false, 2},     {ENOTDIR, false, 3},      {EMFILE, false, 4},
      {ENFILE, false, 4},     {EACCES, false, 5},     {EPERM, true, 5},         {EBADF, false, 6},
      {ENOMEM, false, 8},     {EROFS, true, 19},      {EROFS, false, 19},       {EIO, false, 30},
      {EIO, true, 29},        {ENOSPC, true, 29},     {EDQUOT, true, 29},       {EFBIG, true, 29},
      {EBUSY, false, 32},     {ETXTBSY, true, 32},    {EWOULDBLOCK, false, 33}, {EAGAIN, false, 33},
      {EDEADLK, false, 33},   {ENOLCK, false, 36},    {EEXIST, true, 80},       {EXDEV, true, 17},
      {ESPIPE, false, 25},    {EINVAL, false, 87},    {EOVERFLOW, false, 87},   {ENXIO, true, 21},
      {ENOMEDIUM, false, 21}, {ESTALE, false, 6},     {EFAULT, false, 9},       {ENOSYS, false, 1},
      {EOPNOTSUPP, true, 1},  {ETIMEDOUT, false, 59}, {EHOSTDOWN, false, 59},   {ECONNRESET, true, 59},
      {ECHILD, false, 31},    {EDOM, true, 31},  // none nearer: a general failure
  };
  for (const Case& c : cases)
    EXPECT_EQ(file::dos_error(c.errno_value, c.writing), c.dos)
        << "errno " << c.errno_value << (c.writing ? " on write" : " on read");
}

TEST_P(AnyBackend, FailedOperationsRecordTheirDosCode) {
  make("plain.txt", "abc");
  make_dir("sub");

  EXPECT_EQ(file::open(path("missing.ng"), file::Mode::kRead), file::kNoHandle);
  EXPECT_EQ(file::last_error(), 2);
  // The system reports ENOENT for a missing file and for a missing directory alike, so the layer
  // has to tell them apart to give 2 for the one and 3 for the other.
  EXPECT_EQ(file::open(path("nodir/missing.ng"), file::Mode::kRead), file::kNoHandle);
  EXPECT_EQ(file::last_error(), 3) << "a missing directory is a missing path";
  EXPECT_EQ(file::open(path("plain.txt/x"), file::Mode::kRead), file::kNoHandle);
  EXPECT_EQ(file::last_error(), 3) << "a file used as a directory";
  EXPECT_EQ(file::create(path("nodir/new.txt")), file::kNoHandle);
  EXPECT_EQ(file::last_error(), 3);
  // POSIX lets a directory be opened for reading, so the refusal has to come from a look at what
  // the name leads to.
  EXPECT_EQ(file::open(path("sub"), file::Mode::kRead), file::kNoHandle);
  EXPECT_EQ(file::last_error(), 5) << "a directory is not a file";

  char byte;
  EXPECT_EQ(file::read(42, &byte, 1), -1);
  EXPECT_EQ(file::last_error(), 6);
  EXPECT_FALSE(file::close(-1));
  EXPECT_EQ(file::last_error(), 6);

  const file::Handle h = file::open(path("plain.txt"), file::Mode::kRead);
  ASSERT_NE(h, file::kNoHandle);
  EXPECT_EQ(file::last_error(), 0);
  // On POSIX a write to a read-only descriptor fails with EBADF, which the table would turn into
  // 6. The layer answers 5, since the handle is valid and only the access is refused.
  EXPECT_EQ(file::write(h, "x", 1), -1);
  EXPECT_EQ(file::last_error(), 5) << "writing through a read-only handle";
  EXPECT_EQ(file::read(h, &byte, 1), 1);
  EXPECT_EQ(file::last_error(), 0) << "a success clears the code";
  EXPECT_TRUE(file::close(h));
  EXPECT_FALSE(file::close(h));
  EXPECT_EQ(file::last_error(), 6) << "closing twice";

  EXPECT_FALSE(file::erase(path("missing.ng")));
  EXPECT_EQ(file::last_error(), 2);
}

// Root reads any file: the test runs as "nobody", its folder open to all so
// that only the file's own permissions refuse.
TEST_F(FileTest, PermissionDeniedIsAccessDenied) {
  make("locked.txt", "abc");
  make("open.txt", "abc");
  ::chmod(path("locked.txt").c_str(), 0);
  ::chmod(path("open.txt").c_str(), 0644);
  ::chmod(dir_.c_str(), 0755);
  // The results are kept in variables and checked after the block, once the test is back under its
  // own user and can restore the folder.
  file::Handle locked = file::kNoHandle;
  file::Handle readable = file::kNoHandle;
  int code = 0;
  {
    test::AsAnotherUser user;
    ASSERT_TRUE(user.ok());
    // The control case: if the folder refused this user, the locked file would give 5 for the
    // wrong reason.
    readable = file::open(path("open.txt"), file::Mode::kRead);
    locked = file::open(path("locked.txt"), file::Mode::kRead);
    code = file::last_error();
  }
  ::chmod(dir_.c_str(), 0700);
  EXPECT_NE(readable, file::kNoHandle) << "the folder itself lets the other user in";
  EXPECT_EQ(locked, file::kNoHandle);
  EXPECT_EQ(code, 5);
}

TEST_F(FileTest, TooManyOpenFilesIsCode4) {
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  make("a.txt", "a");
  rlimit low = saved;
  // Only the soft limit is lowered, so that it can be raised again afterwards; 100 attempts are
  // then enough to pass 64.
  low.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  int code = 0;
  // The handles are left open to use up the descriptors, and the loop ends at the first error
  // code. The reset below closes them all.
  for (int i = 0; i < 100 && code == 0; ++i)
    if (file::open(path("a.txt"), file::Mode::kRead) == file::kNoHandle) code = file::last_error();
  file::reset();
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(code, 4);
}

TEST_P(AnyBackend, ExclusiveOpenIsRefusedWhileAnotherHoldsIt) {
  make("POSTIT.DBF", "table");
  const file::Handle first = file::open(path("POSTIT.DBF"), file::Mode::kExclusive);
  ASSERT_NE(first, file::kNoHandle);
  // Both openings come from one process, where fcntl record locks would not clash. The lock has to
  // belong to the opening, and the refusal is 33.
  EXPECT_EQ(file::open(path("POSTIT.DBF"), file::Mode::kExclusive), file::kNoHandle);
  EXPECT_EQ(file::last_error(), 33);
  EXPECT_NE(file::open(path("POSTIT.DBF"), file::Mode::kRead), file::kNoHandle) << "reading takes no lock";

  // The same file under another name is the same file.
  make_link("link.dbf", path("POSTIT.DBF"));
  EXPECT_EQ(file::open(path("link.dbf"), file::Mode::kExclusive), file::kNoHandle);
  EXPECT_EQ(file::last_error(), 33);

  ASSERT_TRUE(file::close(first));
  const file::Handle again = file::open(path("POSTIT.DBF"), file::Mode::kExclusive);
  EXPECT_NE(again, file::kNoHandle) << "the lock goes with the handle";
  EXPECT_EQ(file::last_error(), 0);
}

TEST_P(AnyBackend, ReadsDeliverWhatTheFileHolds) {
  const std::string bytes = pattern(1000);
  const file::Handle h = file::open(make("f.bin", bytes), file::Mode::kRead);
  ASSERT_NE(h, file::kNoHandle);
  EXPECT_EQ(file::size(h), 1000);

  std::vector<char> got(2000);
  EXPECT_EQ(file::read(h, got.data(), 10), 10);
  EXPECT_EQ(std::string(got.data(), 10), bytes.substr(0, 10));
  // Leaves five bytes before the end of 1000, so the request for ten is cut to five, and the next
  // one to zero, with no error in either case.
  EXPECT_EQ(file::seek(h, 995, file::Whence::kStart), 995);
  EXPECT_EQ(file::read(h, got.data(), 10), 5) << "a short read at the end";
  EXPECT_EQ(file::last_error(), 0) << "a short read is not an error";
  EXPECT_EQ(std::string(got.data(), 5), bytes.substr(995));
  EXPECT_EQ(file::read(h, got.data(), 10), 0);
  EXPECT_EQ(file::last_error(), 0);
  EXPECT_EQ(file::seek(h, 5000, file::Whence::kStart), 5000) << "past the end is allowed";
  EXPECT_EQ(file::read(h, got.data(), 10), 0);
  // A negative count is an invalid argument, the same 87 that EINVAL maps to.
  EXPECT_EQ(file::read(h, got.data(), -1), -1);
  EXPECT_EQ(file::last_error(), 87);
}

TEST_P(AnyBackend, SeeksFromEachOrigin) {
  const file::Handle h = file::open(make("f.bin", pattern(500)), file::Mode::kRead);
  ASSERT_NE(h, file::kNoHandle);
  EXPECT_EQ(file::seek(h, 100, file::Whence::kStart), 100);
  EXPECT_EQ(file::seek(h, -30, file::Whence::kCurrent), 70);
  EXPECT_EQ(file::tell(h), 70);
  EXPECT_EQ(file::seek(h, -2, file::Whence::kEnd), 498);
  unsigned char b[2];
  EXPECT_EQ(file::read(h, b, 2), 2);
  // Offset 498 holds 498 % 251 = 247. The two bytes read bring the position to 500, so stepping
  // back 600 would land at -100 and fails.
  EXPECT_EQ(b[0], 498 % 251);
  EXPECT_EQ(file::seek(h, -600, file::Whence::kCurrent), -1);
  EXPECT_EQ(file::last_error(), 25);
  EXPECT_EQ(file::tell(h), 500) << "a failed seek leaves the position";
}

// The guide readers read a few bytes at a time and step back now and then;
// this is their pattern over a file spanning several blocks.
TEST_P(AnyBackend, SmallReadsAndShortSeeksStayInTheBuffer) {
  const std::string bytes = pattern(200000);
  const file::Handle h = file::open(make("big.ng", bytes), file::Mode::kRead);
  ASSERT_NE(h, file::kNoHandle);
  const long before = file::os_reads();
  std::string seen;
  char chunk[40];
  long pos = 0;
  for (int step = 0; pos < 199000; ++step) {
    // Runs through the lengths 2 to 40, which is why chunk holds 40 bytes. Stopping at 199000
    // leaves more than 1000 bytes ahead, so each read must come back whole.
    const long want = 2 + step % 39;
    ASSERT_EQ(file::read(h, chunk, want), want) << "at " << pos;
    ASSERT_EQ(std::string(chunk, static_cast<std::size_t>(want)),
              bytes.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(want)))
        << "at " << pos;
    pos += want;
    // pos takes the position the seek reports, so a wrong return value shows up in the next
    // comparison.
    if (step % 3 == 0) pos = file::seek(h, -2, file::Whence::kCurrent);
    if (step % 7 == 0) pos = file::seek(h, 1, file::Whence::kCurrent);
  }
  const long calls = file::os_reads() - before;
  // 200000 / 16384 is 12 in whole numbers and the last block is partial, so the limit of 14 leaves
  // one call to spare over the 13 needed.
  EXPECT_LE(calls, 200000 / 16384 + 2) << "one system read per block";
  EXPECT_GT(calls, 0);
}

TEST_P(AnyBackend, SteppingBackAcrossABlockEdgeCostsNoRead) {
  const std::string bytes = pattern(40000);
  const file::Handle h = file::open(make("big.ng", bytes), file::Mode::kRead);
  std::string first(16382, '\0');
  char b[4];
  ASSERT_EQ(file::read(h, first.data(), 16382), 16382);  // fills the first block
  ASSERT_EQ(file::read(h, b, 4), 4);                     // crosses into the next one
  // Counted once both blocks are in: the reads so far end at 16386, two bytes past the 16384 edge.
  // Going back to 16382 and then to 16286 needs bytes from before the edge, so the buffer must
  // still hold the end of the earlier block.
  const long calls = file::os_reads();
  file::seek(h, -4, file::Whence::kCurrent);
  ASSERT_EQ(file::read(h, b, 4), 4);
  EXPECT_EQ(std::string(b, 4), bytes.substr(16382, 4));
  file::seek(h, -100, file::Whence::kCurrent);
  ASSERT_EQ(file::read(h, b, 4), 4);
  EXPECT_EQ(std::string(b, 4), bytes.substr(16286, 4));
  EXPECT_EQ(file::os_reads(), calls);
}

TEST_P(AnyBackend, LargeReadsAreDeliveredWhole) {
  const std::string bytes = pattern(100000);
  const file::Handle h = file::open(make("big.ng", bytes), file::Mode::kRead);
  std::string got(100000, '\0');
  ASSERT_EQ(file::read(h, got.data(), 3), 3);
  // The first read has already filled a buffer. This one must take what is left there, go on to
  // the system for the rest without a gap or a repeat, and return the whole count in one call.
  ASSERT_EQ(file::read(h, got.data() + 3, 99997), 99997);
  EXPECT_EQ(got, bytes);
  EXPECT_EQ(file::tell(h), 100000);
}

TEST_P(AnyBackend, WritesAreSeenByLaterReadsOfTheSameHandle) {
  const std::string original = pattern(5000);
  const std::string p = make("guide.ng", original);
  const file::Handle h = file::open(p, file::Mode::kReadWrite);
  ASSERT_NE(h, file::kNoHandle);
  char b[40];
  ASSERT_EQ(file::read(h, b, 40), 40);  // the block is now buffered
  file::seek(h, 8, file::Whence::kStart);
  // Goes over bytes 8 to 12 of the block already buffered. If the write did not update or drop
  // that buffer, the read from 6 would return the old bytes in place of TITLE.
  ASSERT_EQ(file::write(h, "TITLE", 5), 5);
  EXPECT_EQ(file::tell(h), 13);
  file::seek(h, 6, file::Whence::kStart);
  ASSERT_EQ(file::read(h, b, 9), 9);
  EXPECT_EQ(std::string(b, 9), original.substr(6, 2) + "TITLE" + original.substr(13, 2));

  // Writing past the end, then reading it back.
  file::seek(h, 0, file::Whence::kEnd);
  ASSERT_EQ(file::write(h, "END", 3), 3);
  // The file now has 5003 bytes, so this lands on 4998: two old bytes and END make the five that
  // come back.
  file::seek(h, -5, file::Whence::kEnd);
  ASSERT_EQ(file::read(h, b, 10), 5);
  EXPECT_EQ(std::string(b, 5), original.substr(4998) + "END");
  ASSERT_TRUE(file::close(h));

  std::string expected = original + "END";
  expected.replace(8, 5, "TITLE");
  EXPECT_EQ(slurp(p), expected);
}

TEST_P(AnyBackend, CreateTruncatesAndWritesThrough) {
  const std::string p = make("out.txt", "old content");
  const file::Handle h = file::create(p);
  ASSERT_NE(h, file::kNoHandle);
  EXPECT_EQ(file::size(h), 0);
  ASSERT_EQ(file::write(h, "abc\r\n", 5), 5);
  EXPECT_EQ(file::size(h), 5);
  file::close(h);
  EXPECT_EQ(slurp(p), "abc\r\n");
}

TEST_P(AnyBackend, CreateNewReplacesAStaleFileByAFreshOne) {
  const std::string p = make("TEMPIT.DBF", "stale work");
  const file::Handle h = file::create_new(p);
  ASSERT_NE(h, file::kNoHandle);
  EXPECT_EQ(file::size(h), 0);
  ASSERT_EQ(file::write(h, "new", 3), 3);
  file::close(h);
  EXPECT_EQ(slurp(p), "new");
  EXPECT_EQ(file::create_new(path("absent/TEMPIT.DBF")), file::kNoHandle);
  EXPECT_EQ(file::last_error(), 3);
}

// A link planted under a work file's name is taken away, its target never
// written: the program often runs as root in folders others can write.
TEST_P(AnyBackend, CreateNewNeverWritesThroughAPlantedLink) {
  const std::string target = make("victim.txt", "precious");
  const std::string planted = make_link("TEMPIT.DBF", target);
  // Leads to a file that does not exist; an ordinary create would follow the link and make that
  // file.
  const std::string dangling = make_link("ERREUR.LOG", path("created-elsewhere"));

  for (const std::string& name : {planted, dangling}) {
    const file::Handle h = file::create_new(name);
    ASSERT_NE(h, file::kNoHandle) << name;
    ASSERT_EQ(file::write(h, "work", 4), 4);
    file::close(h);
    EXPECT_FALSE(is_link(name.substr(dir_.size() + 1))) << name << " is a file of its own now";
    EXPECT_EQ(slurp(name), "work");
  }
  EXPECT_EQ(slurp(target), "precious");
  EXPECT_FALSE(file::exists(path("created-elsewhere")));
}

// What every other operation does with a link: openings, stat, listings and
// same_file follow it; erase, rename and replace take the link itself.
TEST_P(AnyBackend, LinksAreFollowedByOpeningsAndTakenAsNamesByErasures) {
  make_dir("notes");
  make_dir("index");
  const std::string target = make("notes/POSTIT.DBF", "table");
  make("index/HELPIND.NTX", "index");
  const std::string absolute = make_link("POSTIT.DBF", target);
  const std::string relative = make_link("HELPIND.NTX", "index/HELPIND.NTX");
  make_link("DANGLING.TXT", path("nowhere"));

  char b[8] = {};
  const file::Handle h = file::open(absolute, file::Mode::kReadWrite);
  ASSERT_NE(h, file::kNoHandle);
  ASSERT_EQ(file::read(h, b, 5), 5);
  EXPECT_EQ(std::string(b, 5), "table");
  EXPECT_TRUE(file::same_file(h, target));
  EXPECT_TRUE(file::same_file(h, absolute));
  file::close(h);
  file::DirEntry entry;
  EXPECT_TRUE(file::describe(relative, entry));
  // Five is the length of the target's text; the link itself would measure 17, the length of the
  // path it holds.
  EXPECT_EQ(entry.size, 5);
  EXPECT_TRUE(file::exists(absolute));
  EXPECT_FALSE(file::exists(path("DANGLING.TXT")));
  std::vector<std::string> names;
  for (const file::DirEntry& e : file::list(dir_, "*.*")) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"HELPIND.NTX", "POSTIT.DBF"})) << "a dangling link is no file";

  EXPECT_EQ(file::resolved(absolute), target);
  EXPECT_EQ(file::resolved(relative), path("index/HELPIND.NTX"));
  EXPECT_EQ(file::resolved(target), target);
  EXPECT_EQ(file::resolved(path("absent")), path("absent"));
  make_link("LOOP.A", "LOOP.B");
  make_link("LOOP.B", "LOOP.A");
  // The search must end and not go round for ever; with no final target to reach, the name comes
  // back as given.
  EXPECT_EQ(file::resolved(path("LOOP.A")), path("LOOP.A")) << "links that go round";

  // The user's own file only: never through a link.
  file::FileCheck check;
  EXPECT_EQ(file::open_own(absolute, file::Mode::kReadWrite, check), file::kNoHandle);
  EXPECT_EQ(file::last_error(), 5);
  EXPECT_TRUE(check.link);
  EXPECT_EQ(file::open_own(path("DANGLING.TXT"), file::Mode::kReadWrite, check), file::kNoHandle);
  EXPECT_TRUE(check.link);
  // The same check object serves again, so the link flag from the refused openings must be cleared
  // by this call.
  const file::Handle own = file::open_own(target, file::Mode::kReadWrite, check);
  EXPECT_NE(own, file::kNoHandle);
  EXPECT_FALSE(check.link || check.foreign || check.not_a_file);
  file::close(own);

  // A link renamed is still the link; a file put in its place by replace
  // takes the name, never the link's target.
  ASSERT_TRUE(file::rename(relative, path("MOVED.NTX")));
  EXPECT_TRUE(is_link("MOVED.NTX"));
  EXPECT_EQ(slurp(path("index/HELPIND.NTX")), "index");
  make("new.dbf", "nouveau");
  ASSERT_TRUE(file::replace(path("new.dbf"), absolute));
  EXPECT_FALSE(is_link("POSTIT.DBF"));
  EXPECT_EQ(slurp(absolute), "nouveau");
  EXPECT_EQ(slurp(target), "table");
  ASSERT_TRUE(file::erase(path("MOVED.NTX")));
  EXPECT_EQ(slurp(path("index/HELPIND.NTX")), "index") << "erasing a link leaves its target";
}

TEST_P(AnyBackend, ANameIsFoundOnDiskWhateverItsCase) {
  make("POSTIT.dbf", "table");
  // Two names that differ only in case must be able to stand side by side, so the system run needs
  // a case-sensitive file system.
  make("HELP.DBF", "upper");
  make("help.dbf", "lower");
  make_dir("dir.dbf");
  EXPECT_EQ(file::on_disk(path("POSTIT.DBF")), path("POSTIT.dbf"));
  EXPECT_EQ(file::on_disk(path("postit.dbf")), path("POSTIT.dbf"));
  EXPECT_EQ(file::on_disk(path("POSTIT.dbf")), path("POSTIT.dbf"));
  EXPECT_EQ(file::on_disk(path("HELP.DBF")), path("HELP.DBF")) << "the name as given first";
  EXPECT_EQ(file::on_disk(path("help.dbf")), path("help.dbf"));
  EXPECT_EQ(file::on_disk(path("POSTIT.DBT")), path("POSTIT.DBT")) << "none: the name as given";
  EXPECT_EQ(file::on_disk(path("DIR.DBF")), path("DIR.DBF")) << "a directory is no file";
  EXPECT_EQ(file::on_disk(path("POSTIT.*")), path("POSTIT.*")) << "no wildcard matching";
  EXPECT_EQ(file::on_disk(path("absent/POSTIT.DBF")), path("absent/POSTIT.DBF"));
  // Finding nothing is a normal answer here: even the search in an absent folder leaves no error
  // code.
  EXPECT_EQ(file::last_error(), 0);
}

TEST_P(AnyBackend, EraseRenameAndExistence) {
  make("TEMPIT.DBF", "sorted");
  make("POSTIT.DBF", "unsorted");
  EXPECT_TRUE(file::exists(path("POSTIT.DBF")));
  EXPECT_FALSE(file::exists(path("NOPE.DBF")));
  EXPECT_EQ(file::last_error(), 0) << "absence is an answer, not a failure";

  // POSIX rename would replace the target silently, so the layer has to refuse it. A caller that
  // wants the new file in place erases the old one first, as below, or uses replace.
  EXPECT_FALSE(file::rename(path("TEMPIT.DBF"), path("POSTIT.DBF")));
  EXPECT_EQ(file::last_error(), 80) << "an existing target is never overwritten";
  EXPECT_EQ(slurp(path("POSTIT.DBF")), "unsorted");

  EXPECT_TRUE(file::erase(path("POSTIT.DBF")));
  EXPECT_TRUE(file::rename(path("TEMPIT.DBF"), path("POSTIT.DBF")));
  EXPECT_EQ(file::last_error(), 0);
  EXPECT_EQ(slurp(path("POSTIT.DBF")), "sorted");
  EXPECT_FALSE(file::exists(path("TEMPIT.DBF")));

  EXPECT_FALSE(file::rename(path("TEMPIT.DBF"), path("X.DBF")));
  EXPECT_EQ(file::last_error(), 2);
}

// A reader asks after a run of its own calls whether they read cleanly,
// whatever other files did meanwhile.
TEST_P(AnyBackend, EachHandleKeepsTheErrorOfItsLastOperation) {
  const file::Handle guide = file::open(make("g.ng", "abc"), file::Mode::kRead);
  const file::Handle out = file::create(path("out.txt"));
  ASSERT_NE(guide, file::kNoHandle);
  ASSERT_NE(out, file::kNoHandle);
  EXPECT_EQ(file::write(guide, "x", 1), -1);
  EXPECT_EQ(file::error(guide), 5);
  EXPECT_EQ(file::write(out, "line", 4), 4);
  // A success that takes no handle clears last_error but leaves the code kept for guide.
  EXPECT_TRUE(file::exists(path("g.ng")));
  EXPECT_EQ(file::last_error(), 0) << "the last operation of all succeeded";
  EXPECT_EQ(file::error(guide), 5) << "kept until the next operation on its handle";
  EXPECT_EQ(file::error(out), 0);

  EXPECT_EQ(file::seek(guide, -1, file::Whence::kStart), -1);
  EXPECT_EQ(file::error(guide), 25);
  // The refused seek did not move the position, and this successful tell replaces the 25 with 0.
  EXPECT_EQ(file::tell(guide), 0);
  EXPECT_EQ(file::error(guide), 0) << "a success clears it";

  EXPECT_EQ(file::error(file::kNoHandle), 6);
  EXPECT_TRUE(file::close(out));
  EXPECT_EQ(file::error(out), 6) << "a closed handle is none";
}

TEST_P(AnyBackend, SyncKeepsWhatWasWritten) {
  const file::Handle h = file::create(path("TABLE.DBF"));
  ASSERT_EQ(file::write(h, "record", 6), 6);
  EXPECT_TRUE(file::sync(h));
  EXPECT_EQ(file::error(h), 0);
  // Read before the close, so the bytes must have left the handle by the time sync returns.
  EXPECT_EQ(slurp(path("TABLE.DBF")), "record");
  ASSERT_TRUE(file::close(h));
  EXPECT_FALSE(file::sync(h));
  EXPECT_EQ(file::last_error(), 6);
}

TEST(FileMatch, DosWildcardsWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  // A pattern ending in .* also takes names without a dot, as DOS does: HELP.* matches HELP. *.NG
  // needs the dot and so refuses ng. The last row is a near miss with many stars, which a matcher
  // trying every split by recursion would take very long to reject.
  const Case cases[] = {
      {"guide.ng", "*.NG", true},
      {"AIDE5.NG", "*.NG", true},
      {"Aide.Ng", "*.ng", true},
      {"a.ngx", "*.NG", false},
      {"ng", "*.NG", false},
      {"x.ng.bak", "*.NG", false},
      {"a.b.ng", "*.NG", true},
      {".ng", "*.NG", true},
      {"README", "*.*", true},
      {"HELP.DBF", "*.*", true},
      {"HELP", "HELP.*", true},
      {"HELP.DBT", "HELP.*", true},
      {"AB.NG", "??.NG", true},
      {"E.NG", "??.NG", false},
      {"anything", "*", true},
      {"", "*", true},
      {"abc", "a*c*", true},
      {"abd", "a*c", false},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false},
  };
  for (const Case& c : cases) EXPECT_EQ(file::matches(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST_P(AnyBackend, ListingGivesMatchingRegularFilesSorted) {
  make("b.ng", std::string(600, 'x'));
  make("A.NG", std::string(700, 'y'));
  make("c.txt", "no");
  make_dir("dir.ng");

  // dir.ng fits the pattern but is a directory, so two entries are expected.
  const auto found = file::list(dir_, "*.NG");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "A.NG");
  EXPECT_EQ(found[0].size, 700);
  EXPECT_EQ(found[0].mtime, 1700000000);
  EXPECT_EQ(found[1].name, "b.ng");
  EXPECT_EQ(found[1].size, 600);
  EXPECT_EQ(file::last_error(), 0);

  // An empty list alone could mean that nothing matched; the code 3 tells the missing folder
  // apart.
  EXPECT_TRUE(file::list(path("nowhere"), "*.NG").empty());
  EXPECT_EQ(file::last_error(), 3);
}

// A FIFO put where a guide was would hold an ordinary opening (or its
// first read) for ever; opening it as a file refuses it at once.
TEST_P(AnyBackend, OpeningAFileRefusesAnythingElseAtOnce) {
  const std::string fifo = make_special("TUBE.NG");
  file::FileCheck check;
  // Both modes are tried because the system treats them differently: on Linux, opening a FIFO for
  // reading waits for a writer, while opening it for both does not.
  for (file::Mode mode : {file::Mode::kRead, file::Mode::kReadWrite}) {
    EXPECT_EQ(file::open_file(fifo, mode, check), file::kNoHandle);
    EXPECT_EQ(file::last_error(), 5);
    EXPECT_TRUE(check.not_a_file);
    EXPECT_FALSE(check.opened);
  }
  const std::string guide = make("AIDE.NG", std::string(700, 'g'), 1600000000);
  const file::Handle h = file::open_file(guide, file::Mode::kRead, check);
  ASSERT_NE(h, file::kNoHandle);
  EXPECT_TRUE(check.opened);
  EXPECT_FALSE(check.not_a_file);
  // Size and time come back with the opening, so the caller needs no second lookup, which another
  // file under the name could answer.
  EXPECT_EQ(check.size, 700);
  EXPECT_EQ(check.mtime, 1600000000);
  file::close(h);
  EXPECT_EQ(file::open_file(path("absent.ng"), file::Mode::kRead, check), file::kNoHandle);
  EXPECT_EQ(file::last_error(), 2);
  EXPECT_FALSE(check.not_a_file);
}

TEST_F(FileTest, ADeviceIsNoFileEither) {
  file::FileCheck check;
  // Unlike a FIFO, /dev/null opens and reads at once, so it takes a test of the file's kind to
  // refuse it.
  EXPECT_EQ(file::open_file("/dev/null", file::Mode::kRead, check), file::kNoHandle);
  EXPECT_TRUE(check.not_a_file);
}

TEST_P(AnyBackend, AReadThroughTakesOnlyWhatItAsks) {
  const std::string guide = make("GRAND.NG", pattern(100000));
  file::FileCheck check;
  const file::Handle h = file::open_file(guide, file::Mode::kRead, check);
  ASSERT_NE(h, file::kNoHandle);
  char header[378];
  const long before = file::os_read_bytes();
  // The file is much larger than a block, so a buffered read would fetch far more than the header;
  // the exact count shows that the buffer was left out. The position still moves on by 378.
  ASSERT_EQ(file::read_through(h, header, sizeof header), 378);
  EXPECT_EQ(file::os_read_bytes() - before, 378) << "no block read around the header";
  EXPECT_EQ(std::string(header, sizeof header), pattern(378));
  EXPECT_EQ(file::tell(h), 378);
  file::close(h);
}

TEST_P(AnyBackend, AListingWithoutDetailsLooksAtNoFile) {
  make("b.ng", std::string(600, 'x'));
  make("A.NG", std::string(700, 'y'));
  make_dir("dir.ng");
  make_special("tube.ng");
  // Without details a directory and a FIFO are still left out, though their names match.
  const auto found = file::list(dir_, "*.NG", false);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "A.NG");
  EXPECT_EQ(found[1].name, "b.ng");
  file::DirEntry entry = found[0];
  ASSERT_TRUE(file::describe(path(entry.name), entry));
  EXPECT_EQ(entry.size, 700);
  EXPECT_EQ(entry.mtime, 1700000000);
  EXPECT_FALSE(file::describe(path("absent.ng"), entry));
}

// The export file stays open under its name; a rename or a deletion since
// must be seen before the next export is added to it.
TEST_P(AnyBackend, SameFileTellsWhetherTheNameStillLeadsToTheOpenFile) {
  const std::string name = make("SORTIE.TXT", "un");
  const file::Handle h = file::open(name, file::Mode::kReadWrite);
  ASSERT_NE(h, file::kNoHandle);
  EXPECT_TRUE(file::same_file(h, name));
  ASSERT_TRUE(file::rename(name, path("GARDE.TXT")));
  EXPECT_FALSE(file::same_file(h, name)) << "renamed away";
  EXPECT_TRUE(file::same_file(h, path("GARDE.TXT")));
  // This is a new file under the old name, so a check of the name's existence would wrongly say
  // yes; the identity of the open file decides.
  make("SORTIE.TXT", "autre");
  EXPECT_FALSE(file::same_file(h, name)) << "another file under the name";
  file::close(h);
}

TEST_F(FileTest, CurrentDirectoryAndFreeSpace) {
  char cwd[PATH_MAX];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(file::current_dir(), cwd);
  EXPECT_GT(file::free_space(dir_), 0);
  EXPECT_EQ(file::last_error(), 0);
  // A missing folder gives 2 here, while list gives 3 for one.
  EXPECT_EQ(file::free_space(path("nowhere")), -1);
  EXPECT_EQ(file::last_error(), 2);
}

TEST_F(FileTest, HandlesAreReusedAndResetClosesThem) {
  make("a", "1");
  const file::Handle a = file::open(path("a"), file::Mode::kRead);
  const file::Handle b = file::open(path("a"), file::Mode::kRead);
  EXPECT_NE(a, b);
  EXPECT_GE(file::descriptor(a), 0);
  file::close(a);
  EXPECT_EQ(file::descriptor(a), -1);
  EXPECT_EQ(file::open(path("a"), file::Mode::kRead), a) << "the lowest free handle";
  // Saved now because the handle no longer leads to its descriptor after the reset. The fcntl call
  // then fails only if that number is really closed, so nothing may be opened in between.
  const int fd = file::descriptor(b);
  file::reset();
  EXPECT_EQ(file::descriptor(b), -1);
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "reset closed the descriptor";
}

}  // namespace
