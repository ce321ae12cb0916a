// Whole-program runs under the program's error handler: an export the
// system refuses, a write fault in the middle of an export stopped by the
// user, an exception stopped outside any inner recovery point, and a quit
// that writes the report and ends the program with exit code 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/commands/command_line.h"
#include "app/frame/menu.h"
#include "platform/base/error.h"
#include "platform/console/keys.h"
#include "platform/table/areas.h"
#include "platform/table/table.h"
#include "print/print.h"
#include "support/app_fixture.h"
#include "support/as_user.h"
#include "support/file_size_limit.h"

namespace quillor::test {
namespace {

namespace fs = std::filesystem;

class ErrorRuns : public AppTest {
 protected:
  ErrorRuns() {
    GuideBuilder g;
    g.title("Jardin");
    auto list = g.short_entry();
    for (int i = 1; i <= 3; ++i)
      g.item(list, "Plante " + std::to_string(i), g.long_entry({"Texte " + std::to_string(i)}));
    g.prompt(g.menu("Plantes"), "Toutes", list);
    guide("JARDIN.NG", g);
  }
  ~ErrorRuns() override {
    print::reset_print();
    table::reset_tables();
    con::remove_hot_key(keys::kF1);
  }

  // The keys from the start to the guide's first list, then Alt-P and the
  // form filled for an export to SORTIE.TXT with the whole guide.
  void export_keys() {
    screen.keys({keys::kEnter, keys::kEnter, keys::alt('P'), 'o', keys::kEnter});
    screen.type("sortie");
    screen.keys({keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter});
  }
  // The first kept screen showing `text`, with the row it is on.
  int row_of(const std::vector<std::string>& shot, std::string_view text) const {
    for (std::size_t r = 0; r < shot.size(); ++r)
      if (shot[r].find(text) != std::string::npos) return static_cast<int>(r);
    return -1;
  }
  // F1 runs `handler` from the first key wait on: the program binds F1 to
  // its help when it starts.
  void on_f1(con::HotKeyHandler handler) {
    screen.at_wait([handler] { con::set_hot_key(keys::kF1, handler); });
  }
  static void make_read_only(const std::string& folder) {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  }
};

TEST_F(ErrorRuns, AnExportIntoAFolderThatCannotBeWrittenNamesTheFileAndTheReason) {
  make_read_only(dir.path());
  make_read_only(home.path());
  record(40);
  export_keys();
  screen.keys({'a', 0});                       // "Action par défaut", then the dialog's half-second wait
  screen.keys({keys::kEsc, keys::ctrl('Q')});  // the form again, left; quit
  int code = -1;
  {
    AsAnotherUser user;
    ASSERT_TRUE(user.ok());
    code = run();
  }
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(code, 0);
  const auto* dialog = seen("<<< CHOISISSEZ UNE ACTION... >>>");
  ASSERT_TRUE(dialog) << "the refusal reaches the user";
  const int dos = row_of(*dialog, "+ Description de l'erreur DOS");
  ASSERT_GE(dos, 0);
  EXPECT_NE((*dialog)[static_cast<std::size_t>(dos) + 1].find("   -> Accés refusé"), std::string::npos);
  EXPECT_NE((*dialog)[static_cast<std::size_t>(dos) + 3].find("   -> Création"), std::string::npos);
  const int file_row = row_of(*dialog, "+ Fichier incriminé");
  ASSERT_GE(file_row, 0);
  EXPECT_NE((*dialog)[static_cast<std::size_t>(file_row) + 1].find("   -> " + dir.file("SORTIE.TXT")),
            std::string::npos);
  EXPECT_NE((*dialog)[3].find(" Erreur ! "), std::string::npos);
  EXPECT_EQ(times_seen("<<< CHOISISSEZ UNE ACTION... >>>"), 2)
      << "one dialog (its wait for a choice and its half-second wait), not again and again";
  EXPECT_FALSE(fs::exists(dir.file("SORTIE.TXT")));
  EXPECT_FALSE(fs::exists(home.file("ERREUR.LOG")));
}

TEST_F(ErrorRuns, StoppingAFailedExportEndsTheRunNotTheProgram) {
  write_bytes(dir.file("SORTIE.TXT"), "ancien export");
  // The run polls the keyboard between its steps: the answers are typed
  // once their box is up.
  bool stopped = false, ended = false;
  record(60, [&] {
    if (!stopped && shows("<<< CHOISISSEZ UNE ACTION... >>>")) {
      stopped = true;
      screen.keys({'s', 0});  // "Stopper l'opération", then the dialog's half-second wait
    } else if (!ended && shows("Exportation non achevée...")) {
      ended = true;
      screen.keys({keys::kEnter, 0, keys::ctrl('Q')});  // the " Fin " box, the gauge's wait, quit
    }
  });
  export_keys();
  screen.keys({'o'});  // overwrite the existing SORTIE.TXT
  int status = -1;
  {
    FileSizeLimit full(0);  // the export's first write fails as on a full disk
    status = run();
  }
  EXPECT_EQ(status, 0);
  const auto* dialog = seen("<<< CHOISISSEZ UNE ACTION... >>>");
  ASSERT_TRUE(dialog);
  EXPECT_GE(row_of(*dialog, "   -> Erreur d'écriture"), 0);
  EXPECT_GE(row_of(*dialog, "   -> " + dir.file("SORTIE.TXT")), 0);
  EXPECT_TRUE(seen("Exportation non achevée...")) << "the print run's recovery point caught the stop";
  EXPECT_TRUE(print::answers().abandoned);
  EXPECT_EQ(app::main_state().last_choice, app::MenuItem::kQuit) << "the program went on to the user's quit";
  EXPECT_FALSE(fs::exists(home.file("ERREUR.LOG")));
}

// Before any guide list there is no screen to go back to: the program
// ends with exit code 1, and says why once the terminal is given back.
TEST_F(ErrorRuns, StoppingOutsideAnyInnerPointEndsTheProgramInOrder) {
  on_f1([](const std::string&, int, const std::string&) { throw std::runtime_error("panne de la bibliothèque"); });
  record(5);
  screen.keys({keys::kF1});  // in the about box, before any guide or inner point
  screen.keys({'s', 0});
  EXPECT_EQ(run(), 1);
  ASSERT_TRUE(app::main_state().stopped);
  EXPECT_EQ(app::stopped_line(*app::main_state().stopped),
            "arrêt du programme : l'opération a été stoppée après une erreur dans l'opération MAIN.");
  const auto* dialog = seen("<<< CHOISISSEZ UNE ACTION... >>>");
  ASSERT_TRUE(dialog) << "the exception reached the user as an error";
  EXPECT_GE(row_of(*dialog, "+ Description de l'erreur interne"), 0);
  EXPECT_GE(row_of(*dialog, "   -> Erreur interne"), 0);
  EXPECT_GE(row_of(*dialog, "+ Opération fautive"), 0);
  EXPECT_FALSE(seen("<<< Jardin >>>")) << "no guide was opened after the stop";
  for (int r = 0; r < con::kRows; ++r) EXPECT_EQ(line(r), "") << "row " << r << ": the screen is cleared";
  EXPECT_FALSE(fs::exists(home.file("ERREUR.LOG")));
}

// A damaged notes table met by the reminder at start-up, then "Stopper
// l'opération": no guide list yet, so the program ends with exit code 1
// and names the file, without a report.
TEST_F(ErrorRuns, StoppingTheStartUpReminderEndsWithCodeOneAndSaysWhy) {
  write_bytes(home.file("POSTIT.DBF"), std::string("\x03\x7C\x03\x09", 4) + std::string(20, '\xFF'));
  write_bytes(home.file("POSTIT.DBT"), std::string(512, '\0'));
  record(4);
  screen.keys({keys::kEnter});  // the about box
  screen.keys({'s', 0});
  EXPECT_EQ(run(), 1);
  const auto* dialog = seen("<<< CHOISISSEZ UNE ACTION... >>>");
  ASSERT_TRUE(dialog);
  EXPECT_GE(row_of(*dialog, "   -> " + home.file("POSTIT.DBF")), 0);
  ASSERT_TRUE(app::main_state().stopped);
  EXPECT_EQ(app::stopped_line(*app::main_state().stopped),
            "arrêt du programme : l'opération a été stoppée après une erreur sur le fichier « POSTIT.DBF ».");
  EXPECT_FALSE(seen(" Ouvrir... ")) << "no finder after the stop";
  for (int r = 0; r < con::kRows; ++r) EXPECT_EQ(line(r), "") << "row " << r << ": the screen is cleared";
  EXPECT_FALSE(fs::exists(home.file("ERREUR.LOG")));
}

// Once the guide list has been shown, a stopped operation that no inner
// point caught goes back to it, and the program goes on as usual.
TEST_F(ErrorRuns, StoppingAnOperationFromTheGuideListGoesBackToIt) {
  int calls = 0;
  on_f1([&calls](const std::string&, int, const std::string&) {
    if (++calls == 1) throw std::runtime_error("panne de la bibliothèque");
  });
  record(6);
  screen.keys({keys::kEnter});  // the about box
  screen.keys({keys::kF1});     // in the finder's list
  screen.keys({'s', 0});
  screen.keys({keys::ctrl('Q')});  // in the finder again
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(seen("<<< CHOISISSEZ UNE ACTION... >>>"));
  ASSERT_FALSE(snapshots.empty());
  const auto& after = snapshots.back();  // the wait for Ctrl-Q
  EXPECT_GE(row_of(after, "Chemin = "), 0) << "back in the finder";
  EXPECT_GE(row_of(after, "JARDIN"), 0);
  EXPECT_EQ(row_of(after, "CHOISISSEZ"), -1);
  EXPECT_FALSE(app::main_state().stopped);
  EXPECT_FALSE(fs::exists(home.file("ERREUR.LOG")));
}

TEST_F(ErrorRuns, QuittingWritesTheReportNamesItAndEndsWithCodeOne) {
  on_f1([](const std::string&, int, const std::string&) {
    platform::Activation op("AIDE");
    op.line(7);
    throw std::out_of_range("indice 12");
  });
  record(6);
  screen.keys({keys::kEnter});  // the about box
  screen.keys({keys::kF1});     // in the finder's list
  screen.keys({'q', 0});
  screen.keys({keys::kEnter});  // the closing box
  const int code = run();
  EXPECT_EQ(code, 1);
  const std::string report = read_bytes(home.file("ERREUR.LOG"));
  ASSERT_FALSE(report.empty());
  EXPECT_NE(report.find("      -> Description            : "
                        "Acc\x8As tableau (indice 12)\r\n"),
            std::string::npos);
  EXPECT_NE(report.find("  + Op\x82ration fautive           : AIDE\r\n"), std::string::npos);
  EXPECT_NE(report.find("  + Appel\x82 depuis               : AIDE (ligne 7)\r\n"), std::string::npos);
  EXPECT_NE(report.find("  + Appel\x82 depuis               : MAIN (ligne 0)\r\n"), std::string::npos);
  EXPECT_NE(report.find("     -> libres                  : "), std::string::npos);
  const auto* closing = seen("Prévenir le responsable informatique !");
  ASSERT_TRUE(closing);
  EXPECT_GE(row_of(*closing, '\'' + home.file("ERREUR.LOG") + '\''), 0);
  EXPECT_GE(row_of(*closing, "a été créé..."), 0);
  for (int r = 0; r < con::kRows; ++r) EXPECT_EQ(line(r), "") << "row " << r;
}

// A damaged table met by the engine while another one is open: the dialog,
// then "Quitter l'application" writes the report with the open table in it,
// the closing box names the report, and the program ends with exit code 1.
TEST_F(ErrorRuns, ADamagedTableGivesTheDialogAndQuittingWritesTheReport) {
  ASSERT_TRUE(table::Table::create(home.file("NOTES.DBF"), {{"TEXTE", 'C', 30, 0}, {"PRIX", 'N', 8, 2}}));
  write_bytes(home.file("ABIME.DBF"), std::string("\x03\x7C\x03\x09", 4) + std::string(20, '\xFF'));
  const std::string notes = home.file("NOTES.DBF"), damaged = home.file("ABIME.DBF");
  int opened = -1;
  on_f1([&](const std::string&, int, const std::string&) {
    table::use_table(notes);
    opened = table::use_table(damaged);
  });
  record(8);
  screen.keys({keys::kEnter, keys::kEnter});  // the about box, the guide
  screen.keys({keys::kF1});                   // in the guide's list
  screen.keys({'r', 'q', 0});                 // no retry for a damaged file; quit
  screen.keys({keys::kEnter});                // the closing box
  const std::string colour_before = colour::get();
  const int code = run();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(opened, -1) << "the program ended inside the failed opening";

  const auto* dialog = seen("<<< CHOISISSEZ UNE ACTION... >>>");
  ASSERT_TRUE(dialog);
  EXPECT_GE(row_of(*dialog, "   -> Corruption fichier"), 0);
  EXPECT_GE(row_of(*dialog, "   -> " + damaged), 0);
  const auto* closing = seen("Prévenir le responsable informatique !");
  ASSERT_TRUE(closing);
  EXPECT_GE(row_of(*closing, '\'' + home.file("ERREUR.LOG") + '\''), 0);
  EXPECT_GE(row_of(*closing, "a été créé..."), 0);

  const std::string report = read_bytes(home.file("ERREUR.LOG"));
  EXPECT_NE(report.find("      -> Code d'erreur          : 32\r\n"), std::string::npos);
  EXPECT_NE(report.find("  + Nom du fichier incrimin\x82    : " + damaged + "\r\n"), std::string::npos);
  EXPECT_NE(report.find("  + Description de l'alias 'NOTES'\r\n"), std::string::npos) << "the open table is listed";
  EXPECT_NE(report.find("\xB3    PRIX    \xB3     N      \xB3     8      \xB3     2      \xB3\r\n"), std::string::npos);
  EXPECT_NE(report.find("  + Appel\x82 depuis               : GERE_NG (ligne 0)\r\n"), std::string::npos);
  for (int r = 0; r < con::kRows; ++r) EXPECT_EQ(line(r), "") << "row " << r << ": the screen is cleared";
  EXPECT_EQ(colour::get(), colour_before) << "the colour given back as at an ordinary end";
}

}  // namespace
}  // namespace quillor::test
