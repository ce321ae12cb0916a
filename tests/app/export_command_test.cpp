// quillor --export: the whole guide on standard output or in a file, the
// UTF-8 form, and what a damaged guide or a failed write leaves: one
// French line, exit code 2, and never a half-written file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/commands/command_line.h"
#include "guide/registry.h"
#include "platform/base/cp437.h"
#include "platform/base/file.h"
#include "platform/base/memory_backend.h"
#include "support/app_fixture.h"

namespace quillor::test {
namespace {

namespace fs = std::filesystem;

// Runs app::export_guide on a small guide and checks the exit code, the text on both streams and
// what is left in the folder. Export hands it a parsed command line inside a real folder on disk;
// ExportInMemory fills the request by hand and works on a file backend in memory, where a chosen
// operation can be made to fail or to end the process. Each run comes back as an Outcome, which
// the tests compare with the expected bytes and messages. Guide text is CP437 while these literals
// are UTF-8, hence the conversion here.
std::string cp(std::string_view utf8) { return cp437::from_utf8(utf8); }

// A list of two texts; the first one holds accents, a coded control
// character and a see-also link.
GuideBuilder sample(bool damaged = false) {
  GuideBuilder g;
  g.title("Exemple");
  auto list = g.short_entry();
  auto first = g.long_entry(
      {cp("Première ligne, accentuée : é à ç"), "Un ^C07 caractere de controle", cp("Fin du texte « un »")});
  auto second = g.long_entry({cp("Le second texte"), std::string(70, '.'), std::string(70, '.')});
  g.see_also(first, cp("Le second"), second);
  g.item(list, cp("Première entrée"), first);
  g.item(list, "Seconde entree", second);
  // The bad type goes on the second text, so the export reads and writes the first one before it
  // meets the error.
  if (damaged) g.type(second, 9);
  g.prompt(g.menu("Sommaire"), "Tout", list);
  return g;
}

struct Outcome {
  int code = -1;
  std::string out, err;
};

class Export : public AppTest {
 protected:
  // Parses the line as the program would, then exports from inside the test folder, so that
  // relative names such as SORTIE.TXT land there. A caller that passes its own stream gets an
  // empty Outcome::out, since the local stream then receives nothing.
  Outcome run_export(const std::vector<std::string>& line, std::ostream* out_stream = nullptr) {
    InDirectory here(dir.path());
    Outcome o;
    std::ostringstream out, err;
    const app::Request request = app::parse_command_line(line);
    EXPECT_EQ(request.action, app::Request::Action::kExport) << request.error;
    o.code = app::export_guide(request, out_stream ? *out_stream : out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
  }
  // The files of the folder, temporary ones included.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir.path())) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }
};

TEST_F(Export, TheGuideGoesToStandardOutputOrToTheFileInTheSameBytes) {
  auto g = sample();
  const std::string path = guide("EXEMPLE.NG", g);
  const Outcome shown = run_export({"--export", path});
  EXPECT_EQ(shown.code, 0);
  EXPECT_EQ(shown.err, "");
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ(shown.out.rfind("\r\n", 0), 0u) << "every line after CR LF, as the export file";
  EXPECT_NE(shown.out.find("\r\n" + cp("Première ligne, accentuée : é à ç")), std::string::npos);
  // The coded ^C07 of the sample must come out as the single byte 7. The blank after \x07 also
  // ends the escape, which would otherwise take the c of the word as a hex digit.
  EXPECT_NE(shown.out.find("Un \x07 caractere"), std::string::npos) << "control characters kept";
  EXPECT_NE(shown.out.find("<<< Guide Norton: EXEMPLE.NG >>>"), std::string::npos);

  const std::string former = file("SORTIE.TXT", "ancien contenu plus long que rien");
  fs::permissions(former, fs::perms::owner_read | fs::perms::owner_write);
  const Outcome written = run_export({"--export", "EXEMPLE.NG", "-o", "SORTIE.TXT"});
  EXPECT_EQ(written.code, 0) << written.err;
  EXPECT_EQ(written.out + written.err, "");
  EXPECT_EQ(read_bytes(dir.file("SORTIE.TXT")), shown.out) << "the file replaced whole";
  EXPECT_EQ(fs::status(former).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
      << "a file only its owner reads stays so";
  EXPECT_EQ(names(), (std::vector<std::string>{"EXEMPLE.NG", "SORTIE.TXT"})) << "no temporary file left";
  EXPECT_FALSE(guide::is_guide_open());
}

TEST_F(Export, TheUtf8FormHasLfLineEndsAndReadsBackToTheSameText) {
  auto g = sample();
  const std::string path = guide("EXEMPLE.NG", g);
  const std::string cp437_text = run_export({"--export", path}).out;
  const Outcome utf8 = run_export({"--export", path, "--utf8"});
  EXPECT_EQ(utf8.code, 0);
  EXPECT_EQ(utf8.out.find('\r'), std::string::npos);
  EXPECT_NE(utf8.out.find("\nPremière ligne, accentuée : é à ç\n"), std::string::npos);
  EXPECT_NE(utf8.out.find("Un • caractere"), std::string::npos) << "a control character as the screen shows it";
  std::string back;
  // Each LF is widened to CR LF before the conversion, as "a\nb" becoming "a\r\nb". The equality
  // below then holds only if the bullet also returns to byte 7 and the accented letters to their
  // CP437 bytes.
  for (char c : utf8.out) back += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(cp437::from_utf8(back), cp437_text);
}

TEST_F(Export, ADamagedGuideLeavesNoFileAndTheFormerOneAsItWas) {
  auto g = sample(true);
  const std::string path = guide("CASSE.NG", g);
  const std::string message = "quillor : « " + path + " » : erreur de lecture du Norton Guide (Données incorrectes).\n";
  const Outcome fresh = run_export({"--export", path, "-o", "NOUVEAU.TXT"});
  EXPECT_EQ(fresh.code, app::kExitRefused);
  EXPECT_EQ(fresh.err, message);
  EXPECT_EQ(names(), std::vector<std::string>{"CASSE.NG"}) << "no file, not even a temporary one";

  file("ANCIEN.TXT", "le texte d'avant");
  const Outcome kept = run_export({"--export", path, "-o", "ANCIEN.TXT"});
  EXPECT_EQ(kept.code, app::kExitRefused);
  EXPECT_EQ(read_bytes(dir.file("ANCIEN.TXT")), "le texte d'avant");
  EXPECT_EQ(names(), (std::vector<std::string>{"ANCIEN.TXT", "CASSE.NG"}));

  const Outcome out = run_export({"--export", path});
  EXPECT_EQ(out.code, app::kExitRefused);
  EXPECT_EQ(out.err, message);
  // Bytes already sent to a stream cannot be taken back, so the first text is present here
  // although the exit code reports a refusal.
  EXPECT_NE(out.out.find("Fin du texte"), std::string::npos) << "on standard output, what was read is written";
}

// A standard output that takes nothing, as /dev/full.
class FullStream : public std::streambuf {
 protected:
  // No buffer is set, so single characters arrive here and blocks in xsputn below. Both refuse,
  // which puts the ostream into an error state that the exporter has to notice.
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST_F(Export, AWriteThatFailsIsOneLineAndExitCodeTwo) {
  auto g = sample();
  const std::string path = guide("EXEMPLE.NG", g);
  FullStream full;
  std::ostream out(&full);
  const Outcome to_stdout = run_export({"--export", path}, &out);
  EXPECT_EQ(to_stdout.code, app::kExitRefused);
  EXPECT_EQ(to_stdout.err, "quillor : écriture impossible sur la sortie standard (Erreur d'écriture).\n");

  // On Linux this device can be opened and then refuses the data, so the failure comes from the
  // writing and not from a missing name.
  const Outcome to_device = run_export({"--export", path, "-o", "/dev/full"});
  EXPECT_EQ(to_device.code, app::kExitRefused);
  EXPECT_EQ(to_device.err, "quillor : « /dev/full » : écriture impossible (Erreur d'écriture).\n");

  const Outcome to_nowhere = run_export({"--export", path, "-o", "absent/SORTIE.TXT"});
  EXPECT_EQ(to_nowhere.err, "quillor : « absent/SORTIE.TXT » : écriture impossible (Chemin non trouvé).\n");
  const Outcome to_folder = run_export({"--export", path, "-o", dir.path()});
  EXPECT_EQ(to_folder.err, "quillor : « " + dir.path() + " » est un dossier : -o demande un fichier.\n");
}

// A link planted under the temporary name is taken away, its target never
// written, and the export goes where it was asked.
TEST_F(Export, ALinkPlantedAsTheTemporaryFileIsNeverWrittenThrough) {
  auto g = sample();
  guide("EXEMPLE.NG", g);
  const std::string victim = file("victim", "precious");
  // The name must be the one the exporter builds: a dot, the output name, the process number and
  // .tmp, for example .SORTIE.TXT.4321.tmp. With another name the link would not be met and the
  // test would prove nothing.
  fs::create_symlink(victim, dir.file(".SORTIE.TXT." + std::to_string(::getpid()) + ".tmp"));
  const Outcome written = run_export({"--export", "EXEMPLE.NG", "-o", "SORTIE.TXT"});
  EXPECT_EQ(written.code, 0) << written.err;
  EXPECT_EQ(read_bytes(victim), "precious");
  EXPECT_EQ(read_bytes(dir.file("SORTIE.TXT")), run_export({"--export", "EXEMPLE.NG"}).out);
  EXPECT_EQ(names(), (std::vector<std::string>{"EXEMPLE.NG", "SORTIE.TXT", "victim"}));
}

// The export of the sample in memory, as the command line gives it once
// checked, into "/g/SORTIE.TXT" beside "/g/EXEMPLE.NG".
class ExportInMemory : public Export {
 protected:
  ExportInMemory() {
    auto g = sample();
    const auto bytes = g.build();
    memory.add_directory("/g");
    memory.add_file("/g/EXEMPLE.NG", std::string(bytes.begin(), bytes.end()));
    memory.add_file("/g/SORTIE.TXT", "le texte d'avant");
  }
  // Fills in the request directly, without the parser, so that nothing but the export itself works
  // on the backend. Outcome::out stays empty, since the tests read the result from the backend.
  Outcome run() {
    app::Request request;
    request.action = app::Request::Action::kExport;
    request.guide = "/g/EXEMPLE.NG";
    request.output = "/g/SORTIE.TXT";
    std::ostringstream out, err;
    Outcome o;
    o.code = app::export_guide(request, out, err);
    o.err = err.str();
    return o;
  }
  unsigned permissions(const std::string& path) {
    file::PathLook look;
    EXPECT_TRUE(file::look(path, look));
    return look.permissions;
  }

  file::MemoryBackend memory;
  // Declared after memory, hence built from a live backend and destroyed before it.
  file::UseBackend use{memory};
  const std::string temporary = "/g/.SORTIE.TXT." + std::to_string(::getpid()) + ".tmp";
};

TEST_F(ExportInMemory, AFileThatFailsHalfwayIsRemovedAndTheFormerOneKept) {
  struct Fault {
    const char* what;
    long nth;  // the operation on the temporary file that fails (the first takes a stale one away)
  };
  // The table follows the order in which the export handles its temporary file, from erasing a
  // stale one to closing the new one. An operation added or moved in the exporter shifts these
  // numbers, so the names must be moved with them.
  for (const Fault& f : {Fault{"the erasure", 1}, Fault{"the creation", 2}, Fault{"the permissions", 3},
                         Fault{"the write", 4}, Fault{"the sync", 5}, Fault{"the close", 6}}) {
    SCOPED_TRACE(f.what);
    // The third argument limits the count to operations on that name, so looks at the guide or the
    // output do not use up nth.
    memory.fail_at(f.nth, 29, temporary);
    const Outcome o = run();
    EXPECT_EQ(o.code, app::kExitRefused);
    EXPECT_EQ(o.err, "quillor : « /g/SORTIE.TXT » : écriture impossible (Erreur d'écriture).\n");
    EXPECT_EQ(memory.bytes("/g/SORTIE.TXT"), "le texte d'avant");
    EXPECT_FALSE(memory.has_file(temporary));
    memory.clear_faults();
  }
}

// Every operation of the export, the looks at the names included, fails
// once in its turn, or the process is killed there: the name then holds
// the former text or the whole export, never part of it, and a failure is
// told in one line.
TEST_F(ExportInMemory, AnyOperationThatFailsOrIsCutLeavesTheFormerTextOrTheWholeExport) {
  // The difference of two readings gives the length of one run without the operations of the
  // set-up. That same run, free of faults, supplies the whole text used as reference below.
  const long before = memory.operations();
  ASSERT_EQ(run().code, 0);
  const long operations = memory.operations() - before;
  const std::string whole = memory.bytes("/g/SORTIE.TXT");
  ASSERT_NE(whole.find("Fin du texte"), std::string::npos);
  ASSERT_GT(operations, 8);
  for (const bool kill : {false, true}) {
    for (long nth = 1; nth <= operations; ++nth) {
      SCOPED_TRACE((kill ? "killed at operation " : "failed at operation ") + std::to_string(nth));
      // The round before may have replaced the output, or stopped in the middle of its work. The
      // file layer and the backend therefore start afresh, and the former text is put back before
      // the next fault is set.
      file::reset();
      memory.restart();
      memory.add_file("/g/SORTIE.TXT", "le texte d'avant");
      if (kill) memory.kill_at(nth);
      else memory.fail_at(nth, 29);
      const Outcome o = run();
      const std::string left = memory.bytes("/g/SORTIE.TXT");
      EXPECT_TRUE(left == whole || left == "le texte d'avant");
      // A killed process can neither clean up nor report, so its temporary file and its exit code
      // are not judged.
      if (kill) continue;
      EXPECT_FALSE(memory.has_file(temporary)) << "a temporary file left after a single fault";
      // A fault may hit an operation the export can do without. Success is then allowed, but only
      // with the whole text in place and no message.
      if (o.code == 0) {
        EXPECT_EQ(left, whole);
        EXPECT_EQ(o.err, "");
      } else {
        EXPECT_EQ(left, "le texte d'avant");
        EXPECT_EQ(o.err.rfind("quillor : ", 0), 0u) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
      }
    }
  }
}

// A file only its owner may read stays so once replaced.
TEST_F(ExportInMemory, AReplacedFileKeepsItsPermissions) {
  const file::Handle h = file::open("/g/SORTIE.TXT", file::Mode::kReadWrite);
  ASSERT_TRUE(file::set_permissions(h, 0600));
  file::close(h);
  ASSERT_EQ(run().code, 0);
  EXPECT_EQ(permissions("/g/SORTIE.TXT"), 0600u);
  // Shows that the file was really replaced; with the old text still there, the kept permissions
  // would mean nothing.
  EXPECT_NE(memory.bytes("/g/SORTIE.TXT"), "le texte d'avant");
}

}  // namespace
}  // namespace quillor::test

namespace quillor::test {
namespace {

// -o naming the guide itself, by another spelling or through a link,
// replaced the guide with its own export and said nothing.
TEST_F(Export, TheGuideItselfIsNeverTheOutput) {
  auto g = sample();
  const std::string path = guide("EXEMPLE.NG", g);
  const std::string before = read_bytes(path);
  fs::create_symlink(path, dir.file("LIEN.TXT"));
  // Four spellings of one file: bare, with ./, absolute and through a link. A comparison of the
  // typed names would catch only the first, so the guide and the output have to be compared as
  // files.
  for (const std::string& target : std::vector<std::string>{"EXEMPLE.NG", "./EXEMPLE.NG", path, "LIEN.TXT"}) {
    SCOPED_TRACE(target);
    const Outcome o = run_export({"--export", "EXEMPLE.NG", "-o", target});
    EXPECT_EQ(o.code, app::kExitRefused);
    EXPECT_EQ(o.err, "quillor : « " + target + " » est le guide exporté : -o demande un autre fichier.\n");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(read_bytes(path), before) << "the guide is untouched";
    EXPECT_EQ(names(), (std::vector<std::string>{"EXEMPLE.NG", "LIEN.TXT"})) << "nothing written";
  }
}

}  // namespace
}  // namespace quillor::test
