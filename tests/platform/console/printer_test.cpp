/*
 * Follows printer output from the port name to the bytes that arrive. Environment variables can
 * redirect a port to a file, and most tests use this to capture what would be printed. Output is
 * buffered, so a test releases the printer before it reads the file, and write errors may show up
 * no earlier than a flush. Failures go to the error handler, whose answer decides between another
 * try, the default result and a break.
 */
#include "platform/base/printer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/console/output.h"
#include "support/reset_all.h"
#include "support/temp_dir.h"

using namespace quillor;
using platform::Answer;
using platform::ErrorRecord;
namespace fs = std::filesystem;

namespace {

// Clears the redirections and the shared output state before and after each test, so a variable
// set in the developer's shell does not change a result and one test's settings do not reach the
// next.
class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* var : {"QUILLOR_LPT1", "QUILLOR_LPT2", "QUILLOR_LPT3"}) ::unsetenv(var);
    test::reset_all();
  }
  void TearDown() override {
    test::reset_all();
    for (const char* var : {"QUILLOR_LPT1", "QUILLOR_LPT2", "QUILLOR_LPT3"}) ::unsetenv(var);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  static std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Declared before dir_, which is initialised from it.
  test::TempDir tmp_;
  std::string dir_ = tmp_.path();
};

TEST_F(PrinterTest, PortsMapToDevicesUnlessRedirected) {
  EXPECT_EQ(platform::printer_path(1), "/dev/lp0");
  EXPECT_EQ(platform::printer_path(3), "/dev/lp2");
  // Ports run from 1 to 3, and a number outside gives an empty path. Port n maps to device n - 1,
  // so port 3 is /dev/lp2.
  EXPECT_EQ(platform::printer_path(0), "");
  EXPECT_EQ(platform::printer_path(4), "");
  ::setenv("QUILLOR_LPT2", "/tmp/printed.prn", 1);
  ::setenv("QUILLOR_LPT3", "", 1);
  EXPECT_EQ(platform::printer_path(2), "/tmp/printed.prn");
  EXPECT_EQ(platform::printer_path(3), "/dev/lp2") << "an empty variable redirects nothing";
  // What the boxes show of them: the variable when it set the path.
  EXPECT_EQ(platform::printer_setting(1), "/dev/lp0");
  EXPECT_EQ(platform::printer_setting(2), "QUILLOR_LPT2=/tmp/printed.prn");
  EXPECT_EQ(platform::printer_setting(3), "/dev/lp2");
  EXPECT_EQ(platform::printer_setting(4), "");

  struct Case {
    const char* name;
    const char* path;
  };
  const Case cases[] = {{"LPT1", "/dev/lp0"}, {"lpt2", "/tmp/printed.prn"}, {"PRN", "/dev/lp0"},
                        {"LPT4", "LPT4"},     {"/tmp/x.prn", "/tmp/x.prn"}, {"LPT", "LPT"}};
  // Port names match in either case, PRN means the first port, and other text is taken as a path
  // unchanged. LPT4 and a bare LPT are no ports, so they come back as given.
  for (const Case& c : cases) EXPECT_EQ(platform::printer_device_path(c.name), c.path) << c.name;
}

TEST(PrinterStatus, ParallelPortRegisterReadsAsTheBiosByte) {
  struct Case {
    int reg, bios;
  };
  // Bit 7 (not busy), 5 (paper out) and 4 (selected) pass; acknowledge and
  // error are active low on the port and inverted by the BIOS.
  const Case cases[] = {{0xD8, 0x90}, {0x58, 0x10}, {0xF0, 0xB8}, {0x00, 0x48}, {0xDF, 0x90}, {0x98, 0xD0}};
  // For 0xD8, bits 7 and 4 pass and give 0x90, while bits 6 and 3 are set and so turn to 0. For
  // 0x00 those same two bits turn to 1, giving 0x48. The lowest three bits are dropped: 0xDF gives
  // 0x90 as well.
  for (const Case& c : cases) EXPECT_EQ(platform::bios_status(c.reg), c.bios) << std::hex << c.reg;
}

TEST_F(PrinterTest, StatusOfFilesAndDevices) {
  std::ofstream(path("existing.prn")) << "x";
  fs::create_directory(path("dir"));
  struct Case {
    std::string target;
    // Empty means there is no status to give, which differs from a missing printer: a directory
    // and a port number out of range both end here.
    std::optional<int> status;
  };
  const Case cases[] = {
      {path("existing.prn"), platform::kPrinterReady},
      {path("new.prn"), platform::kPrinterReady},  // printing creates it
      {path("nodir/new.prn"), platform::kPrinterMissing},
      {"/dev/lp9", platform::kPrinterMissing},
      {"/dev/null", platform::kPrinterReady},  // a device without a status register
      {path("dir"), std::nullopt},
  };
  // A file that does not exist yet counts as ready if its directory does, so new.prn passes and
  // nodir/new.prn is missing.
  for (const Case& c : cases) EXPECT_EQ(platform::device_status(c.target), c.status) << c.target;

  ::setenv("QUILLOR_LPT1", path("existing.prn").c_str(), 1);
  EXPECT_EQ(platform::printer_status(1), platform::kPrinterReady);
  ::setenv("QUILLOR_LPT1", "/dev/lp9", 1);
  // The variable changed between the two calls and the answer followed, so the path is looked up
  // again each time.
  EXPECT_EQ(platform::printer_status(1), platform::kPrinterMissing);
  EXPECT_EQ(platform::printer_status(0), std::nullopt);
  EXPECT_EQ(platform::printer_status(4), std::nullopt);
}

TEST_F(PrinterTest, PrinterOutputIsCapturedThroughTheRedirection) {
  ::setenv("QUILLOR_LPT2", path("lpt2.prn").c_str(), 1);
  platform::select_printer("LPT2");
  platform::set_console(false);
  platform::set_printer(true);
  platform::new_line("Ligne 1");
  platform::append(" suite");
  platform::new_line("Ligne 2");
  platform::form_feed();
  platform::set_printer(false);
  platform::new_line("not printed");
  // Writes out what is buffered and lets go of the file; the comparison below depends on it.
  platform::release_printer();
  EXPECT_EQ(slurp(path("lpt2.prn")), "\r\nLigne 1 suite\r\nLigne 2\f");

  // A second run adds to what the printer already received.
  platform::set_printer(true);
  platform::new_line("again");
  // The printer was not selected again, so the choice of LPT2 outlives a release, and the file is
  // opened for adding, not emptied.
  platform::release_printer();
  EXPECT_EQ(slurp(path("lpt2.prn")), "\r\nLigne 1 suite\r\nLigne 2\f\r\nagain");
}

TEST_F(PrinterTest, PositionedOutputUsesLineEndsBlanksAndFormFeeds) {
  ::setenv("QUILLOR_LPT1", path("lpt1.prn").c_str(), 1);
  // Positioned output goes to the printer whether or not the echo is on.
  platform::print_at(1, 5, "ab");
  EXPECT_EQ(platform::printer_row(), 1);
  // Two letters printed from column 5 leave the head at column 7, so the next call needs three
  // blanks to reach column 10.
  EXPECT_EQ(platform::printer_col(), 7);
  platform::print_at(1, 10, "c");  // further right on the same row
  platform::print_at(3, 2, "d");
  platform::print_at(3, 0, "e");  // left of the head: back to the edge first
  platform::print_at(0, 4, "f");  // above: a new page
  EXPECT_EQ(platform::printer_row(), 0);
  EXPECT_EQ(platform::printer_col(), 5);
  platform::form_feed();
  EXPECT_EQ(platform::printer_row(), 0);
  EXPECT_EQ(platform::printer_col(), 0);
  platform::release_printer();
  // Going from row 1 to 3 takes two line ends, going left on the same row takes a lone CR, and
  // going up takes a form feed, after which blanks are counted from column 0.
  EXPECT_EQ(slurp(path("lpt1.prn")), "\r\n     ab   c\r\n\r\n  d\re\f    f\f");
}

TEST_F(PrinterTest, FailedWriteAsksTheHandlerAndARetrySucceeds) {
  // The directory "later" does not exist yet, so the first try to open the file fails.
  const std::string target = path("later/lpt1.prn");
  ::setenv("QUILLOR_LPT1", target.c_str(), 1);
  std::vector<ErrorRecord> seen;
  platform::set_error_handler([&](ErrorRecord& e) {
    // Stores a copy, because the record is passed by reference and the checks run after the
    // handler has returned.
    seen.push_back(e);
    fs::create_directory(path("later"));  // the user plugs the printer in
    return Answer::retry();
  });
  platform::set_printer(true);
  platform::set_console(false);
  platform::new_line("texte");
  platform::release_printer();
  // ASSERT, since the lines below index the first element. Exactly one record also shows that the
  // second try succeeded.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].generic_code, 25);
  EXPECT_EQ(seen[0].tries, 1);
  // 2 is ENOENT on Linux, from the missing directory.
  EXPECT_EQ(seen[0].os_code, 2);
  EXPECT_EQ(seen[0].file_name, target);
  EXPECT_TRUE(seen[0].can_retry);
  // The text is there once: the failed try neither lost it nor left it to be written twice.
  EXPECT_EQ(slurp(target), "\r\ntexte");
}

TEST_F(PrinterTest, FullDeviceIsOutOfPaperAndFailsSoftlyWithoutAHandler) {
  ::setenv("QUILLOR_LPT1", "/dev/full", 1);
  // /dev/full can be opened like a file but fails writes with "no space left", so the error
  // appears when the buffer is written out.
  EXPECT_TRUE(platform::printer_write("x")) << "held back until a block is full or flushed";
  EXPECT_FALSE(platform::printer_flush()) << "without a handler the default is taken";

  int os_code = 0;
  platform::set_error_handler([&](ErrorRecord& e) {
    os_code = e.os_code;
    // Unwinds to the recover call below, so the return after it is not reached; it gives the
    // lambda the return type a handler must have.
    platform::raise_break(e);
    return Answer::use_default();
  });
  const platform::Recovered run = platform::recover([] {
    platform::printer_write("x");
    platform::printer_flush();
  });
  EXPECT_TRUE(run.broke) << "the handler's break passes through the printer";
  // 28 is ENOSPC on Linux, the error /dev/full gives for a write.
  EXPECT_EQ(os_code, 28);
}

}  // namespace
