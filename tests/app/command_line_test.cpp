// The command line: what each argument asks for, the answers given without
// the screen, and whole runs started on a folder or a guide.
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/finder.h"
#include "app/menu.h"
#include "diag/probes.h"
#include "diag/program_dir.h"
#include "guide/registry.h"
#include "platform/base/error.h"
#include "platform/console/keys.h"
#include "support/app_fixture.h"
#include "ui/menubar.h"

namespace quillor::test {
namespace {

using Action = app::Request::Action;

// A guide of two items, long enough to pass the smallest guide size.
GuideBuilder two_items(const std::string& title) {
  GuideBuilder g;
  g.title(title);
  auto list = g.short_entry();
  for (const char* name : {"Premier article", "Second article"})
    g.item(list, name, g.long_entry({title + " : un texte assez long pour que le guide passe la taille minimale."}));
  g.prompt(g.menu("Sommaire"), "Tout", list);
  return g;
}

std::string real(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

class CommandLine : public AppTest {
 protected:
  ~CommandLine() override {
    guide::set_menu_hook(nullptr);
    app::reset_menu();
    app::reset_main();
    app::reset_finder();
    ui::menubar_reset();
    platform::reset_errors();
  }
  // A folder of its own holding two guides, apart from the current directory.
  std::string other_folder() {
    const std::string folder = dir.file("ailleurs");
    std::filesystem::create_directory(folder);
    two_items("Beta").write(folder + "/BETA.NG");
    two_items("Gamma").write(folder + "/GAMMA.NG");
    return folder;
  }
};

TEST_F(CommandLine, EachArgumentGivesARequestOrOneFrenchLine) {
  auto alpha = two_items("Alpha");
  const std::string guide_path = guide("ALPHA.NG", alpha);
  const std::string dashed = guide("-tiret.ng", alpha);
  const std::string text = file("texte.txt", std::string(600, 'x'));
  const std::string small = file("court.ng", "NG");
  const std::string folder = other_folder();
  const std::string d = real(dir.path()) + "/";
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::string folder, guide;  // of a run
    std::string err;            // what standard error shows
    std::optional<int> code;
  };
  std::vector<Case> cases = {
      {{}, Action::kRun, "", "", "", std::nullopt},
      {{folder}, Action::kRun, d + "ailleurs/", "", "", std::nullopt},
      {{folder + "/"}, Action::kRun, d + "ailleurs/", "", "", std::nullopt},
      {{guide_path}, Action::kRun, d, d + "ALPHA.NG", "", std::nullopt},
      {{"ALPHA.NG"}, Action::kRun, d, d + "ALPHA.NG", "", std::nullopt},
      {{"--", "-tiret.ng"}, Action::kRun, d, d + "-tiret.ng", "", std::nullopt},
      {{"absent.ng"},
       Action::kRefuse, "", "",
       "quillor : « absent.ng » : fichier ou dossier introuvable.\n", 2},
      {{text},
       Action::kRefuse, "", "",
       "quillor : « " + text + " » n'est pas un Norton Guide (Fichier 'Norton Guide' incorrecte).\n", 2},
      {{small},
       Action::kRefuse, "", "",
       "quillor : « " + small + " » n'est pas un Norton Guide (Taille de fichier incorrecte).\n", 2},
      {{"/dev/null"}, Action::kRefuse, "", "", "quillor : « /dev/null » n'est ni un dossier ni un fichier.\n", 2},
      {{"--bogus"},
       Action::kRefuse, "", "",
       "quillor : option inconnue « --bogus » ; quillor --help donne l'usage.\n", 2},
      {{"-x", "--help"},
       Action::kRefuse, "", "",
       "quillor : option inconnue « -x » ; quillor --help donne l'usage.\n", 2},
      {{"-tiret.ng"},
       Action::kRefuse, "", "",
       "quillor : option inconnue « -tiret.ng » ; quillor --help donne l'usage.\n", 2},
      {{guide_path, folder},
       Action::kRefuse, "", "",
       "quillor : un seul dossier ou guide à la fois ; quillor --help donne l'usage.\n", 2},
      {{"--help"}, Action::kHelp, "", "", "", 0},
      {{"-h", "--bogus", "absent.ng"}, Action::kHelp, "", "", "", 0},
      {{"--version"}, Action::kVersion, "", "", "", 0},
  };
  // Root reads every file and folder, so the unreadable cases hold for others only.
  if (::geteuid() != 0) {
    const std::string locked = guide("FERME.NG", alpha);
    ::chmod(locked.c_str(), 0);
    const std::string shut = dir.file("clos");
    std::filesystem::create_directory(shut);
    ::chmod(shut.c_str(), 0);
    cases.push_back({{locked}, Action::kRefuse, "", "",
                     "quillor : « " + locked + " » : fichier illisible (Accès refusé au fichier).\n", 2});
    cases.push_back({{shut}, Action::kRefuse, "", "",
                     "quillor : « " + shut + " » : dossier illisible (Accès refusé au fichier).\n", 2});
  }
  InDirectory here(dir.path());
  for (const Case& c : cases) {
    std::string where;
    for (const auto& a : c.args) where += " [" + a + "]";
    const app::Request request = app::parse_command_line(c.args);
    EXPECT_EQ(request.action, c.action) << where;
    EXPECT_EQ(request.folder, c.folder) << where;
    EXPECT_EQ(request.guide, c.guide) << where;
    std::ostringstream out, err;
    EXPECT_EQ(app::answer_without_screen(request, out, err), c.code) << where;
    EXPECT_EQ(err.str(), c.err) << where;
    const std::string printed = c.action == Action::kHelp      ? app::usage_text()
                                : c.action == Action::kVersion ? "quillor 1.8\n"
                                                               : "";
    EXPECT_EQ(out.str(), printed) << where;
  }
  EXPECT_FALSE(guide::IS_OPEN_NG()) << "checking a guide leaves none open";
}

TEST_F(CommandLine, TheUsageSaysWhereTheProgramKeepsItsFilesAndFitsTheTerminal) {
  const std::string usage = app::usage_text();
  EXPECT_EQ(usage.rfind("Usage : quillor [DOSSIER | GUIDE.NG]\n", 0), 0u);
  EXPECT_NE(usage.find("\n  " + diag::program_directory() + "\n"), std::string::npos) << "where guides are looked for";
  EXPECT_NE(usage.find("\n  " + diag::program_places().own + "\n"), std::string::npos) << "where it writes";
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) {
    std::size_t columns = 0;
    for (unsigned char c : line) columns += (c & 0xC0) != 0x80;  // UTF-8 lead bytes
    EXPECT_LE(columns, 80u) << line;
  }
}

TEST_F(CommandLine, AGuideOnTheCommandLineOpensWithoutTheFinderAndOuvrirListsItsFolder) {
  auto alpha = two_items("Alpha");
  guide("ALPHA.NG", alpha);  // in the current directory: not listed
  const std::string folder = other_folder();
  args = {folder + "/GAMMA.NG"};
  record(7);
  screen.keys({keys::kEnter, keys::alt('O'), keys::kEsc, keys::alt('O'), keys::kUp, keys::kEnter, keys::ctrl('Q')});
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(snapshots.size(), 7u);
  EXPECT_NE(snapshots[1][1].find("<<< Gamma >>>"), std::string::npos) << "the guide at once, after the about box";
  EXPECT_NE(snapshots[1][4].find("Premier article"), std::string::npos);
  EXPECT_EQ(snapshots[0][1].find("Ouvrir..."), std::string::npos);

  const auto& finder = snapshots[2];  // Alt-O
  EXPECT_NE(finder[1].find(" Ouvrir... "), std::string::npos);
  EXPECT_NE(finder[2].find(" Chemin = " + real(folder) + "/"), std::string::npos) << finder[2];
  EXPECT_NE(finder[5].find("Beta"), std::string::npos);
  EXPECT_EQ(finder[6].rfind("│√ Gamma", 0), 0u) << "the given guide is the one open, under the cursor";
  for (const auto& row : finder) EXPECT_EQ(row.find("Alpha"), std::string::npos) << "the current directory is not listed";

  EXPECT_NE(snapshots[3][1].find("<<< Gamma >>>"), std::string::npos) << "Escape: the same guide again";
  EXPECT_NE(snapshots[6][1].find("<<< Beta >>>"), std::string::npos) << "Ouvrir opens another guide";
  EXPECT_EQ(app::NOM_NG(), real(folder) + "/BETA.NG");
}

TEST_F(CommandLine, AFolderOnTheCommandLineIsListedInsteadOfTheCurrentDirectory) {
  auto alpha = two_items("Alpha");
  guide("ALPHA.NG", alpha);
  auto delta = two_items("Delta");
  delta.write(home.file("DELTA.NG"));  // the program's own directory stays listed
  const std::string folder = other_folder();
  args = {folder};
  record(3);
  screen.keys({keys::kEnter, keys::kEnter, keys::ctrl('Q')});
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(snapshots.size(), 3u);
  const auto& finder = snapshots[1];
  EXPECT_NE(finder[1].find(" Ouvrir... "), std::string::npos);
  std::vector<std::string> titles;
  for (int row = 5; row <= 8; ++row) titles.push_back(finder[static_cast<std::size_t>(row)].substr(5, 5));
  EXPECT_EQ(titles, (std::vector<std::string>{"Beta ", "Delta", "Gamma", "     "}));
  EXPECT_NE(snapshots[2][1].find("<<< Beta >>>"), std::string::npos);
}

}  // namespace
}  // namespace quillor::test
