// A note written out: the export file byte for byte, the question before
// overwriting, a failed write, and the printout with its notice.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "diag/program_dir.h"
#include "notes_fixture.h"
#include "platform/base/file.h"
#include "platform/base/memory_backend.h"
#include "platform/console/keys.h"
#include "support/as_user.h"
#include "support/temp_dir.h"

namespace quillor::test {
namespace {

namespace fs = std::filesystem;

// Note 12 as exported: the 37-column heading (number in 2, title centred
// in 27, date), an empty line, the text cut at 37 columns.
const std::string kNoteTwelve =
    "12     LISTE DES COURSES     05/03/95\r\n"
    "                                     \r\n"
    "Du pain, du beurre et des oeufs pour \r\n"
    "la semaine prochaine.                \r\n";

class Output : public NotesTest {
 protected:
  // Twelve notes, the twelfth dated 5 March 1995.
  std::vector<NoteSpec> twelve() {
    std::vector<NoteSpec> notes;
    for (int n = 1; n <= 11; ++n) notes.push_back({"NOTE " + std::to_string(n), day(n, 1, 2026), "texte"});
    notes.push_back(
        {"LISTE DES COURSES", day(5, 3, 1995), "Du pain, du beurre et des oeufs pour la semaine prochaine."});
    return notes;
  }
  // "Exporter" (E twice), the note offered (the current one, 12), the
  // name typed.
  // Twelve notes on files in memory, and a COURSES.TXT there already.
  void twelve_in_memory(file::MemoryBackend& mem) {
    mem.add_directory("/notes");
    diag::set_program_places({"/notes/", "", ""});
    write_notes(twelve());
    mem.add_file("/notes/COURSES.TXT", "ancien");
  }
  void export_as(std::string_view name) {
    screen.keys({'E', 'E', keys::kEnter, keys::kEnter});
    screen.type(name);
    screen.keys({keys::kEnter});
  }
};

TEST_F(Output, NoteTwelveIsExportedByteForByte) {
  write_notes(twelve());
  export_as("courses");
  screen.keys({keys::kEnter, keys::kEsc});
  record_all();
  notes::run_notes();
  EXPECT_EQ(read_bytes(file("COURSES.TXT")), kNoteTwelve);
  EXPECT_FALSE(file::exists(file("COURSES.TXT.part")));
  EXPECT_TRUE(seen("Le Post-It n°12 a été exporté dans le fichier"));
  const std::string exported = file("COURSES.TXT");
  EXPECT_TRUE(seen("'" + exported + "'"));
  EXPECT_EQ(stored_notes().size(), 12u) << "the table as it was";
}

TEST_F(Output, AnExistingFileIsOverwrittenOnlyWhenTheUserSaysSo) {
  write_notes(twelve());
  write_bytes(file("COURSES.TXT"), "ancien");
  // "Non": the name is refused and Escape leaves; then "Oui".
  export_as("COURSES");
  screen.keys({keys::kEnter, keys::kEsc});
  export_as("COURSES");
  screen.keys({'O', keys::kEnter, keys::kEsc});
  std::vector<std::string> contents;
  record_all([&] { contents.push_back(read_bytes(file("COURSES.TXT"))); });
  notes::run_notes();
  EXPECT_TRUE(seen("Le Fichier 'COURSES.TXT' existe."));
  EXPECT_TRUE(seen("Voulez-vous l'écraser ?"));
  ASSERT_EQ(contents.size(), 29u);
  EXPECT_EQ(contents[14], "ancien") << "kept after Non and Escape";
  EXPECT_EQ(read_bytes(file("COURSES.TXT")), kNoteTwelve);
}

TEST_F(Output, ABlankNameIsRefused) {
  write_notes(twelve());
  screen.keys({'E', 'E', keys::kEnter, keys::kEnter, keys::kEnter, keys::kEsc, keys::kEsc});
  notes::run_notes();
  EXPECT_EQ(screen.pending(), 0u) << "Enter on a blank name stays in the field";
  EXPECT_TRUE(file::list(notes::notes_dir(), "*.TXT").empty());
}

TEST_F(Output, AFailedWriteIsReportedAndLeavesNoFile) {
  file::MemoryBackend mem;
  file::UseBackend use(mem);
  twelve_in_memory(mem);
  int failures = 0;
  // Each operation on the new file fails in turn, until the export goes
  // through: every failure shows the box, and no half file stands.
  for (long n = 1; n < 20; ++n) {
    SCOPED_TRACE("operation " + std::to_string(n) + " on the new file fails");
    snapshots.clear();
    Session session;
    mem.fail_at(n, file::dos::kWriteFault, "/notes/COURSES.TXT.part");
    screen.type("COURSES");
    screen.keys({keys::kEnter, 'O', keys::kEnter});
    record_all();
    notes::export_note(12);
    mem.clear_faults();
    EXPECT_FALSE(mem.has_file("/notes/COURSES.TXT.part"));
    if (seen("Le Post-It n°12 a été exporté dans le fichier")) {
      EXPECT_EQ(mem.bytes("/notes/COURSES.TXT"), kNoteTwelve);
      break;
    }
    ++failures;
    EXPECT_TRUE(seen(" Problème! "));
    EXPECT_TRUE(seen("Le Post-It n° 12"));
    EXPECT_TRUE(seen("n'a pas pu être exporté..."));
    EXPECT_TRUE(seen("Erreur d'écriture")) << "the reason, as the file layer gave it";
    // The old file goes only once the new one is whole: after a failed
    // rename, the user's "Oui" has let it go with nothing in its place.
    EXPECT_TRUE(!mem.has_file("/notes/COURSES.TXT") || mem.bytes("/notes/COURSES.TXT") == "ancien");
  }
  EXPECT_GE(failures, 3) << "create, write, sync, close and rename of the new file";
}

// The box says why, as the other file errors do: a folder where the file
// should be, a folder the user may not write in, a full disk.
TEST_F(Output, AFailedExportSaysWhy) {
  write_notes(twelve());
  // `replace`: the name is taken, and the user lets it go.
  auto try_export = [this](bool as_nobody, bool replace = false) {
    snapshots.clear();
    Session session;
    screen.type("COURSES");
    screen.keys({keys::kEnter});
    if (replace) screen.keys({'O'});
    screen.keys({keys::kEnter});
    record_all();
    std::optional<AsAnotherUser> user;
    if (as_nobody) {
      EXPECT_TRUE(user.emplace().ok());
    }
    notes::export_note(12);
  };

  fs::create_directory(file("COURSES.TXT"));
  try_export(false, true);
  EXPECT_TRUE(seen("n'a pas pu être exporté...")) << "a folder under the name";
  EXPECT_TRUE(seen("Accés refusé"));
  EXPECT_TRUE(fs::is_directory(file("COURSES.TXT")));
  fs::remove(file("COURSES.TXT"));

  const std::string folder = notes::notes_dir();
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  try_export(true);
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_TRUE(seen("n'a pas pu être exporté...")) << "a folder that cannot be written";
  EXPECT_TRUE(seen("Accés refusé"));
  EXPECT_FALSE(fs::exists(file("COURSES.TXT")));

  file::MemoryBackend mem;
  file::UseBackend use(mem);
  twelve_in_memory(mem);
  mem.set_free_space(10);
  try_export(false, true);
  EXPECT_TRUE(seen("n'a pas pu être exporté...")) << "a full disk";
  EXPECT_TRUE(seen("Erreur d'écriture"));
  EXPECT_EQ(mem.bytes("/notes/COURSES.TXT"), "ancien");
  EXPECT_FALSE(mem.has_file("/notes/COURSES.TXT.part"));
}

// On the file seam: a link planted under the export's temporary name is
// taken away, its target never written.
TEST_F(Output, ALinkPlantedAsTheTemporaryExportIsNeverWrittenThrough) {
  file::MemoryBackend mem;
  file::UseBackend use(mem);
  twelve_in_memory(mem);
  mem.add_file("/notes/victim", "precious");
  mem.add_link("/notes/COURSES.TXT.part", "victim");
  Session session;
  screen.type("COURSES");
  screen.keys({keys::kEnter, 'O', keys::kEnter});
  record_all();
  notes::export_note(12);
  EXPECT_TRUE(seen("Le Post-It n°12 a été exporté dans le fichier"));
  EXPECT_EQ(mem.bytes("/notes/COURSES.TXT"), kNoteTwelve);
  EXPECT_EQ(mem.bytes("/notes/victim"), "precious");
  EXPECT_EQ(mem.link_at("/notes/COURSES.TXT.part"), "");
}

class Printing : public Output {
 protected:
  Printing() { ::setenv("QUILLOR_LPT1", printed.file("LPT1.PRN").c_str(), 1); }
  ~Printing() override { ::unsetenv("QUILLOR_LPT1"); }
  TempDir printed;
};

TEST_F(Printing, NoteEightIsPrintedWithItsNoticeOnItsCard) {
  std::vector<NoteSpec> notes = twelve();
  notes[7] = {"IMPRIMER", day(8, 1, 2026), "Une ligne."};
  write_notes(notes);
  Session session;
  screen.type("8");
  screen.keys({keys::kEnter});
  notes::open_note(notes::op::kPrint);
  // Note 8 is in slot 2 (offset 4): the notice lies on its bottom edge.
  EXPECT_EQ(screen.row(13, 34, 20), " Impression en cours");
  EXPECT_EQ(screen.attr_run(13, 34, 53), "G+/W");
  EXPECT_EQ(screen.row(13, 54, 4), "... ");
  EXPECT_EQ(screen.attr_run(13, 54, 57), "G+*/W");
  EXPECT_EQ(read_bytes(printed.file("LPT1.PRN")), "\r\n 8" + std::string(9, ' ') + "IMPRIMER" + std::string(10, ' ') +
                                                      "08/01/26" + "\r\n" + std::string(37, ' ') + "\r\nUne ligne." +
                                                      std::string(27, ' ') + "\f");
  EXPECT_GE(screen.elapsed(), 1.0) << "a second's pause";
}

// A printer that is not ready: the box says so, and where LPT1 goes, the
// variable named when it set the device; a long path keeps its end.
TEST_F(Printing, APrinterThatIsNotReadyIsSaidSoWithWhereItsOutputGoes) {
  struct Case {
    std::optional<std::string> variable;  // QUILLOR_LPT1, or unset
    std::string shown;                    // the device line of the box (UTF-8)
  };
  const std::string absent = printed.path() + "/absent/LPT1.PRN";
  const std::string far = printed.path() + "/" + std::string(80, 'd') + "/LPT1.PRN";
  std::vector<Case> cases = {
      {absent, "LPT1 : QUILLOR_LPT1=" + absent},
      {far, "LPT1 : ..." + far.substr(far.size() - 63)},
  };
  if (!std::filesystem::exists("/dev/lp0")) cases.push_back({std::nullopt, "LPT1 : /dev/lp0"});
  write_notes(twelve());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    if (c.variable) ::setenv("QUILLOR_LPT1", c.variable->c_str(), 1);
    else ::unsetenv("QUILLOR_LPT1");
    snapshots.clear();
    Session session;
    screen.type("8");
    screen.keys({keys::kEnter, keys::kEnter});
    record_all();
    notes::open_note(notes::op::kPrint);
    EXPECT_TRUE(seen("Vérifiez votre imprimante"));
    EXPECT_TRUE(seen("avant de relancer l'impression..."));
    EXPECT_TRUE(seen(" Problème ! "));
    EXPECT_TRUE(seen(c.shown));
  }
}

}  // namespace
}  // namespace quillor::test
