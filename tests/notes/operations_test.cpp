// The operations of the menu as the user runs them: deleting by number and
// by date, paging, searching, sorting; the table checked after each one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notes_fixture.h"
#include "platform/base/file.h"
#include "platform/console/keys.h"

namespace quillor::test {
namespace {

// Drives the notes' menu through a headless console: a test writes a table, queues its keystrokes,
// then calls notes::run_notes() or notes::search_notes() and checks what was drawn and what is
// stored. The callbacks given to record and record_all run at the waits for a key, so they must be
// in place before the call. Tests that call search_notes() directly open a Session first. titles()
// rereads the stored table, not the screen.
class Operations : public NotesTest {
 protected:
  // Titles of the stored notes, in record order.
  std::vector<std::string> titles() {
    std::vector<std::string> out;
    // A stored note reads as title|date|text, so "UN|20260314|ligne" gives "UN".
    for (const std::string& n : stored_notes()) out.push_back(n.substr(0, n.find('|')));
    return out;
  }
};

// "Effacer", "Non" to the question by date, then the note's number.
void erase_by_number(con::Headless& screen, std::string_view number) {
  // The letter only moves to the menu item and Enter runs it; the second Enter accepts "Non". The
  // keys end at the delete prompt, so each caller must queue the answer itself.
  screen.keys({'E', keys::kEnter, keys::kEnter});
  screen.type(number);
  screen.keys({keys::kEnter});
}

TEST_F(Operations, DeletingNoteFiveOfEightRenumbersTheFollowingOnes) {
  write_numbered(8);
  std::vector<std::string> prompt;
  // The waits: menu (E), menu (Enter), question, number (5, Enter), then
  // the delete prompt, which Escape and another letter do not end.
  record(9, [&] { prompt.push_back(screen.row(19, 42, 22)); });
  erase_by_number(screen, "5");
  screen.keys({keys::kEsc, 'x', 'O', keys::kEsc});
  notes::run_notes();
  ASSERT_EQ(prompt.size(), 9u);
  // One key is read at each wait: 0 to 4 lead to the prompt, 5, 6 and 7 read Escape, x and O with
  // the prompt still standing, and 8 is the menu again.
  for (std::size_t wait : {5u, 6u, 7u}) EXPECT_EQ(prompt[wait], " A effacer ? (O/N)... ") << "wait " << wait;
  EXPECT_TRUE(seen("Appuyer sur O pour effacer le post-It sélectionné"));
  EXPECT_EQ(titles(), (std::vector<std::string>{"NOTE 1", "NOTE 2", "NOTE 3", "NOTE 4", "NOTE 6", "NOTE 7", "NOTE 8"}));
}

TEST_F(Operations, DeletingTheLastNoteMakesTheNoteBeforeItCurrent) {
  write_numbered(8);
  std::vector<std::string> number_field;
  erase_by_number(screen, "8");
  // "o" deletes; then "Ouvrir": the number offered is the current note's.
  screen.keys({'o', 'O', keys::kEnter, keys::kEsc, keys::kEsc});
  record_all([&] { number_field.push_back(screen.row(20, 8, 6)); });
  notes::run_notes();
  // Ten keys give ten waits. Wait 3 is the number field before "8" is typed, 5 the delete prompt,
  // 6 and 7 the menu, and 8 the number field of "Ouvrir".
  ASSERT_EQ(number_field.size(), 10u);
  EXPECT_EQ(number_field[3], "< 8  >") << "note 8 was current";
  EXPECT_EQ(number_field[8], "< 7  >") << "note 7 is current";
  EXPECT_EQ(titles().size(), 7u);
}

TEST_F(Operations, TheDeletePromptAnswersNoWithN) {
  write_numbered(3);
  erase_by_number(screen, "2");
  screen.keys({keys::kEsc, 'n', keys::kEsc});
  notes::run_notes();
  EXPECT_EQ(titles(), (std::vector<std::string>{"NOTE 1", "NOTE 2", "NOTE 3"}));
  EXPECT_EQ(screen.pending(), 0u);
}

TEST_F(Operations, DeletingByDateTakesTheDatedNotesBeforeIt) {
  write_notes({{"A", day(10, 3, 2026), "a"},
               {"SANS DATE", {}, "b"},
               {"C", day(1, 3, 2026), "c"},
               {"D", day(12, 3, 2026), "d"}});
  // "Effacer", "Oui" to the question by date, then the date 11/03/26.
  screen.keys({'E', keys::kEnter, 'O'});
  // Two digits each for day, month and year; the sixth ends the field without Enter, so the 'O'
  // that follows already answers the question about erasing.
  screen.type("110326");
  screen.keys({'O', keys::kEsc});
  record_all();
  notes::run_notes();
  EXPECT_TRUE(seen("2 Post-It"));
  EXPECT_TRUE(seen("ont une date antérieure au 11/03/26"));
  EXPECT_TRUE(seen("Voulez-vous les effacer ?"));
  EXPECT_EQ(titles(), (std::vector<std::string>{"SANS DATE", "D"})) << "a note without a date is kept";
}

TEST_F(Operations, DeletingByDateSpeaksOfOneNoteOrOfNone) {
  write_notes({{"A", day(10, 3, 2026), "a"}, {"C", day(1, 3, 2026), "c"}});
  screen.keys({'E', keys::kEnter, 'O'});
  // Only C, of 1 March, is before 2 March, hence the singular wording, and 'N' keeps it. In the
  // second round nothing is before 1 January, so no question comes and Enter closes the box.
  screen.type("020326");
  screen.keys({'N'});
  screen.keys({'E', keys::kEnter, 'O'});
  screen.type("010126");
  screen.keys({keys::kEnter, keys::kEsc});
  record_all();
  notes::run_notes();
  EXPECT_TRUE(seen("1 Post-It"));
  EXPECT_TRUE(seen("a une date antérieure au 02/03/26"));
  EXPECT_TRUE(seen("Voulez-vous l' effacer ?"));
  EXPECT_TRUE(seen("Aucun enregistrement n'a une"));
  EXPECT_TRUE(seen("date antérieure au 01/01/26"));
  EXPECT_EQ(titles(), (std::vector<std::string>{"A", "C"}));
}

TEST_F(Operations, PagingDownFromThreeGoesToNineThenTenThenOnlySounds) {
  write_numbered(10);
  std::vector<int> tops;
  std::vector<std::size_t> tones;
  // The callback runs before the wait's key is handled, so the effect of key n shows at wait n +
  // 1. Sixteen is only a ceiling: thirteen keys are queued.
  record(16, [&] {
    tops.push_back(notes::state().manager.top);
    tones.push_back(screen.tones().size());
  });
  // Naviguer; Home, Down, Down to note 3; PgDn three times; Escape.
  screen.keys(
      {'N', keys::kEnter, keys::kHome, keys::kDown, keys::kDown, keys::kPgDn, keys::kPgDn, keys::kPgDn, keys::kEsc});
  // Paging does not change the current note: "Ouvrir" offers note 10.
  screen.keys({'O', keys::kEnter, keys::kEsc, keys::kEsc});
  notes::run_notes();
  ASSERT_GE(tops.size(), 13u);
  // Waits 5 to 8 read the three PgDn and the Escape. A page is six notes: 3 goes to 9, then 15 is
  // held at 10, and the third PgDn has nowhere to go and sounds.
  EXPECT_EQ(std::vector<int>(tops.begin() + 5, tops.begin() + 9), (std::vector<int>{3, 9, 10, 10}));
  EXPECT_EQ(tones[7], 0u) << "no tone before the third PgDn";
  ASSERT_EQ(screen.tones().size(), 1u);
  EXPECT_EQ(screen.tones()[0].frequency, 300);
  EXPECT_EQ(screen.tones()[0].ticks, 0);
  ASSERT_EQ(snapshots.size(), 13u);
  EXPECT_NE(snapshots[11][20].find("< 10 >"), std::string::npos) << snapshots[11][20];
}

TEST_F(Operations, PagingSoundsAtNoteOneAndShowsItsKeys) {
  write_numbered(4);
  record(4);
  screen.keys({'N', keys::kEnter, keys::kHome, keys::kUp, keys::kPgUp, keys::kHome, keys::kEsc, keys::kEsc});
  notes::run_notes();
  // Four keys go towards note 1 but three sound: the first Home still has a way to go, while Up,
  // PgUp and the second Home are already there.
  EXPECT_EQ(screen.tones().size(), 3u);
  ASSERT_EQ(snapshots.size(), 4u);
  EXPECT_NE(snapshots[2][18].find("┌ Naviguer ─"), std::string::npos) << snapshots[2][18];
  EXPECT_NE(snapshots[2][19].find("↑ ↓ PgUp PgDn"), std::string::npos);
  EXPECT_NE(snapshots[2][20].find("Début Fin Esc"), std::string::npos);
}

// One search to run; `first` is not looked at when `matches` is 0.
struct SearchCase {
  std::string typed;
  int matches;    // 0: "Concordance non trouvée"
  int first = 0;  // the first note shown
};

TEST_F(Operations, TheTextSearchIgnoresCaseAndAccents) {
  write_notes({{"MARCHE", day(1, 3, 2026), "Penser aux légumes"},
               {"REUNION", day(2, 3, 2026), "Réunion à l'école à 18 h"},
               {"BANQUE", day(3, 3, 2026), "Déposer le chèque de la Mairie"}});
  // "banque" stands only in note 3's title, so titles are searched too. "  E  " loses its outer
  // blanks and then occurs in all three notes, so the walk starts at note 1.
  const std::vector<SearchCase> cases = {
      {"ecole", 1, 2}, {"Chèque", 1, 3}, {"banque", 1, 3}, {"  E  ", 3, 1}, {"piscine", 0}};
  for (const SearchCase& c : cases) {
    SCOPED_TRACE("criterion \"" + c.typed + "\"");
    snapshots.clear();
    std::vector<int> tops;
    Session session;
    screen.type(c.typed);
    // The first Enter ends the criterion, the second closes the result box. Matches then open a
    // walk through the notes, which takes one more Escape.
    screen.keys({keys::kEnter, keys::kEnter});
    if (c.matches > 0) screen.keys({keys::kEsc});
    record_all([&] { tops.push_back(notes::state().manager.top); });
    notes::search_notes();
    EXPECT_EQ(screen.pending(), 0u);
    if (c.matches == 0) {
      EXPECT_TRUE(seen("Concordance non trouvée"));
      continue;
    }
    EXPECT_TRUE(seen("Concordance trouvée dans"));
    EXPECT_TRUE(seen(std::to_string(c.matches) + " Post-It."));
    ASSERT_FALSE(tops.empty());
    EXPECT_EQ(tops.back(), c.first);
    EXPECT_TRUE(seen(" Appuyer sur une touche... "));
  }
}

TEST_F(Operations, ANoteEditedDuringTheSearchWalkKeepsNoScrollBar) {
  write_notes({{"UN", day(1, 3, 2026), "premier texte"}, {"DEUX", day(2, 3, 2026), "second texte"}});
  Session session;
  // "texte", the result; Enter on note 1: its title, its date, its text
  // saved; note 2 shown next; Escape.
  screen.type("texte");
  screen.keys({keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, keys::kCtrlEnd, keys::kEsc});
  // Note 1's card (offset 2): its editor's scroll bar ran down column 25.
  std::vector<std::string> column_at_note_two;
  bool edited = false;
  record_all([&] {
    // `edited` stays true once the editor's help line has been on row 24. The column is taken
    // once, at the first later wait with note 2 on top, so a screen from before the edit cannot
    // stand in for it.
    edited = edited || screen.row(24).find("Taper votre texte") != std::string::npos;
    if (!edited || notes::state().manager.top != 2 || !column_at_note_two.empty()) return;
    for (int row = 4; row <= 10; ++row) column_at_note_two.push_back(screen.row(row, 25, 1));
  });
  notes::search_notes();
  // Rows 4 to 10 make seven cells; a walk that never reached note 2 would leave the vector empty
  // and fail here.
  EXPECT_EQ(column_at_note_two, std::vector<std::string>(7, " "));
}

TEST_F(Operations, TheSearchByDateIsOfferedAboveSixNotesOnly) {
  write_numbered(6);
  {
    Session session;
    screen.keys({keys::kEsc});
    record_all();
    notes::search_notes();
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_TRUE(seen("Saisir le texte :"));
    EXPECT_FALSE(seen("soit du texte, soit une date."));
  }
  write_numbered(7);
  // Emptied so that snapshot 0 is the seven-note question and snapshot 1 the date field.
  snapshots.clear();
  std::vector<int> tops;
  Session session;
  // "Oui": by date; note 3 is dated 11/03/26.
  screen.keys({'O'});
  screen.type("110326");
  screen.keys({keys::kEnter, keys::kEsc});
  record_all([&] { tops.push_back(notes::state().manager.top); });
  notes::search_notes();
  EXPECT_TRUE(seen(" Recherche "));
  EXPECT_TRUE(seen("soit du texte, soit une date."));
  ASSERT_GE(snapshots.size(), 2u);
  EXPECT_NE(snapshots[1][19].find("Saisir la date :"), std::string::npos);
  EXPECT_NE(snapshots[1][20].find("14/03/26"), std::string::npos) << "today to start with";
  EXPECT_TRUE(seen("1 Post-It."));
  EXPECT_EQ(tops.back(), 3);
}

TEST_F(Operations, SortingPutsTheEarliestNoteFirst) {
  // C and D share 20 March, so C staying ahead of D shows that the sort is stable.
  write_notes({{"C", day(20, 3, 2026), "c"},
               {"A", day(1, 1, 2026), "a"},
               {"B", day(15, 2, 2026), "b"},
               {"D", day(20, 3, 2026), "d"}});
  screen.keys({'T', keys::kEnter, keys::kEsc});
  notes::run_notes();
  EXPECT_EQ(titles(), (std::vector<std::string>{"A", "B", "C", "D"})) << "equal dates keep their order";
  for (const char* name : {"TEMPIT.DBF", "TEMPIT.DBT", "POSTIT.RPL"}) EXPECT_FALSE(file::exists(file(name))) << name;
}

}  // namespace
}  // namespace quillor::test
