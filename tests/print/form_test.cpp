// The option form " Imprimer... ": its first answers, the rows that need a
// guide, the fields' pictures and tests, the moves the answers allow, and
// the checks made when the user launches.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "guide/guide.h"
#include "platform/base/cp437.h"
#include "platform/base/file.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "print/print.h"
#include "print_fixture.h"

namespace quillor::test {
namespace {

using namespace quillor::literals;

// Rows and columns of the answers on the standard screen (form at 4, 15).
struct At {
  int row;
  int col;
};
// The name field is 8 cells wide, the others hold one character. A test reads a field from these
// cells and also uses the row to tell where the cursor waits.
constexpr At kToFile{6, 54}, kName{7, 54}, kRawChars{8, 58}, kPort{9, 54}, kWhole{11, 54}, kPage{12, 54},
    kPageTargets{13, 54}, kMenu{14, 54}, kHeader{15, 54}, kList{17, 54};

// A guide with a list of two texts.
struct SmallGuide {
  // Both items lead to the same text, which must exist before they are added.
  SmallGuide() {
    text = g.long_entry({"Un texte"});
    list = g.short_entry();
    g.item(list, "Premier", text);
    g.item(list, "Second", text);
    g.prompt(g.menu("Menu"), "Liste", list);
  }
  GuideBuilder g;
  EntryRef text, list;
};

class Form : public PrintTest {
 protected:
  // Reads what is drawn on the screen, not the stored answer, so it also sees a character that was
  // typed and refused.
  std::string at(At a, int count = 1) const { return screen.row(a.row, a.col, count); }
  // The row the field editor waits on.
  static int cursor() { return con::cursor_row(); }
};

TEST_F(Form, TheFirstOpeningShowsTheDefaultAnswers) {
  SmallGuide s;
  open(s.g);
  show(s.g.position(s.list));
  EXPECT_FALSE(print::has_answers());
  // The steps are queued before the form runs: each one checks the screen when the form waits for
  // a key, then gives its keys. What their lambdas capture by reference must therefore live until
  // the run is over.
  step(
      [&] {
        EXPECT_EQ(screen.row(4, 33, 13), " Imprimer... ");
        EXPECT_EQ(at(kToFile), "N");
        EXPECT_EQ(at(kName, 8), "        ");
        EXPECT_EQ(at(kRawChars), "O");
        EXPECT_EQ(at(kPort), "1");
        EXPECT_EQ(at(kWhole), "O");
        EXPECT_EQ(at(kPage), "N");
        EXPECT_EQ(at(kPageTargets), "N");
        EXPECT_EQ(at(kMenu), "N");
        EXPECT_EQ(at(kHeader), "N");
        EXPECT_EQ(at(kList), "O");
        EXPECT_EQ(screen.attr(kToFile.row, kToFile.col), "W+/BG");
        EXPECT_EQ(screen.attr_run(kWhole.row, 19, 52), "N/W");
        EXPECT_EQ(screen.row(kPage.row, 19, 34), "+ La page des entrées            :");
        EXPECT_EQ(cursor(), kToFile.row);
      },
      {keys::kEsc});
  // Escape on the first field is enough for the answers to count as given: has_answers() is false
  // before this call and true after it.
  print::print_guide();
  EXPECT_TRUE(print::has_answers());
  EXPECT_EQ(screen.row(4, 33, 13), std::string(13, ' ')) << "the form gives the screen back";
}

// The kind is the value of guide::shown_entry_kind() for what is on screen: 1 for a text, 0 for a
// list, 3 for a list with marked items.
struct PageCase {
  int kind;
  std::string page;
  std::string sub;
};

TEST_F(Form, ThePageRowsNameWhatIsOnScreen) {
  const std::vector<PageCase> cases = {
      {1, "+ Le texte courant               :", "- Le texte des références    :"},
      {3, "+ La sélection                   :", "- Le texte des sélections    :"},
      {0, "+ La page des entrées            :", "- Le texte des entrées       :"},
  };
  SmallGuide s;
  open(s.g);
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.kind);
    // The entry is read again for every case. The order matters: the list marked for kind 3 must
    // come back without its mark to give kind 0 in the last case.
    show(s.g.position(c.kind == 1 ? s.text : s.list));
    if (c.kind == 3) mark(2);
    ASSERT_EQ(guide::shown_entry_kind(), c.kind);
    step(
        [&] {
          EXPECT_EQ(screen.row(kPage.row, 19, 34), c.page);
          EXPECT_EQ(screen.row(kPageTargets.row, 23, 30), c.sub);
        },
        {keys::kEsc});
    EXPECT_FALSE(print::run_print_form());
  }
}

TEST_F(Form, WithoutAGuideItsRowsAreGreyLabelsAndTheListAloneMayBeChosen) {
  step(
      [&] {
        EXPECT_EQ(screen.row(kWhole.row, 19, 34), "+ Tout le guide Norton ouvert    :");
        EXPECT_EQ(screen.row(kPage.row, 19, 34), "+ Le texte courant               :");
        EXPECT_EQ(screen.row(kPageTargets.row, 23, 30), "- Le texte des références    :");
        EXPECT_EQ(screen.row(kMenu.row, 19, 34), "+ Le menu du guide               :");
        EXPECT_EQ(screen.row(kHeader.row, 19, 34), "+ L'en-tête du guide             :");
        for (At row : {kWhole, kPage, kMenu, kHeader}) {
          EXPECT_EQ(screen.attr_run(row.row, 19, 52), "N+/W") << row.row;
          EXPECT_EQ(at(row), " ") << "no answer on row " << row.row;
        }
        EXPECT_EQ(screen.attr(kList.row, kList.col), "W+/BG");
      },
      {keys::kEnter});
  // The first answer "N" leads straight to the port, then to the list.
  step([&] { EXPECT_EQ(cursor(), kPort.row); }, {keys::kEnter});
  // With no guide open the four rows between the port and the list are passed over. "N" on the
  // list then leaves nothing to print, which the form reports when it is launched.
  step([&] { EXPECT_EQ(cursor(), kList.row); }, {'n', keys::kEnter});
  answer("Aucune option d'impression n'a été sélectionnée...", {keys::kEnter});
  step([&] { EXPECT_EQ(cursor(), kToFile.row) << "the form again"; }, {keys::kEsc});
  EXPECT_FALSE(print::run_print_form());
  EXPECT_TRUE(saw(" Problème ! "));
  // Escape does not undo the "N" typed on the list row.
  EXPECT_FALSE(a().guide_list);
}

TEST_F(Form, TheNameTakesLettersOnlyMadeUpperCase) {
  step({}, {'o', keys::kEnter});
  // The 3 is dropped and the cursor stays, so the two letters that follow fill the field from its
  // start.
  step([&] { EXPECT_EQ(cursor(), kName.row); }, {'3', 'a', 'b', keys::kEnter});
  step(
      [&] {
        EXPECT_EQ(at(kName, 8), "AB      ");
        EXPECT_EQ(cursor(), kRawChars.row);
      },
      {keys::kEnter});
  // Exporting skips the port.
  step([&] { EXPECT_EQ(cursor(), kList.row); }, {keys::kEnter});
  EXPECT_TRUE(print::run_print_form());
  EXPECT_EQ(a().name, "AB      ");
  // The path is made from the name without its trailing blanks. The file is already there at this
  // point, although no job has run: the form creates it when it accepts the answers.
  EXPECT_EQ(print::export_path(), file::current_dir() + "/AB.TXT");
  EXPECT_TRUE(file::exists(path("AB.TXT")));
}

TEST_F(Form, ABlankNameKeepsTheCursorInItsField) {
  // The second Enter falls on the blank name and must not move the cursor on.
  step({}, {'o', keys::kEnter, keys::kEnter});
  step([&] { EXPECT_EQ(cursor(), kName.row); }, {keys::kEsc});
  EXPECT_FALSE(print::run_print_form());
}

TEST_F(Form, ThePortTakesOneToThreeOnly) {
  // Enter keeps the default "N" and goes to the port. The 4 is drawn in the field, but the next
  // Enter does not leave it.
  step({}, {keys::kEnter, '4', keys::kEnter});
  step(
      [&] {
        EXPECT_EQ(cursor(), kPort.row) << "4 is refused";
        EXPECT_EQ(at(kPort), "4");
      },
      {keys::kEsc});
  EXPECT_FALSE(print::run_print_form());
}

TEST_F(Form, TheWholeGuideAndTheCurrentPageExcludeEachOther) {
  SmallGuide s;
  open(s.g);
  show(s.g.position(s.list));
  // "N" goes to the port, passing over the name and the character mode, and the port leads to the
  // whole guide row.
  step({}, {keys::kEnter, keys::kEnter});
  // "O" to the whole guide: the page answers are passed over.
  step([&] { EXPECT_EQ(cursor(), kWhole.row); }, {keys::kEnter});
  // Going up passes over the two page rows too, from the menu row straight back to the whole
  // guide.
  step([&] { EXPECT_EQ(cursor(), kMenu.row); }, {keys::kUp});
  step([&] { EXPECT_EQ(cursor(), kWhole.row); }, {'n', keys::kEnter});
  step([&] { EXPECT_EQ(cursor(), kPage.row); }, {'o', keys::kEnter});
  step([&] { EXPECT_EQ(cursor(), kPageTargets.row); }, {keys::kUp});
  // "O" to the page: the whole guide is passed over going up.
  step([&] { EXPECT_EQ(cursor(), kPage.row); }, {keys::kUp});
  // The cursor went up from the page row to the port in one move, because the page is now the one
  // chosen.
  step([&] { EXPECT_EQ(cursor(), kPort.row); }, {keys::kEsc});
  EXPECT_FALSE(print::run_print_form());
}

TEST_F(Form, AnExistingFileIsOverwrittenOnlyWhenTheUserSaysSo) {
  write_bytes(path("AB.TXT"), "ancien");
  // The keys answer the file row, the name, the character mode and the list; with no guide open
  // there is nothing else to pass. The reply goes to the question asked at launch.
  auto launch = [&](int reply) {
    step({}, {'o', keys::kEnter, 'a', 'b', keys::kEnter, keys::kEnter, keys::kEnter});
    answer("Le fichier 'AB.TXT' existe déjà...", {reply});
  };
  launch('n');
  step([&] { EXPECT_EQ(cursor(), kToFile.row) << "the form again"; }, {keys::kEsc});
  EXPECT_FALSE(print::run_print_form());
  EXPECT_TRUE(saw("Voulez-vous l'écraser ?"));
  EXPECT_EQ(bytes_of("AB.TXT"), "ancien");
  EXPECT_EQ(a().name, "        ") << "Escape puts the name back";
  EXPECT_EQ(print::export_path(), "");

  // Escape has put the blank name back, so "AB" counts as a new name again and the question
  // returns. On "o" the form itself empties the file, before any job has run.
  launch('o');
  EXPECT_TRUE(print::run_print_form());
  EXPECT_EQ(bytes_of("AB.TXT"), "");
  EXPECT_EQ(print::export_path(), file::current_dir() + "/AB.TXT");
}

TEST_F(Form, TheSameNameAsksNothingTheSecondTime) {
  step({}, {'o', keys::kEnter, 'a', 'b', keys::kEnter, keys::kEnter, keys::kEnter});
  ASSERT_TRUE(print::run_print_form());
  // AB.TXT exists now; an unchanged name is no new file, so no question.
  step([&] { EXPECT_EQ(at(kName, 8), "AB      "); }, {keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter});
  EXPECT_TRUE(print::run_print_form());
  EXPECT_FALSE(saw("existe déjà"));
}

// The answers the user types go into the program as yes or no; the form
// left with Escape keeps them (the name alone goes back), and shows them
// again as "O" and "N" the next time.
TEST_F(Form, TypedAnswersAreKeptAsYesOrNoAndShownAgain) {
  SmallGuide s;
  open(s.g);
  show(s.g.position(s.list));
  // With the export chosen, the port is passed over: the cursor goes from the name to the
  // character mode, then to the whole guide.
  step([&] { EXPECT_EQ(cursor(), kToFile.row); }, {'o', keys::kEnter});
  step([&] { EXPECT_EQ(cursor(), kName.row); }, {'a', 'b', keys::kEnter});
  step([&] { EXPECT_EQ(cursor(), kRawChars.row); }, {'n', keys::kEnter});
  step([&] { EXPECT_EQ(cursor(), kWhole.row); }, {keys::kEsc});
  EXPECT_FALSE(print::run_print_form());
  EXPECT_EQ(a().destination, print::Destination::kFile);
  EXPECT_FALSE(a().raw_chars);
  // Escape was pressed on this row with nothing typed, so it still has its default.
  EXPECT_TRUE(a().whole_guide);
  EXPECT_EQ(a().name, "        ") << "the name goes back on Escape";
  step(
      [&] {
        EXPECT_EQ(at(kToFile), "O");
        EXPECT_EQ(at(kRawChars), "N");
        EXPECT_EQ(at(kWhole), "O");
      },
      {keys::kEsc});
  EXPECT_FALSE(print::run_print_form());
}

// A name that leads to a guide (the open one, or one of the list, here
// through links) was offered for overwriting like any other file.
TEST_F(Form, ANameThatLeadsToAGuideIsRefused) {
  SmallGuide s;
  const std::string open_guide = open(s.g);
  GuideBuilder other;
  other.title("Autre");
  const std::string listed_guide = path("AUTRE.NG");
  other.write(listed_guide);
  listed({{"Autre", "", listed_guide}});
  // The links bear the names the export would use, while the guides have other names. Comparing
  // names would find nothing, so the check has to look at the file each link leads to.
  std::filesystem::create_symlink(open_guide, path("AB.TXT"));
  std::filesystem::create_symlink(listed_guide, path("CD.TXT"));
  // Taken before the form runs, to show at the end that neither guide was emptied through its
  // link.
  const std::string open_bytes = bytes_of("AIDE.NG"), listed_bytes = bytes_of("AUTRE.NG");
  for (const char* name : {"ab", "cd"}) {
    SCOPED_TRACE(name);
    // The six Enters after the letters accept the name, the character mode, the whole guide, the
    // menu, the header and the list. The page rows take none, since the whole guide is answered
    // "O".
    step({}, {'o', keys::kEnter, name[0], name[1], keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter,
              keys::kEnter});
    answer("il ne peut pas recevoir l'export.", {keys::kEnter});
    step([&] { EXPECT_EQ(cursor(), kToFile.row) << "the form again"; }, {keys::kEsc});
    EXPECT_FALSE(print::run_print_form());
    EXPECT_TRUE(
        saw(std::string(name) == "ab" ? "Le fichier 'AB.TXT' est un guide :" : "Le fichier 'CD.TXT' est un guide :"));
    EXPECT_FALSE(saw("existe déjà"));
    EXPECT_EQ(print::export_path(), "");
  }
  EXPECT_EQ(bytes_of("AIDE.NG"), open_bytes);
  EXPECT_EQ(bytes_of("AUTRE.NG"), listed_bytes);
}

}  // namespace
}  // namespace quillor::test
