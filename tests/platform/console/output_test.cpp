/*
 * Checks where written lines go: to the screen, to an alternate file and to the printer, each with
 * its own switch. new_line puts the line break before its text and append continues on the same
 * line, so a captured file starts with CR LF and has none after its last line. The switches are
 * shared state, so a test that reads a file turns the others on or off first and closes the output
 * before comparing.
 */
#include "platform/console/output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/error.h"
#include "platform/base/file.h"
#include "platform/base/printer.h"
#include "platform/console/console.h"
#include "support/console_fixture.h"
#include "support/temp_dir.h"

using namespace quillor;
namespace fs = std::filesystem;

namespace {

class OutputTest : public test::ConsoleTest {
 protected:
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // Binary mode keeps CR LF and high bytes as they were written, since the tests compare exact
  // bytes.
  static std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static std::string row(int r, int count) { return con::row_text(r).substr(0, static_cast<std::size_t>(count)); }
  // Has to stay above dir_: members are initialised in the order they are declared, and dir_ asks
  // tmp_ for its path.
  test::TempDir tmp_;
  std::string dir_ = tmp_.path();
};

TEST_F(OutputTest, ConsoleLinesGoBelowTheCursorAndAppendStaysOnTheLine) {
  con::set_cursor(3, 10);
  platform::new_line("abc");
  platform::append("de");
  platform::new_line();
  platform::append("f");
  EXPECT_EQ(row(4, 6), "abcde ");
  EXPECT_EQ(row(5, 2), "f ");
  EXPECT_EQ(con::cursor_row(), 5);
  EXPECT_EQ(con::cursor_col(), 1);

  // set_console returns the state before the call, hence true here and false when it is switched
  // on again below.
  EXPECT_TRUE(platform::set_console(false));
  platform::new_line("hidden");
  EXPECT_EQ(row(6, 6), "      ");
  EXPECT_FALSE(platform::set_console(true));
}

TEST_F(OutputTest, ANewLinePastTheBottomScrollsTheScreen) {
  con::say(0, 0, "top");
  con::say(con::kLastRow, 0, "last");
  con::set_cursor(con::kLastRow, 4);
  platform::new_line("new");
  // The line break on the last row moves the screen up by one, so "last" is now a row higher and
  // the new text takes its place.
  EXPECT_EQ(row(con::kLastRow - 1, 4), "last");
  EXPECT_EQ(row(con::kLastRow, 4), "new ");
  EXPECT_EQ(row(0, 3), "   ") << "the top row scrolled away";
}

TEST_F(OutputTest, AlternateFileReceivesWhatIsWrittenWhileItIsOn) {
  const std::string export_file = path("GUIDE.TXT");
  // The unnamed stream is closed at the end of this statement, so the old content is on disk
  // before the file is opened again.
  std::ofstream(export_file) << "old content";
  ASSERT_TRUE(platform::set_alternate_file(export_file));
  EXPECT_EQ(platform::alternate_file(), export_file);
  EXPECT_EQ(slurp(export_file), "") << "an existing file is emptied";

  platform::set_console(false);
  // The returned false is the earlier state: naming a file opens it but does not yet send output
  // there.
  EXPECT_FALSE(platform::set_alternate(true));
  platform::new_line("Ligne");
  platform::append(" 1");
  platform::new_line("\xC4\xAF");  // bytes go out as they are
  platform::set_alternate(false);
  platform::new_line("not exported");
  platform::set_alternate(true);  // the same file, still open: added at its end
  platform::new_line("2");
  platform::close_alternate();
  platform::new_line("closed");
  // Text written while the alternate was off or after it was closed is missing, and the part after
  // the pause follows directly, so switching back on did not empty the file again.
  EXPECT_EQ(slurp(export_file), "\r\nLigne 1\r\n\xC4\xAF\r\n2");
  EXPECT_EQ(platform::alternate_file(), "");
}

TEST_F(OutputTest, AlternateFileThatCannotBeCreatedGoesToTheHandler) {
  int generic = 0;
  platform::set_error_handler([&](platform::ErrorRecord& e) {
    generic = e.generic_code;
    return platform::Answer::use_default();
  });
  // The parent directory does not exist, so creating the file fails. The handler answers with the
  // default, which turns into a false result and no alternate file name.
  EXPECT_FALSE(platform::set_alternate_file(path("nodir/X.TXT")));
  EXPECT_EQ(generic, 20);
  EXPECT_EQ(file::last_error(), 3);
  EXPECT_EQ(platform::alternate_file(), "");
  platform::set_alternate(true);
  platform::new_line("goes nowhere");  // and fails nothing
}

// An export file is made new: a link under its name, even one the user
// agreed to overwrite, is taken away and its target never written.
TEST_F(OutputTest, TheAlternateFileIsNeverWrittenThroughALink) {
  std::ofstream(path("victim")) << "precious";
  fs::create_symlink(path("victim"), path("SORTIE.TXT"));
  fs::create_symlink(path("elsewhere"), path("DANGLING.TXT"));
  // One link leads to a real file and the other to nothing. Opening through the first would empty
  // the victim, and through the second would create the missing target; the last two checks look
  // for exactly that.
  for (const char* name : {"SORTIE.TXT", "DANGLING.TXT"}) {
    ASSERT_TRUE(platform::set_alternate_file(path(name))) << name;
    platform::set_alternate(true);
    platform::set_console(false);
    platform::new_line("texte");
    platform::set_alternate(false);
    platform::set_console(true);
    platform::close_alternate();
    EXPECT_FALSE(fs::is_symlink(path(name))) << name;
    EXPECT_EQ(slurp(path(name)), "\r\ntexte") << name;
  }
  EXPECT_EQ(slurp(path("victim")), "precious");
  EXPECT_FALSE(fs::exists(path("elsewhere")));
}

TEST_F(OutputTest, ScreenPrinterAndFileTogether) {
  const std::string printed = path("lpt.prn");
  ::setenv("QUILLOR_LPT3", printed.c_str(), 1);
  platform::select_printer("LPT3");
  platform::set_printer(true);
  ASSERT_TRUE(platform::set_alternate_file(path("ALT.TXT")));
  platform::set_alternate(true);
  con::set_cursor(0, 0);
  platform::new_line("tous");
  // From the top left corner the line break moves the printer to row 1 and the four letters take
  // it to column 4.
  EXPECT_EQ(platform::printer_row(), 1);
  EXPECT_EQ(platform::printer_col(), 4);
  platform::close_alternate();
  // Comes before the file is read, because printer output may be held in a buffer, and before the
  // variable that redirects the port is removed.
  platform::reset_printer();
  ::unsetenv("QUILLOR_LPT3");
  EXPECT_EQ(row(1, 4), "tous");
  EXPECT_EQ(slurp(printed), "\r\ntous");
  EXPECT_EQ(slurp(path("ALT.TXT")), "\r\ntous");
}

}  // namespace
