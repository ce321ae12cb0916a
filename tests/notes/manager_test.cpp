// The manager's screen: the stack of cards, the menu's availability, the
// initial-letter moves with their legends, the screen and the work areas
// given back, and the tables it refuses to touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "notes_fixture.h"
#include "platform/base/file.h"
#include "platform/console/keys.h"
#include "platform/table/areas.h"
#include "platform/table/table.h"

namespace quillor::test {
namespace {

// Takes a string rather than a char because a box-drawing glyph is several bytes in UTF-8.
std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class Manager : public NotesTest {
 protected:
  // Runs the manager with `keys`, looking at the screen at its first wait.
  void open_and_look(std::function<void()> look) {
    // The look is queued before the run starts and is called at the first key wait, when the
    // screen is drawn but Escape has not yet been read. Expectations inside it therefore see the
    // manager open; those after the call see the screen it leaves behind.
    screen.at_wait(std::move(look));
    screen.keys({keys::kEsc});
    notes::run_notes();
  }
};

// Six cards make a page, so 13 = 2 x 6 + 1 puts the last note alone on the third page. Frames step
// two rows and two columns per slot: slot 1 starts at (2, 24), slot 6 at (12, 34).
TEST_F(Manager, ThirteenNotesShowTheLastPageWithItsOnlyCardInSlotOne) {
  write_numbered(13);
  open_and_look([&] {
    // Slot 1, offset 2: frame (2, 24) - (11, 64), facts on row 3.
    EXPECT_EQ(screen.row(2, 24, 41), "┌" + repeat("─", 39) + "┐");
    EXPECT_EQ(screen.row(11, 24, 41), "└" + repeat("─", 39) + "┘");
    EXPECT_EQ(screen.row(3, 25, 2), "13");
    // "NOTE 13" is 7 characters in 20 columns: 6 blanks before it and 7 after, the odd one going
    // to the right.
    EXPECT_EQ(screen.row(3, 31, 20), "      NOTE 13       ");
    // The fixture dates note n as n days before its fixed today, so note 13 falls 13 days before
    // 14 March 2026.
    EXPECT_EQ(screen.row(3, 56, 8), "01/03/26");
    EXPECT_EQ(screen.row(4, 26, 8), "texte 13");
    // No card of slot 2 over it: its bottom edge would be row 13.
    EXPECT_EQ(screen.row(13, 26, 40), std::string(40, ' '));
    EXPECT_EQ(screen.attr(13, 30), "W/N");
  });
  // Checked after the run: the row that held the top edge must be blank again.
  EXPECT_EQ(screen.row(2, 24, 41), std::string(41, ' ')) << "the screen is given back";
}

// With a full page the sixth card is on top and is the one drawn with its text. Its frame runs
// from (12, 34) to (21, 74), and the number, title and date sit on the row below the top edge.
TEST_F(Manager, TheSixthCardLiesAtOffsetTwelveWithItsShadowAndColours) {
  write_numbered(6);
  open_and_look([&] {
    EXPECT_EQ(screen.row(12, 34, 1), "┌");
    EXPECT_EQ(screen.row(12, 74, 1), "┐");
    EXPECT_EQ(screen.row(21, 34, 1), "└");
    EXPECT_EQ(screen.row(21, 74, 1), "┘");
    EXPECT_EQ(screen.attr_run(12, 34, 74), "GR+/W");
    EXPECT_EQ(screen.row(13, 35, 1), "6");
    EXPECT_EQ(screen.attr(13, 35), "N/W");
    EXPECT_EQ(screen.attr_run(13, 41, 60), "W+/W");
    EXPECT_EQ(screen.row(13, 66, 8), "08/03/26");
    EXPECT_EQ(screen.attr_run(13, 66, 73), "N/W");
    EXPECT_EQ(screen.row(14, 36, 7), "texte 6");
    EXPECT_EQ(screen.attr_run(14, 36, 72), "B/W");
    // The shadow: columns 75-76 from row 14, and row 22 from column 38.
    EXPECT_EQ(screen.attr_run(14, 75, 76), "N+/N");
    EXPECT_EQ(screen.attr_run(21, 75, 76), "N+/N");
    EXPECT_EQ(screen.attr_run(22, 38, 76), "N+/N");
    // These three cells lie just outside the shadow: above its first row, left of its bottom strip
    // and below it. They catch a shadow drawn one cell too large.
    EXPECT_EQ(screen.attr(13, 75), "W/N");
    EXPECT_EQ(screen.attr(22, 37), "W/N");
    EXPECT_EQ(screen.attr(23, 76), "W/N");
    // The five cards beneath show their frames and facts, no text.
    EXPECT_EQ(screen.row(2, 24, 1), "┌");
    EXPECT_EQ(screen.row(3, 25, 1), "1");
    // Card 5 has its frame at (10, 32), so its number is at (11, 33), one row above the sixth
    // card's frame and still visible.
    EXPECT_EQ(screen.row(11, 33, 1), "5");
  });
}

// Item numbers count from 1, while the vector the manager fills counts from 0. Item i is drawn on
// screen row i + 2, which ties these numbers to the rows checked in the menu tests.
struct Availability {
  int notes;
  std::vector<int> available;  // menu items
};

// The counts sit on the limits: items 3, 4 and 7 need a second note, and item 1 goes away at 99.
// Items 5 and 10 are unavailable in all four cases.
TEST_F(Manager, ItemsAreAvailableByTheNumberOfNotes) {
  const std::vector<Availability> cases = {
      {0, {1, 11}},
      {1, {1, 2, 6, 8, 9, 11}},
      {2, {1, 2, 3, 4, 6, 7, 8, 9, 11}},
      {99, {2, 3, 4, 6, 7, 8, 9, 11}},
  };
  for (const Availability& c : cases) {
    SCOPED_TRACE(std::to_string(c.notes) + " notes");
    write_numbered(c.notes);
    // Opened after the table is written, and closed at the end of each turn, before the next turn
    // replaces the files.
    Session session;
    std::vector<bool> available;
    notes::fill_menu_availability(available);
    ASSERT_EQ(available.size(), 11u);
    for (int i = 1; i <= 11; ++i) {
      const bool expected = std::find(c.available.begin(), c.available.end(), i) != c.available.end();
      EXPECT_EQ(available[static_cast<std::size_t>(i - 1)], expected) << "item " << i;
    }
  }
}

TEST_F(Manager, WithoutNotesTheMenuGreysAllButNewAndQuit) {
  open_and_look([&] {
    EXPECT_EQ(screen.row(2, 4, 12), "┌ Menu ────┐");
    EXPECT_EQ(screen.attr_run(2, 4, 15), "B+/BG");
    EXPECT_EQ(screen.row(3, 6, 8), "Nouveau ");
    EXPECT_EQ(screen.attr_run(3, 6, 13), "GR+/BG") << "highlighted";
    // Rows 4 to 12 are items 2 to 10, which leaves item 1 on row 3 and item 11 on row 13.
    for (int row : {4, 5, 6, 7, 8, 9, 10, 11, 12}) EXPECT_EQ(screen.attr_run(row, 6, 13), "N+/BG") << "row " << row;
    EXPECT_EQ(screen.row(13, 6, 8), "Quitter ");
    EXPECT_EQ(screen.attr_run(13, 6, 13), "W+/BG");
    EXPECT_NE(screen.row(24).find("Permet de créer un nouveau Post-It"), std::string::npos) << screen.row(24);
  });
  // Nothing was written before the run, so opening the manager must itself have created both
  // files.
  EXPECT_TRUE(file::exists(file("POSTIT.DBF")) && file::exists(file("POSTIT.DBT"))) << "a new empty table";
  EXPECT_TRUE(stored_notes().empty());
}

// A letter moves to the next item with that initial and wraps round: from "Nouveau" to "Effacer",
// then "Exporter", then "Effacer" again. Case does not matter, and the move alone does not run the
// item.
TEST_F(Manager, TypingEGoesToEraseThenExportAndTheLegendFollows) {
  write_numbered(3);
  const std::string erase = "Permet d' effacer un ou des Post-It";
  const std::string export_ = "Permet d' exporter un Post-It dans un fichier ASCII";
  struct Step {
    std::string erase_colour;   // row 8, "Effacer"
    std::string export_colour;  // row 10, "Exporter"
    std::string legend;
  };
  const std::vector<Step> expected = {{"W+/BG", "W+/BG", "Permet de créer un nouveau Post-It"},
                                      {"GR+/BG", "W+/BG", erase},
                                      {"W+/BG", "GR+/BG", export_},
                                      {"GR+/BG", "W+/BG", erase}};
  std::vector<Step> steps;
  // Four keys are read at four waits, so the steps are the menu as opened and then its state after
  // each of the three letters. Escape is read at the fourth.
  record(4, [&] { steps.push_back({screen.attr_run(8, 6, 13), screen.attr_run(10, 6, 13), screen.row(24)}); });
  screen.keys({'E', 'e', 'E', keys::kEsc});
  notes::run_notes();
  ASSERT_EQ(steps.size(), expected.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("after " + std::to_string(i) + " E");
    EXPECT_EQ(steps[i].erase_colour, expected[i].erase_colour);
    EXPECT_EQ(steps[i].export_colour, expected[i].export_colour);
    EXPECT_NE(steps[i].legend.find(expected[i].legend), std::string::npos) << steps[i].legend;
  }
}

// Two ways out are tried, each from a different work area, so that an area left over from the
// first run cannot pass for the one restored by the second.
TEST_F(Manager, TheTableIsClosedAndTheAreaSelectedAgainOnEveryWayOut) {
  write_numbered(2);
  table::select_area(5);
  screen.keys({keys::kEsc});
  notes::run_notes();
  EXPECT_EQ(table::current_area(), 5);
  EXPECT_TRUE(table::areas_in_use().empty());
  // A break from inside (the error dialog's "Quitter") ends the manager
  // with everything closed as well.
  table::select_area(3);
  // F2 stands in for the dialog: its handler raises the break while the manager is waiting for a
  // key, and `recover` catches it outside `run_notes`.
  con::set_hot_key(keys::f(2), [](const std::string&, int, const std::string&) { platform::raise_break(); });
  screen.keys({keys::f(2)});
  const platform::Recovered r = platform::recover([] { notes::run_notes(); });
  EXPECT_TRUE(r.broke);
  EXPECT_EQ(table::current_area(), 3);
  EXPECT_TRUE(table::areas_in_use().empty());
  EXPECT_EQ(screen.row(3, 6, 8), std::string(8, ' ')) << "the menu area given back";
  EXPECT_TRUE(notes::state().manager.background.cells.empty()) << "the state is cleared";
}

TEST_F(Manager, AHalfPairOfFilesIsKeptAndSaidSo) {
  struct Case {
    std::string present;
    std::string missing;
  };
  for (const Case& c : {Case{"POSTIT.DBF", "POSTIT.DBT"}, Case{"POSTIT.DBT", "POSTIT.DBF"}}) {
    SCOPED_TRACE(c.present + " alone");
    write_numbered(4);
    // The bytes are taken before the run so that any rewriting of the surviving file shows, even
    // one that keeps its records.
    const std::string kept = read_bytes(file(c.present));
    ASSERT_TRUE(file::erase(file(c.missing)));
    // Screens kept from the first pair would otherwise satisfy the text checks of the second.
    snapshots.clear();
    record(1);
    screen.keys({keys::kEnter});
    notes::run_notes();
    // One wait means the notice was the whole run: Enter closed it and no menu followed.
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_TRUE(seen("Le fichier '" + c.missing + "' des Post-It est absent :"));
    EXPECT_TRUE(seen("le fichier '" + c.present + "' est conservé tel quel."));
    EXPECT_TRUE(seen("Le gestionnaire de Post-It ne peut pas s'ouvrir."));
    EXPECT_EQ(read_bytes(file(c.present)), kept);
    EXPECT_FALSE(file::exists(file(c.missing)));
    EXPECT_EQ(screen.pending(), 0u);
    ASSERT_TRUE(file::erase(file(c.present)));
  }
}

TEST_F(Manager, ATableOfAnotherKindIsKeptAndSaidSo) {
  // A valid table with a memo field, but with other field names than the notes' own, so the
  // refusal has to come from its structure.
  ASSERT_TRUE(table::Table::create(file("POSTIT.DBF"), {{"NOM", 'C', 10, 0}, {"TEXTE", 'M', 10, 0}}));
  const std::string kept = read_bytes(file("POSTIT.DBF"));
  record(1);
  screen.keys({keys::kEnter});
  notes::run_notes();
  EXPECT_TRUE(seen("Le fichier 'POSTIT.DBF' n'est pas un fichier de"));
  EXPECT_TRUE(seen("Post-It : il est conservé tel quel."));
  EXPECT_EQ(read_bytes(file("POSTIT.DBF")), kept);
  EXPECT_TRUE(table::areas_in_use().empty());
  EXPECT_EQ(screen.pending(), 0u);
}

TEST_F(Manager, MoreThanNinetyNineNotesAreAllKeptAndTheManagerSaysSo) {
  write_numbered(120);
  std::vector<std::string> top_number, new_colour;
  // Room for three waits, though two are expected, so the size check below would notice an extra
  // one.
  record(3, [&] {
    top_number.push_back(screen.row(7, 29, 2));
    new_colour.push_back(screen.attr_run(3, 6, 13));
  });
  // The notice, then the menu; Escape leaves.
  screen.keys({keys::kEnter, keys::kEsc});
  notes::run_notes();
  EXPECT_TRUE(seen("Le fichier contient 120 Post-It :"));
  EXPECT_TRUE(seen("seuls les 99 premiers sont affichés ;"));
  EXPECT_TRUE(seen("les autres sont conservés tels quels."));
  ASSERT_EQ(top_number.size(), 2u);
  // At the menu: note 99 on top of the last page shown (slot 3, offset 6),
  // and "Nouveau" not offered.
  EXPECT_EQ(top_number[1], "99");
  EXPECT_EQ(new_colour[1], "N+/BG");
  const std::vector<std::string> kept = stored_notes();
  ASSERT_EQ(kept.size(), 120u);
  // Note 120 is dated 120 days before 14 March 2026, which is 14 November 2025. Its presence shows
  // that the notes beyond the 99 displayed survive the run.
  EXPECT_EQ(kept[119], "NOTE 120|20251114|texte 120");
}

}  // namespace
}  // namespace quillor::test
