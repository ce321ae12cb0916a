// The start-up checks: free file handles, free memory and the bar keys switch.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <string>

#include "app/frame/main_loop.h"
#include "app/frame/menu.h"
#include "platform/console/keys.h"
#include "support/app_fixture.h"
#include "ui/menubar.h"

namespace quillor::test {
namespace {

// Lowers the soft limit of open files for its lifetime.
class FileLimit {
 public:
  explicit FileLimit(rlim_t soft) {
    getrlimit(RLIMIT_NOFILE, &old_);
    // Copying old_ keeps the hard limit as it was. An unprivileged process may raise its soft
    // limit again only up to the hard one, so the destructor can put the old value back.
    rlimit lower = old_;
    lower.rlim_cur = soft;
    ok_ = setrlimit(RLIMIT_NOFILE, &lower) == 0;
  }
  ~FileLimit() { setrlimit(RLIMIT_NOFILE, &old_); }
  FileLimit(const FileLimit&) = delete;
  FileLimit& operator=(const FileLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  rlimit old_{};
  bool ok_ = false;
};

// F_GETFD only reads the handle's flags, so the probe opens and closes nothing; it fails with -1
// for a number that is not open.
bool is_open(int fd) { return fcntl(fd, F_GETFD) != -1; }

int highest_free(int below) {
  int highest = -1;
  for (int fd = 0; fd < below; ++fd)
    if (!is_open(fd)) highest = fd;
  return highest;
}

int open_below(int limit) {
  int n = 0;
  for (int fd = 0; fd < limit; ++fd) n += is_open(fd) ? 1 : 0;
  return n;
}

// open() takes the lowest free number, so a limit equal to this one leaves nothing to open.
int lowest_free() {
  int fd = 0;
  while (is_open(fd)) ++fd;
  return fd;
}

// A limit that leaves exactly `free` handles to open (handles already
// open above it stay open, new ones get numbers below it).
rlim_t limit_leaving(int free) {
  // Each step brings in one number, open or free, so the difference grows by 0 or 1 and meets
  // `free` exactly. With only 0, 1 and 2 open and free = 11 the loop stops at 14: fourteen
  // numbers, three of them open.
  int limit = 0;
  while (limit - open_below(limit) < free) ++limit;
  return static_cast<rlim_t>(limit);
}

TEST(CountHandles, CountsWhatCanStillBeOpened) {
  for (int wanted : {11, 12, 40}) {
    rlim_t limit = limit_leaving(wanted);
    FileLimit lowered(limit);
    ASSERT_TRUE(lowered.ok());
    app::HandleCount count = app::count_free_handles();
    EXPECT_EQ(count.free, wanted);
    EXPECT_EQ(count.highest, highest_free(static_cast<int>(limit)));
  }
}

// A high limit (containers often allow a million files) is counted as it
// is, and without opening a million files first.
TEST(CountHandles, AHighLimitIsCountedWhole) {
  rlimit hard{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &hard), 0);
  const rlim_t high = std::min<rlim_t>(hard.rlim_max, rlim_t{1} << 20);
  if (high <= 2048) GTEST_SKIP() << "the hard limit (" << high << ") allows no high limit";
  FileLimit raised(high);
  ASSERT_TRUE(raised.ok());
  app::HandleCount count = app::count_free_handles();
  const int limit = static_cast<int>(high);
  EXPECT_EQ(count.free, limit - open_below(limit));
  EXPECT_EQ(count.highest, limit - 1);
}

TEST(CountHandles, ClosesOnlyWhatItOpened) {
  // A gap in the handle numbers: handles on both sides of it stay open.
  int a = open("/dev/null", O_RDONLY);
  int gap = open("/dev/null", O_RDONLY);
  int b = open("/dev/null", O_RDONLY);
  ASSERT_GE(b, 0);
  close(gap);
  app::HandleCount count = app::count_free_handles();
  EXPECT_GT(count.free, 12);
  EXPECT_TRUE(is_open(a));
  EXPECT_TRUE(is_open(b));
  EXPECT_FALSE(is_open(gap)) << "the handle it opened in the gap is closed again";
  close(a);
  close(b);
}

TEST(CountHandles, NoHandleAtAll) {
  FileLimit lowered(static_cast<rlim_t>(lowest_free()));
  ASSERT_TRUE(lowered.ok());
  app::HandleCount count = app::count_free_handles();
  EXPECT_EQ(count.free, 0);
  EXPECT_EQ(count.highest, -2);
}

class StartUp : public AppTest {};

TEST_F(StartUp, ElevenFilesAreTooFew) {
  screen.keys({keys::kEnter});
  int code = 0;
  record(5);
  const rlim_t limit = limit_leaving(11);
  {
    FileLimit lowered(limit);
    code = run();
  }
  // The box says what to type: the limit one higher leaves twelve free.
  const std::string advice = "'ulimit -n " + std::to_string(limit + 1) + "' dans le shell qui le lance";
  const auto* box = seen(advice);
  ASSERT_TRUE(box) << advice;
  EXPECT_TRUE(seen("pouvant être ouvert est insuffisant..."));
  EXPECT_TRUE(seen("Relever la limite des fichiers ouverts :"));
  EXPECT_TRUE(seen(" Problème ! "));
  EXPECT_NE(code, 0) << "a program that refused to run does not report success";
  EXPECT_EQ(screen.pending(), 0u);
  EXPECT_FALSE(ui::is_bar_installed()) << "it ends before building anything";
}

TEST_F(StartUp, TwelveFilesAreEnough) {
  // The about box, then the finder finds nothing and says so.
  screen.keys({keys::kEnter, keys::kEnter});
  record(10);
  int code = 1;
  {
    FileLimit lowered(limit_leaving(12));
    code = run();
  }
  EXPECT_TRUE(seen("Quillor"));
  EXPECT_TRUE(seen("Aucun 'Norton Guide' trouvé..."));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(app::parting_line(),
            "quillor : aucun guide (*.NG) trouvé ; pour lire les guides d'un dossier : quillor DOSSIER\n")
      << "said again once the terminal is given back";
}

class Memory : public AppTest {};

TEST_F(Memory, WarnsBelowSixtyFourKilobytes) {
  struct Case {
    std::int64_t free;
    bool sufficient;
  };
  for (Case c : {Case{64 * 1024 - 1, false}, Case{64 * 1024, true}, Case{0, false}, Case{-1, true}}) {
    app::main_state().free_memory = [c] { return c.free; };
    snapshots.clear();
    if (!c.sufficient) {
      record(1);
      screen.keys({keys::kEnter});
    }
    EXPECT_EQ(app::check_free_memory(), c.sufficient) << c.free;
    EXPECT_EQ(seen("maximum de mémoire en fermant d'autres programmes") != nullptr, !c.sufficient) << c.free;
    EXPECT_FALSE(shows(" Problème mémoire ! ")) << "the box is gone";
  }
}

TEST(SystemMemory, GivesAFigure) { EXPECT_GT(app::system_free_memory(), 64 * 1024); }

class BarKeys : public AppTest {};

TEST_F(BarKeys, NoHotKeyTakesTheKeysOffAndBack) {
  app::create_file_bar();
  ui::install_bar(app::menu_state().bar);
  EXPECT_EQ(app::suspend_bar_keys(true), app::menu_state().bar);
  EXPECT_FALSE(ui::is_bar_installed());
  EXPECT_FALSE(con::hot_key(keys::f(10)));
  EXPECT_FALSE(con::hot_key(keys::alt('O')));
  app::suspend_bar_keys(false);
  EXPECT_TRUE(ui::is_bar_installed());
  EXPECT_TRUE(con::hot_key(keys::f(10)));
  EXPECT_TRUE(con::hot_key(keys::ctrl('Q')));
}

}  // namespace
}  // namespace quillor::test
