// The command line: what each argument asks for, the answers given without
// the screen, and whole runs started on a folder or a guide.
#include "app/commands/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/finder/finder.h"
#include "diag/probes.h"
#include "diag/program_dir.h"
#include "guide/registry.h"
#include "platform/console/keys.h"
#include "support/app_fixture.h"

namespace quillor::test {
namespace {

using Action = app::Request::Action;

// A guide of two items, long enough to pass the smallest guide size.
GuideBuilder two_items(const std::string& title) {
  GuideBuilder g;
  g.title(title);
  // The list exists before the menu, whose prompt has to point to it.
  auto list = g.short_entry();
  for (const char* name : {"Premier article", "Second article"})
    g.item(list, name, g.long_entry({title + " : un texte assez long pour que le guide passe la taille minimale."}));
  g.prompt(g.menu("Sommaire"), "Tout", list);
  return g;
}

// Expected paths go through this because the parser gives resolved ones: a temporary folder
// reached through a symbolic link would otherwise fail the comparison. A path that does not
// resolve comes back unchanged.
std::string real(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

class CommandLine : public AppTest {
 protected:
  // A folder of its own holding two guides, apart from the current directory.
  std::string other_folder() {
    const std::string folder = dir.file("ailleurs");
    std::filesystem::create_directory(folder);
    two_items("Beta").write(folder + "/BETA.NG");
    two_items("Gamma").write(folder + "/GAMMA.NG");
    return folder;
  }
};

// What one command line gives: the request, the exit code of the answer
// given without the screen, and what it writes on each output.
struct Answer {
  app::Request request;
  std::optional<int> code;
  std::string out, err;
};
// Takes the arguments through the same two steps for every case, parsing and then answering, with
// string streams in place of the real outputs. An empty code means that the request needs the
// screen.
Answer answer(const std::vector<std::string>& args) {
  Answer a;
  a.request = app::parse_command_line(args);
  std::ostringstream out, err;
  a.code = app::answer_without_screen(a.request, out, err);
  a.out = out.str();
  a.err = err.str();
  return a;
}

// The brackets keep an empty argument visible in a failure message: "--export" followed by ""
// prints as " [--export] []".
std::string shown(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& a : args) text += " [" + a + "]";
  return text;
}

TEST_F(CommandLine, AFolderOrAGuideIsARunWithItsAbsolutePath) {
  auto alpha = two_items("Alpha");
  const std::string guide_path = guide("ALPHA.NG", alpha);
  // Real guides whose names look like options, so that the cases after "--" find a file and can
  // fail only on how the name is read.
  guide("-tiret.ng", alpha);
  guide("--export", alpha);
  const std::string folder = other_folder();
  const std::string d = real(dir.path()) + "/";
  struct Case {
    std::vector<std::string> args;
    std::string folder, guide;
  };
  // No argument leaves both fields empty. A folder ends with one "/", whether or not it was typed
  // with one, and a guide also fills in its own folder.
  const Case cases[] = {
      {{}, "", ""},
      {{folder}, d + "ailleurs/", ""},
      {{folder + "/"}, d + "ailleurs/", ""},
      {{guide_path}, d, d + "ALPHA.NG"},
      {{"ALPHA.NG"}, d, d + "ALPHA.NG"},
      {{"--", "-tiret.ng"}, d, d + "-tiret.ng"},
      {{"--", "--export"}, d, d + "--export"},  // after "--", a name like an option is a name
  };
  // The bare names in the cases are looked for from here, so this must be in place before the
  // first command line is parsed.
  InDirectory here(dir.path());
  for (const Case& c : cases) {
    const Answer a = answer(c.args);
    EXPECT_EQ(a.request.action, Action::kRun) << shown(c.args);
    EXPECT_EQ(a.request.folder, c.folder) << shown(c.args);
    EXPECT_EQ(a.request.guide, c.guide) << shown(c.args);
    // No code: a run is not answered without the screen, and so writes nothing either.
    EXPECT_EQ(a.code, std::nullopt) << shown(c.args);
    EXPECT_EQ(a.out + a.err, "") << shown(c.args);
  }
  EXPECT_FALSE(guide::is_guide_open()) << "checking a guide leaves none open";
}

TEST_F(CommandLine, ABadArgumentIsOneFrenchLineAndExitCodeTwo) {
  auto alpha = two_items("Alpha");
  const std::string guide_path = guide("ALPHA.NG", alpha);
  guide("-tiret.ng", alpha);
  // The two files fail different checks: 600 bytes pass the smallest size and are refused for
  // their content, while two bytes are refused for their size although they begin like a guide.
  const std::string text = file("texte.txt", std::string(600, 'x'));
  const std::string small = file("court.ng", "NG");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The messages quote the argument as it was typed, not its resolved path. The first fault
  // decides: "-x" is refused even with "--help" behind it. An empty name after --export counts as
  // no name at all.
  std::vector<Case> cases = {
      {{"absent.ng"}, "« absent.ng » : fichier ou dossier introuvable."},
      {{text}, "« " + text + " » n'est pas un Norton Guide (Fichier 'Norton Guide' incorrecte)."},
      {{small}, "« " + small + " » n'est pas un Norton Guide (Taille de fichier incorrecte)."},
      {{"/dev/null"}, "« /dev/null » n'est ni un dossier ni un fichier."},
      {{"--bogus"}, "option inconnue « --bogus » ; quillor --help donne l'usage."},
      {{"-x", "--help"}, "option inconnue « -x » ; quillor --help donne l'usage."},
      {{"-tiret.ng"}, "option inconnue « -tiret.ng » ; quillor --help donne l'usage."},
      {{guide_path, dir.path()}, "un seul dossier ou guide à la fois ; quillor --help donne l'usage."},
      {{"--export"}, "--export demande le guide à exporter ; quillor --help donne l'usage."},
      {{"--export", ""}, "--export demande le guide à exporter ; quillor --help donne l'usage."},
      {{"--export", guide_path, "-o"}, "-o demande le fichier à écrire ; quillor --help donne l'usage."},
      {{"--export", guide_path, guide_path}, "--export prend un seul guide ; quillor --help donne l'usage."},
      {{"--export", dir.path()}, "« " + dir.path() + " » est un dossier : --export demande un guide."},
      {{"--export", text}, "« " + text + " » n'est pas un Norton Guide (Fichier 'Norton Guide' incorrecte)."},
      {{"--export", "absent.ng", "--utf8"}, "« absent.ng » : fichier ou dossier introuvable."},
      {{"--utf8", guide_path}, "--utf8 et -o ne servent qu'avec --export ; quillor --help donne l'usage."},
      {{"-o", "x.txt"}, "--utf8 et -o ne servent qu'avec --export ; quillor --help donne l'usage."},
      {{"--export", "--"}, "--export demande le guide à exporter ; quillor --help donne l'usage."},
      {{"--export", "ALPHA.NG", "-o", "--"}, "-o demande le fichier à écrire ; quillor --help donne l'usage."},
      // After "--" every argument is a name: "-o" and "--export" too.
      {{"--export", "--", "-tiret.ng", "-o", "x.txt"}, "--export prend un seul guide ; quillor --help donne l'usage."},
      {{"--", "--export", "-tiret.ng"}, "un seul dossier ou guide à la fois ; quillor --help donne l'usage."},
  };
  // Root reads every file and folder, so the unreadable cases hold for others only.
  if (::geteuid() != 0) {
    // A valid guide, so that only its access rights can be the reason for the refusal.
    const std::string locked = guide("FERME.NG", alpha);
    ::chmod(locked.c_str(), 0);
    const std::string shut = dir.file("clos");
    std::filesystem::create_directory(shut);
    ::chmod(shut.c_str(), 0);
    // Added only where the rights were really taken away, so that under root the table simply
    // stays two cases shorter.
    cases.push_back({{locked}, "« " + locked + " » : fichier illisible (Accès refusé au fichier)."});
    cases.push_back({{shut}, "« " + shut + " » : dossier illisible (Accès refusé au fichier)."});
  }
  InDirectory here(dir.path());
  for (const Case& c : cases) {
    const Answer a = answer(c.args);
    EXPECT_EQ(a.request.action, Action::kRefuse) << shown(c.args);
    EXPECT_EQ(a.code, app::kExitRefused) << shown(c.args);
    // Compares the whole output, which proves that there is exactly one line, with the program's
    // name in front and a line end behind.
    EXPECT_EQ(a.err, "quillor : " + c.message + "\n") << shown(c.args);
    // Standard output stays empty, so that a refused export sent to a file puts no message in it.
    EXPECT_EQ(a.out, "") << shown(c.args);
  }
}

TEST_F(CommandLine, ExportTakesItsGuideTheUtf8FormAndTheFileInAnyOrder) {
  auto alpha = two_items("Alpha");
  guide("ALPHA.NG", alpha);
  guide("-tiret.ng", alpha);
  const std::string d = real(dir.path()) + "/";
  struct Case {
    std::vector<std::string> args;
    bool utf8;
    std::string output;
    // The default spares the cases on ALPHA.NG a fourth value; those on the dashed guide give
    // their own.
    std::string guide = "ALPHA.NG";
  };
  // Directly after --export a name may begin with one dash, although the same "-tiret.ng" alone is
  // refused as an unknown option. A "--" may also stand between -o and its file: the output is
  // then "-sortie.txt", not "--".
  const Case cases[] = {
      {{"--export", "ALPHA.NG"}, false, ""},
      {{"--export", "ALPHA.NG", "--utf8"}, true, ""},
      {{"-o", "sortie.txt", "--utf8", "--export", "ALPHA.NG"}, true, "sortie.txt"},
      {{"--export", "ALPHA.NG", "--output", "sortie.txt"}, false, "sortie.txt"},
      // "--" ends the options, also where --export or -o waits for its name.
      {{"--export", "--", "-tiret.ng"}, false, "", "-tiret.ng"},
      {{"--utf8", "--export", "-tiret.ng"}, true, "", "-tiret.ng"},
      {{"--export", "-tiret.ng", "-o", "--", "-sortie.txt"}, false, "-sortie.txt", "-tiret.ng"},
      {{"--utf8", "--export", "--", "-tiret.ng"}, true, "", "-tiret.ng"},
  };
  InDirectory here(dir.path());
  for (const Case& c : cases) {
    const app::Request r = app::parse_command_line(c.args);
    EXPECT_EQ(r.action, Action::kExport) << shown(c.args) << r.error;
    // The guide comes back as an absolute path, while the output name below is kept as typed.
    EXPECT_EQ(r.guide, d + c.guide) << shown(c.args);
    EXPECT_EQ(r.utf8, c.utf8) << shown(c.args);
    EXPECT_EQ(r.output, c.output) << shown(c.args);
  }
  EXPECT_FALSE(guide::is_guide_open());
  // Goes one step further than the cases above, which only parse: this one really exports, and
  // without -o the text lands on standard output.
  const Answer dashed = answer({"--utf8", "--export", "--", "-tiret.ng"});
  EXPECT_EQ(dashed.code, 0) << dashed.err;
  EXPECT_NE(dashed.out.find("Alpha : un texte assez long"), std::string::npos) << dashed.out;
}

TEST_F(CommandLine, HelpAndVersionAnswerOnStandardOutputWithCodeZero) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // The first argument wins here too: "-h" hides the bad option behind it, just as a bad option in
  // front hides "--help" in the refused cases.
  const Case cases[] = {
      {{"--help"}, app::usage_text()},
      {{"-h"}, app::usage_text()},
      {{"-h", "--bogus", "absent.ng"}, app::usage_text()},  // the rest is not read
      {{"--version"}, "quillor 1.8\n"},
  };
  for (const Case& c : cases) {
    const Answer a = answer(c.args);
    EXPECT_EQ(a.code, 0) << shown(c.args);
    EXPECT_EQ(a.out, c.out) << shown(c.args);
    EXPECT_EQ(a.err, "") << shown(c.args);
  }
}

TEST_F(CommandLine, TheUsageSaysWhereTheProgramKeepsItsFilesAndFitsTheTerminal) {
  const std::string usage = app::usage_text();
  // Searching backwards from position 0 can match only at the start, so this checks that the text
  // begins with the usage line.
  EXPECT_EQ(usage.rfind("Usage : quillor [DOSSIER | GUIDE.NG]\n", 0), 0u);
  // The line ends on both sides make it a whole line, indented by two blanks, and not a part of a
  // longer path.
  EXPECT_NE(usage.find("\n  " + diag::program_places().program + "\n"), std::string::npos)
      << "where guides are looked for";
  EXPECT_NE(usage.find("\n  " + diag::program_places().own + "\n"), std::string::npos) << "where it writes";
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) {
    std::size_t columns = 0;
    // Counts every byte except those of the form 10xxxxxx, which continue a character. "é" is C3
    // A9: C3 counts and A9 does not, so it takes one column although it has two bytes.
    for (unsigned char c : line) columns += (c & 0xC0) != 0x80;  // UTF-8 lead bytes
    EXPECT_LE(columns, 80u) << line;
  }
}

// One snapshot is kept for each key, showing the screen that the key answers: 0 is the about box,
// 1 the guide, 2 the finder, 3 the guide again after Escape, 4 and 5 the second finder before and
// after the move up, and 6 the guide chosen there.
TEST_F(CommandLine, AGuideOnTheCommandLineOpensWithoutTheFinderAndOuvrirListsItsFolder) {
  auto alpha = two_items("Alpha");
  guide("ALPHA.NG", alpha);  // in the current directory: not listed
  const std::string folder = other_folder();
  // Set before run(), which starts the program with these arguments.
  args = {folder + "/GAMMA.NG"};
  record(7);
  // The number of keys and the number given to record() go together; a key added here shifts the
  // indexes of the snapshots behind it. Ctrl-Q comes last to end the run.
  screen.keys({keys::kEnter, keys::alt('O'), keys::kEsc, keys::alt('O'), keys::kUp, keys::kEnter, keys::ctrl('Q')});
  EXPECT_EQ(run(), 0);
  // Stops the test here if a screen is lacking, since the lines below index up to 6.
  ASSERT_EQ(snapshots.size(), 7u);
  EXPECT_NE(snapshots[1][1].find("<<< Gamma >>>"), std::string::npos) << "the guide at once, after the about box";
  EXPECT_NE(snapshots[1][4].find("Premier article"), std::string::npos);
  // The finder must not show behind the about box either, which is where a start without a guide
  // could be mistaken for this one.
  EXPECT_EQ(snapshots[0][1].find("Ouvrir..."), std::string::npos);

  const auto& finder = snapshots[2];  // Alt-O
  EXPECT_NE(finder[1].find(" Ouvrir... "), std::string::npos);
  // The path shown is the resolved one with its final "/", hence real() around the folder.
  EXPECT_NE(finder[2].find(" Chemin = " + real(folder) + "/"), std::string::npos) << finder[2];
  EXPECT_NE(finder[5].find("Beta"), std::string::npos);
  EXPECT_EQ(finder[6].rfind("│√ Gamma", 0), 0u) << "the given guide is the one open, under the cursor";
  for (const auto& row : finder)
    EXPECT_EQ(row.find("Alpha"), std::string::npos) << "the current directory is not listed";

  EXPECT_NE(snapshots[3][1].find("<<< Gamma >>>"), std::string::npos) << "Escape: the same guide again";
  EXPECT_NE(snapshots[6][1].find("<<< Beta >>>"), std::string::npos) << "Ouvrir opens another guide";
  // The screen shows only a title; this checks that the file behind it is the one in the given
  // folder.
  EXPECT_EQ(app::chosen_guide_path(), real(folder) + "/BETA.NG");
}

// Three guides in three places tell the sources apart: Alpha in the current directory must not
// appear, Delta in the program's own directory must, and Beta and Gamma come from the folder
// given.
TEST_F(CommandLine, AFolderOnTheCommandLineIsListedInsteadOfTheCurrentDirectory) {
  auto alpha = two_items("Alpha");
  guide("ALPHA.NG", alpha);
  auto delta = two_items("Delta");
  delta.write(home.file("DELTA.NG"));  // the program's own directory stays listed
  const std::string folder = other_folder();
  args = {folder};
  record(3);
  // The first Enter leaves the about box, the second takes the finder's first guide, and Ctrl-Q
  // ends the run.
  screen.keys({keys::kEnter, keys::kEnter, keys::ctrl('Q')});
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(snapshots.size(), 3u);
  const auto& finder = snapshots[1];
  EXPECT_NE(finder[1].find(" Ouvrir... "), std::string::npos);
  std::vector<std::string> titles;
  // Offsets are in bytes: the frame's "│" takes three, then come the mark's column and a blank, so
  // the title starts at 5. This holds because no guide is open yet; a "√" in the mark's column
  // would take three bytes and move the title by two.
  for (int row = 5; row <= 8; ++row) titles.push_back(finder[static_cast<std::size_t>(row)].substr(5, 5));
  // Titles of both folders are mixed in alphabetical order, and the blank fourth row proves that
  // the list ends there, without Alpha.
  EXPECT_EQ(titles, (std::vector<std::string>{"Beta ", "Delta", "Gamma", "     "}));
  EXPECT_NE(snapshots[2][1].find("<<< Beta >>>"), std::string::npos);
}

}  // namespace
}  // namespace quillor::test
