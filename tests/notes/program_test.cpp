// The Post-It manager in the whole program: the reminder at start-up,
// before the finder, and item 14 of "Fichier" run from inside a guide
// with the bar's keys off.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "notes_fixture.h"
#include "platform/base/date.h"
#include "platform/console/keys.h"
#include "platform/table/table.h"
#include "support/other_process.h"
#include "ui/menubar.h"

namespace quillor::test {
namespace {

class PostItProgram : public NotesTest {
 protected:
  PostItProgram() {
    GuideBuilder g;
    g.title("Alpha");
    auto list = g.short_entry();
    for (int i = 1; i <= 3; ++i) g.item(list, "Article " + std::to_string(i), g.long_entry({"texte"}));
    g.prompt(g.menu("Articles"), "Tous", list);
    guide("ALPHA.NG", g);
  }
};

TEST_F(PostItProgram, TheNotesOfTodayAreAnnouncedBeforeTheFinder) {
  write_notes({{"RENDEZ-VOUS", platform::Date::today(), ""}, {"HIER", platform::Date::today() - 1, ""}});
  record(4);
  // The about box, the reminder, the finder (Ctrl-Q).
  for (int k : {keys::kEnter, keys::kEnter, keys::ctrl('Q')}) screen.key(k);
  EXPECT_EQ(run(), 0);
  const int reminder = first_seen("1 Post-it a la date d'aujourd'hui");
  ASSERT_EQ(reminder, 1) << "right after the about box";
  EXPECT_GT(first_seen(" Ouvrir... "), reminder);
}

TEST_F(PostItProgram, ItemFourteenRunsTheManagerWithoutTheBarKeys) {
  std::vector<bool> bar_keys;
  record(40, [&] { bar_keys.push_back(ui::is_bar_installed()); });
  // The about box, the guide chosen in the finder; F10, Down three times:
  // "Post-It". "Nouveau": a title, the date kept, a text saved with
  // Ctrl+W; Escape leaves the manager, Ctrl-Q the program.
  for (int k :
       {keys::kEnter, keys::kEnter, keys::f(10), keys::kDown, keys::kDown, keys::kDown, keys::kEnter, keys::kEnter})
    screen.key(k);
  screen.type("essai");
  screen.keys({keys::kEnter, keys::kEnter});
  screen.type("bonjour");
  screen.keys({keys::kCtrlEnd, keys::kEsc, keys::ctrl('Q')});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(stored_notes(), std::vector<std::string>{"ESSAI|20260314|bonjour"});
  const int menu = first_seen("Permet de créer un nouveau Post-It");
  ASSERT_GE(menu, 0);
  EXPECT_FALSE(bar_keys[static_cast<std::size_t>(menu)]) << "no bar keys inside the manager";
  const auto& after = snapshots.at(snapshots.size() - 1);
  EXPECT_NE(after[24].find("F10/Alt+Lettre Menu"), std::string::npos) << "back to the list: " << after[24];
  EXPECT_TRUE(bar_keys.back());
}

TEST_F(PostItProgram, ASecondNewNoteTakesLinesTypedInOverwriteMode) {
  // Each new note flips the insert mode: the second one is typed in
  // overwrite mode, where Enter on the last line adds a line.
  for (int k : {keys::kEnter, keys::kEnter, keys::f(10), keys::kDown, keys::kDown, keys::kDown, keys::kEnter})
    screen.key(k);
  for (const char* title : {"un", "deux"}) {
    screen.key(keys::kEnter);  // "Nouveau"
    screen.type(title);
    screen.keys({keys::kEnter, keys::kEnter});  // the title, the date kept
    screen.type("ligne");
    screen.key(keys::kEnter);
    screen.type("suite");
    screen.key(keys::kCtrlEnd);
  }
  screen.keys({keys::kEsc, keys::ctrl('Q')});
  EXPECT_EQ(run(), 0);
  // CR LF read back as its code page 437 glyphs.
  EXPECT_EQ(stored_notes(), (std::vector<std::string>{"UN|20260314|ligne♪◙suite", "DEUX|20260314|ligne♪◙suite"}));
}

// "Nouveau" left with Escape at each step kept a blank note dated today,
// which the reminder then counted; a title or a text alone keeps it.
TEST_F(PostItProgram, ANewNoteLeftUntouchedIsNotKept) {
  struct Case {
    const char* title;
    const char* text;
    std::vector<std::string> kept;
  };
  const Case cases[] = {{"", "", {"GARDEE|20260310|ancienne"}},
                        {"titre", "", {"GARDEE|20260310|ancienne", "TITRE|20260314|"}},
                        {"", "mot", {"GARDEE|20260310|ancienne", "|20260314|mot"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title) + "/" + c.text);
    write_notes({{"GARDEE", day(10, 3, 2026), "ancienne"}});
    for (int k :
         {keys::kEnter, keys::kEnter, keys::f(10), keys::kDown, keys::kDown, keys::kDown, keys::kEnter, keys::kEnter})
      screen.key(k);
    screen.type(c.title);
    screen.keys({*c.title ? keys::kEnter : keys::kEsc, keys::kEsc});  // the title, the date
    screen.type(c.text);
    screen.keys({*c.text ? keys::kCtrlEnd : keys::kEsc, keys::kEsc, keys::ctrl('Q')});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(stored_notes(), c.kept);
  }
}

// Another copy of the program, its manager open, holds the table: the
// reminder leaves the notes out without a word, and the manager says in a
// box of its own why it does not open. No run-time error reaches the
// handler (the fixture fails the test on any).
TEST_F(PostItProgram, NotesHeldByAnotherCopyAreSkippedAtStartAndNamedByTheManager) {
  write_notes({{"RENDEZ-VOUS", platform::Date::today(), ""}});
  std::unique_ptr<table::Table> held;  // in the other process only
  OtherProcess other([&] { return (held = table::Table::open(file("POSTIT.DBF"), {.exclusive = true})) != nullptr; });
  ASSERT_TRUE(other.taken());
  // The about box, the guide chosen in the finder, "Post-It" from the
  // menu, Ok on its box, Ctrl-Q.
  for (int k : {keys::kEnter, keys::kEnter, keys::f(10), keys::kDown, keys::kDown, keys::kDown, keys::kEnter,
                keys::kEnter, keys::ctrl('Q')})
    screen.key(k);
  record_all();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(first_seen("Post-it a la date d'aujourd'hui"), -1);
  EXPECT_EQ(first_seen(" Erreur ! "), -1);
  const int box = first_seen("Les Post-It sont ouverts dans une autre copie");
  ASSERT_GE(box, 0);
  EXPECT_EQ(first_seen("du programme : refermez-les d'abord dans celle-ci.", box), box);
  EXPECT_EQ(first_seen("Permet de créer un nouveau Post-It"), -1) << "the manager did not open";
  other.let_go();
  EXPECT_EQ(stored_notes(), std::vector<std::string>{"RENDEZ-VOUS|20260314|"});
}

}  // namespace
}  // namespace quillor::test
