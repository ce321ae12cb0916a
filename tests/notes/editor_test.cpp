// A note written and edited: title, date and text on the card, the
// " Abandon " question, Escape in one step only, and what is stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "notes_fixture.h"
#include "platform/console/keys.h"
#include "platform/table/table.h"

namespace quillor::test {
namespace {

class Editor : public NotesTest {};

TEST_F(Editor, ANewNoteIsTypedOnItsCardAndStored) {
  std::vector<std::string> title_cells, status;
  // The waits: the menu, the title field...
  screen.at_wait([] {});
  screen.at_wait([&] {
    title_cells.push_back(screen.attr_run(3, 31, 50));
    status.push_back(screen.row(24));
  });
  screen.keys({keys::kEnter});
  screen.type("courses");
  screen.keys({keys::kEnter, keys::kEnter});
  screen.type("Acheter du pain");
  screen.keys({keys::kCtrlEnd, keys::kEsc});
  notes::run_notes();
  EXPECT_EQ(stored_notes(), std::vector<std::string>{"COURSES|20260314|Acheter du pain"});
  ASSERT_EQ(title_cells.size(), 1u);
  EXPECT_EQ(title_cells[0], "W+/G") << "the title is edited in place";
  EXPECT_NE(status[0].find("Taper votre titre     Valider : Enter     Abandon : Esc     Aide : F1"), std::string::npos)
      << status[0];
  auto t = table::Table::open(file("POSTIT.DBF"), {false, true});
  ASSERT_TRUE(t);
  EXPECT_EQ(t->get("TITRE").text(), "      COURSES       ") << "stored centred in 20";
}

// Each step's bottom line says what it asks for; a date that does not
// exist is refused with a tone and why, and the date typed again is taken.
TEST_F(Editor, EachStepSaysWhatItAsksAndADateThatDoesNotExistSaysWhy) {
  screen.keys({keys::kEnter});
  screen.type("courses");
  screen.keys({keys::kEnter});
  screen.type("310227");
  screen.keys({keys::kHome});
  screen.type("280227");
  screen.type("Pain");
  screen.keys({keys::kCtrlEnd, keys::kEsc});
  // At each wait: the bottom line and the tones so far. The waits: the
  // menu, the title's 7 letters and Enter, the date's 6 digits, Home, 6
  // digits again, the text.
  std::vector<std::string> status;
  std::vector<std::size_t> tones;
  record_all([&] {
    status.push_back(screen.row(24));
    tones.push_back(screen.tones().size());
  });
  notes::run_notes();
  EXPECT_EQ(stored_notes(), std::vector<std::string>{"COURSES|20270228|Pain"});
  ASSERT_GE(status.size(), 23u);
  EXPECT_NE(status[8].find("Taper votre titre"), std::string::npos) << status[8];
  for (std::size_t wait : {9, 14})
    EXPECT_NE(status[wait].find("Taper la date (jj/mm/aa)     Valider : Enter     Abandon : Esc     Aide : F1"),
              std::string::npos)
        << wait << ": " << status[wait];
  EXPECT_EQ(tones[14], 0u) << "no tone while the date is typed";
  EXPECT_NE(status[15].find("Cette date n'existe pas : 31/02/27     Corriger  puis Enter     Abandon : Esc"),
            std::string::npos)
      << "the last digit ended the field: " << status[15];
  EXPECT_EQ(tones[15], 1u) << "one tone";
  EXPECT_EQ(status[21], status[15]) << "the reason stays while the date is typed again";
  EXPECT_NE(status[22].find("Taper votre texte"), std::string::npos) << status[22];
  EXPECT_EQ(tones[22], 1u) << "the date typed again is taken without a sound";
}

// A date field left with blanks in it: the reason says it is not whole.
TEST_F(Editor, AnIncompleteDateSaysSo) {
  write_notes({{"LISTE", day(1, 3, 2026), "abc"}});
  // Ouvrir the one note, the title kept, the day's first digit wiped, Enter.
  screen.keys({keys::kDown, keys::kEnter, keys::kEnter, keys::kEnter, keys::kDel, keys::kEnter, keys::kEsc, keys::kEsc,
               keys::kEsc});
  std::vector<std::string> status;
  record_all([&] { status.push_back(screen.row(24)); });
  notes::run_notes();
  bool said = false;
  for (const auto& line : status) said = said || line.find("Date incomplète :  1/03/26") != std::string::npos;
  EXPECT_TRUE(said);
  EXPECT_EQ(stored_notes(), std::vector<std::string>{"LISTE|20260301|abc"}) << "Escape kept the date";
}

// Everything typed ahead of a new note's screens reaches them: the memo
// gets every line. A line typed straight after the title's Enter meets the
// date step first: a date field takes no letters, and its Enter ends the
// date, so that line is not in the memo while the next ones are (what a
// user who skips the date step sees), with the date left as it was.
TEST_F(Editor, KeysTypedAheadOfANewNoteReachTheStepTheyWereTypedFor) {
  struct Case {
    const char* what;
    bool date_kept_with_enter;
    std::string stored;
  };
  const Case cases[] = {
      // The line end shows as the glyphs of its bytes (CR LF).
      {"the date kept with Enter", true, "COURSES|20260314|Acheter du pain♪◙et du lait"},
      {"no Enter for the date", false, "COURSES|20260314|et du lait"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(file("POSTIT.DBF"));
    std::filesystem::remove(file("POSTIT.DBT"));
    screen.keys({keys::kEnter});
    screen.type("courses");
    screen.keys({keys::kEnter});
    if (c.date_kept_with_enter) screen.keys({keys::kEnter});
    screen.type("Acheter du pain");
    screen.keys({keys::kEnter});
    screen.type("et du lait");
    screen.keys({keys::kCtrlEnd, keys::kEsc});
    notes::run_notes();
    EXPECT_EQ(stored_notes(), std::vector<std::string>{c.stored});
    EXPECT_EQ(screen.pending(), 0u);
  }
}

TEST_F(Editor, EscapeAfterChangesAsksAndNoKeepsTheEditorOpen) {
  write_notes({{"LISTE", day(1, 3, 2026), "abc"}});
  std::vector<std::string> text_row;
  record(10, [&] { text_row.push_back(screen.row(4, 26, 8)); });
  // Ouvrir with one note: "1" is typed ahead, Enter opens it. Title and
  // date kept with Enter; "X" typed (over the "a": the number input and
  // the editor each flipped the insert mode), Escape, "Non" to the
  // question (the eighth wait), Ctrl+W then saves.
  screen.keys({keys::kDown, keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter});
  screen.type("X");
  screen.keys({keys::kEsc, 'N', keys::kCtrlEnd, keys::kEsc});
  notes::run_notes();
  const int number = first_seen("N° du Post-It ?");
  ASSERT_GE(number, 0);
  const std::string& field = snapshots[static_cast<std::size_t>(number)][20];
  EXPECT_NE(field.find("< 1  >"), std::string::npos) << "the one note's number typed ahead: " << field;
  const int question = first_seen("Voulez-vous quitter l'édition");
  ASSERT_GE(question, 0);
  EXPECT_TRUE(seen("du champ sans sauvegarder ?"));
  EXPECT_TRUE(seen(" Abandon "));
  ASSERT_EQ(question, 7);
  ASSERT_EQ(text_row.size(), 10u);
  EXPECT_EQ(text_row[8], "Xbc     ") << "the text as typed, still in the editor";
  EXPECT_EQ(stored_notes(), std::vector<std::string>{"LISTE|20260301|Xbc"});
}

TEST_F(Editor, EscapeAfterChangesAndYesLeavesTheTextAsItWas) {
  write_notes({{"LISTE", day(1, 3, 2026), "abc"}});
  screen.keys({keys::kDown, keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter});
  screen.type("X");
  screen.keys({keys::kEsc, 'O', keys::kEsc});
  notes::run_notes();
  EXPECT_EQ(stored_notes(), std::vector<std::string>{"LISTE|20260301|abc"});
  EXPECT_EQ(screen.pending(), 0u);
}

TEST_F(Editor, EscapeInTheTitleStillLeadsToTheDateAndTheText) {
  write_notes({{"LISTE", day(1, 3, 2026), "abc"}});
  // Title: "AUTRE" typed, then Escape; date: 01/01/26 typed (the last
  // digit ends it); text: Escape without a change, no question.
  screen.keys({keys::kDown, keys::kEnter, keys::kEnter});
  screen.type("AUTRE");
  screen.keys({keys::kEsc});
  screen.type("010126");
  screen.keys({keys::kEsc, keys::kEsc});
  notes::run_notes();
  EXPECT_EQ(stored_notes(), std::vector<std::string>{"LISTE|20260101|abc"});
  EXPECT_EQ(screen.pending(), 0u);
}

TEST_F(Editor, TheMemoEndByteIsStoredAsABlank) {
  write_notes({{"LISTE", day(1, 3, 2026), "abc"}});
  {
    Session session;
    ASSERT_TRUE(notes::set_text(1, std::string("avant\x1A"
                                               "apr\x8As")));
  }
  EXPECT_EQ(stored_notes(), std::vector<std::string>{"LISTE|20260301|avant après"});
}

}  // namespace
}  // namespace quillor::test
