#include "diag/program_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "diag/probes.h"
#include "platform/base/file.h"
#include "support/temp_dir.h"

using namespace quillor;
namespace fs = std::filesystem;

namespace {

class ProgramDir : public ::testing::Test {
 protected:
  ~ProgramDir() override { file::reset(); }
  // Makes the folders of `dirs` below the temporary directory; gives its path.
  std::string make(std::initializer_list<std::string_view> dirs) {
    for (std::string_view d : dirs) fs::create_directories(tmp.file(d));
    return tmp.path() + "/";
  }
  test::TempDir tmp;
};

TEST_F(ProgramDir, WhereTheProgramWritesAndFindsItsFiles) {
  const std::string t = make({"build", "P/bin", "P/share/quillor", "Q/bin", "xdg", "home"});
  struct Case {
    const char* what;
    std::string executable, data_home;
    diag::ProgramPlaces want;
  };
  const std::string installed = t + "P/bin/quillor", share = t + "P/share/quillor/";
  const std::string xdg = t + "xdg", data = t + "xdg/quillor/", fallback = t + "home/.local/share/quillor/";
  std::vector<Case> cases = {
      {"built: beside itself", t + "build/quillor", xdg, {t + "build/", t + "build/", t + "build/"}},
      {"installed: the data folder, delivered files in share", installed, xdg, {data, share, t + "P/bin/"}},
      {"a bin folder without share/quillor is no installation",
       t + "Q/bin/quillor",
       xdg,
       {t + "Q/bin/", t + "Q/bin/", t + "Q/bin/"}},
      {"a directory it cannot write to", t + "gone/quillor", xdg, {data, t + "gone/", t + "gone/"}},
      {"no XDG_DATA_HOME: ~/.local/share", installed, "", {fallback, share, t + "P/bin/"}},
      {"a relative XDG_DATA_HOME counts as none", installed, "xdg", {fallback, share, t + "P/bin/"}},
      {"trailing slashes of XDG_DATA_HOME", installed, xdg + "//", {data, share, t + "P/bin/"}},
      {"no path, no places", "quillor", xdg, {"", "", ""}},
  };
  // Root may write into any directory, so the read-only case holds for others only.
  if (::geteuid() != 0) {
    fs::create_directories(t + "ro");
    ::chmod((t + "ro").c_str(), 0555);
    cases.push_back({"a read-only directory", t + "ro/quillor", xdg, {data, t + "ro/", t + "ro/"}});
  }
  for (const Case& c : cases) {
    const diag::ProgramPlaces got = diag::places_for(c.executable, c.data_home, t + "home");
    EXPECT_EQ(got.own, c.want.own) << c.what;
    EXPECT_EQ(got.delivered, c.want.delivered) << c.what;
    EXPECT_EQ(got.program, c.want.program) << c.what;
  }
  EXPECT_FALSE(fs::exists(t + "xdg/quillor")) << "finding the places creates nothing";
}

// No file is delivered with the program yet: this one is made by the test,
// laid out as an installation lays out its delivered files.
TEST_F(ProgramDir, ADeliveredFileIsCopiedOnFirstUseAndTheCopyIsKept) {
  // xdg is left out on purpose: the copy has to create it as well as the quillor folder inside.
  const std::string t = make({"P/bin", "P/share/quillor"});
  test::write_bytes(t + "P/share/quillor/AIDE.DBF", "delivered bytes");
  const diag::ProgramPlaces places = diag::places_for(t + "P/bin/quillor", t + "xdg", t + "home");

  const std::string copy = diag::delivered_file(places, "AIDE.DBF");
  ASSERT_EQ(copy, t + "xdg/quillor/AIDE.DBF");
  EXPECT_EQ(test::read_bytes(copy), "delivered bytes");
  // Masked with `all` to compare the nine access bits alone; the result must be 0700.
  EXPECT_EQ(fs::status(t + "xdg/quillor").permissions() & fs::perms::all, fs::perms::owner_all)
      << "the data folder is the user's alone";
  // No file with the .part ending may remain beside a finished copy.
  EXPECT_FALSE(fs::exists(copy + ".part"));

  // Different bytes from the delivered ones, so a second copy would show in the next read.
  test::write_bytes(copy, "the user's own changes");
  EXPECT_EQ(diag::delivered_file(places, "AIDE.DBF"), copy);
  EXPECT_EQ(test::read_bytes(copy), "the user's own changes") << "a copy already there is never replaced";

  EXPECT_EQ(diag::delivered_file(places, "ABSENT.DBF"), "") << "not delivered";
  // A missing source must be noticed before anything is created at the destination.
  EXPECT_FALSE(fs::exists(t + "xdg/quillor/ABSENT.DBF"));
}

// The copy goes through a temporary name others may have planted a link
// under: the link is taken away, its target never written.
TEST_F(ProgramDir, ALinkPlantedAsTheCopysTemporaryNameIsNeverWrittenThrough) {
  const std::string t = make({"P/bin", "P/share/quillor", "xdg/quillor"});
  test::write_bytes(t + "P/share/quillor/AIDE.DBF", "delivered bytes");
  test::write_bytes(t + "victim", "precious");
  fs::create_symlink(t + "victim", t + "xdg/quillor/AIDE.DBF.part");
  const diag::ProgramPlaces places = diag::places_for(t + "P/bin/quillor", t + "xdg", t + "home");
  const std::string copy = diag::delivered_file(places, "AIDE.DBF");
  ASSERT_EQ(copy, t + "xdg/quillor/AIDE.DBF");
  EXPECT_EQ(test::read_bytes(copy), "delivered bytes");
  EXPECT_FALSE(fs::is_symlink(copy));
  EXPECT_EQ(test::read_bytes(t + "victim"), "precious");
  EXPECT_FALSE(fs::exists(fs::symlink_status(copy + ".part")));
}

TEST_F(ProgramDir, ACopyInAnotherCaseIsTheUsersCopy) {
  const std::string t = make({"P/bin", "P/share/quillor", "xdg/quillor"});
  test::write_bytes(t + "P/share/quillor/AIDE.DBF", "delivered bytes");
  test::write_bytes(t + "xdg/quillor/aide.dbf", "the user's own");
  const diag::ProgramPlaces places = diag::places_for(t + "P/bin/quillor", t + "xdg", t + "home");
  EXPECT_EQ(diag::delivered_file(places, "AIDE.DBF"), t + "xdg/quillor/aide.dbf");
  EXPECT_FALSE(fs::exists(t + "xdg/quillor/AIDE.DBF")) << "no second copy beside it";
}

TEST_F(ProgramDir, BesideTheProgramTheDeliveredFileIsUsedWhereItIs) {
  const std::string t = make({"build"});
  test::write_bytes(t + "build/AIDE.DBF", "beside");
  // With one folder for both places there is nothing to copy, so the data folder is not created
  // either.
  const diag::ProgramPlaces places = diag::places_for(t + "build/quillor", t + "xdg", t + "home");
  EXPECT_EQ(diag::delivered_file(places, "AIDE.DBF"), t + "build/AIDE.DBF");
  EXPECT_EQ(diag::delivered_file(places, "ABSENT.DBF"), "");
  EXPECT_FALSE(fs::exists(t + "xdg"));
}

TEST_F(ProgramDir, ACopyThatCannotBeMadeLeavesNothingBehind) {
  const std::string t = make({"P/bin", "P/share/quillor"});
  test::write_bytes(t + "P/share/quillor/AIDE.DBF", "delivered bytes");
  test::write_bytes(t + "file", "a file where the data folder should go");
  // The data home is an ordinary file, so no quillor folder can be made below it. The answer is
  // then the empty string, the same as for a file that was not delivered.
  const diag::ProgramPlaces places = diag::places_for(t + "P/bin/quillor", t + "file", t + "home");
  EXPECT_EQ(diag::delivered_file(places, "AIDE.DBF"), "");
  EXPECT_EQ(test::read_bytes(t + "file"), "a file where the data folder should go");
}

TEST_F(ProgramDir, TheRunningProgramWritesBesideItselfInTheBuildTree) {
  // The test program lies in the build tree, which is writable.
  const std::string beside = diag::program_places().program;
  ASSERT_FALSE(beside.empty());
  EXPECT_EQ(diag::program_dir(), beside);
  EXPECT_EQ(diag::program_places().delivered, beside);
}

// The places set at start-up are the ones read afterwards, the directory
// where the program writes included, until the reset finds them again.
TEST_F(ProgramDir, ThePlacesSetOnceAreTheOnesEveryCallerReads) {
  const std::string t = make({"own", "share"});
  test::write_bytes(t + "share/AIDE.DBF", "delivered bytes");
  diag::set_program_places({t + "own/", t + "share/", t + "bin/"});
  EXPECT_EQ(diag::program_places().program, t + "bin/");
  file::set_last_error(file::dos::kLockViolation);
  EXPECT_EQ(diag::program_dir(), t + "own/");
  EXPECT_EQ(file::last_error(), file::dos::kLockViolation) << "asking for the directory is no file operation";
  EXPECT_EQ(diag::delivered_file("AIDE.DBF"), t + "own/AIDE.DBF");
  EXPECT_EQ(test::read_bytes(t + "own/AIDE.DBF"), "delivered bytes");
  diag::reset_places();
  EXPECT_EQ(diag::program_places().own, diag::find_program_places().own);
}

}  // namespace
