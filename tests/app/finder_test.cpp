// The guide finder on the headless console: the scan of the directories,
// the window, letter search, the sort box, the choice and the remembered
// row.
#include "app/finder/finder.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "diag/probes.h"
#include "diag/program_dir.h"
#include "guide/registry.h"
#include "platform/base/file.h"
#include "platform/base/french.h"
#include "platform/base/strings.h"
#include "platform/console/keys.h"
#include "support/app_fixture.h"
#include "support/guide_builder.h"

namespace quillor::app {
namespace {

// Runs the guide finder against directories made for the test or against lists written straight
// into finder_state(). Scan tests call build_guide_list() and read the list; screen tests queue
// keys and at_wait callbacks first, then call run_finder, which uses them up. Callback n runs at
// wait n, before key n is taken, so the empty ones only pass over waits of no interest. What a
// callback sees is kept in local variables, because the window is gone once the finder returns.
// The list, the current entry, the row and the sort key persist between openings, and several
// tests rely on it.
constexpr int kFirstDataRow = 5;

class FinderTest : public test::AppTest {
 protected:
  // A small valid guide titled `title` in `where`.
  static void write_guide(const std::string& path, const std::string& title) {
    test::GuideBuilder b;
    b.title(title);
    auto text = b.long_entry({"Une ligne de texte assez longue pour passer les 512 octets du plus petit guide.",
                              "Une seconde ligne de texte, aussi longue que la premiere, pour faire bonne mesure.",
                              "Une troisieme ligne encore, et le fichier depasse largement la taille minimale."});
    auto list = b.short_entry();
    b.item(list, "Premier", text);
    b.prompt(b.menu("Menu"), "Liste", list);
    b.write(path);
  }
  std::string add_guide(const std::string& name, const std::string& title) {
    write_guide(dir.file(name), title);
    return dir.file(name);
  }
  static void set_date(const std::string& path, int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    utimbuf times{std::mktime(&tm), std::mktime(&tm)};
    ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
  }
  // A list of `n` guides named G01 ... without touching the disk.
  static void fake_list(int n) {
    GuideList list;
    // Three characters and 27 blanks fill the 30 columns of the info text, and the zero in G01
    // makes text order and number order agree. Only the list is replaced: current and row keep the
    // values they had.
    for (int i = 1; i <= n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "G%02d", i);
      list.push_back({"", std::string("Guide ") + name, std::string(name) + std::string(27, ' '),
                      std::string("/g/") + name + ".NG"});
    }
    finder_state().list = std::move(list);
  }
  // Opens the finder from the test folder, with the home folder as the program's own. A list
  // already present, such as that of fake_list, is shown as it is; otherwise the directories are
  // scanned. The position handed to run_finder is dropped.
  bool open_finder(bool startup = false) {
    test::InDirectory here(dir.path());
    diag::set_program_places({"", "", home.path() + "/"});
    std::int32_t position = 0;
    return run_finder(startup, position);
  }
  // Table row (1-based) under the cursor.
  int cursor_row() const {
    // The cursor is found by colour, at the first column of the titles: one pair marks it on a
    // usable guide, the other on an unusable one. Table row 1 is screen row 5 and row 18 is screen
    // row 22; a result of 0 means that no row is highlighted.
    for (int r = 1; r <= 18; ++r) {
      const std::string a = screen.attr(kFirstDataRow + r - 1, 3);
      if (a == "N/BG" || a == "R+*/W") return r;
    }
    return 0;
  }
  std::string title_at(int row) const { return platform::trim_both(screen.row(kFirstDataRow + row - 1, 3, 40)); }
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const auto& e : finder_guide_list()) out.push_back(platform::trim_both(e.title));
    return out;
  }
};

TEST_F(FinderTest, ScanOrderAndReasons) {
  add_guide("bravo.NG", "Bravo");
  add_guide("ALPHA.ng", "Alpha");
  file("court.NG", std::string(400, 'x'));
  // The length 4 is needed because the text contains a zero byte that would end it early. At 604
  // bytes the file passes the size check and is refused for its content, unlike the 400 bytes
  // above.
  file("faux.NG", std::string("NG\0\2", 4) + std::string(600, ' '));
  file("notes.txt", std::string(600, 'x'));
  {
    test::InDirectory here(dir.path());
    diag::set_program_places({"", "", dir.path() + "/"});
    ASSERT_TRUE(build_guide_list());
  }
  ASSERT_EQ(finder_guide_list().size(), 4u) << "the program's directory is the current one: scanned once";
  sort_guide_list();
  const GuideList& list = finder_guide_list();
  // Both unusable files come first, and six leading blanks sort before three: at the fourth
  // character a blank is compared with the F of Fichier.
  EXPECT_EQ(list[0].mark + list[1].mark, "!!");
  EXPECT_EQ(list[2].title, "Alpha");
  EXPECT_EQ(list[3].title, "Bravo");
  EXPECT_EQ(list[2].path, dir.path() + "/ALPHA.ng");
  EXPECT_EQ(list[2].info.substr(0, 12), "ALPHA    ng ");
  // Reasons centred in 40 columns begin with blanks and sort before the titles.
  EXPECT_EQ(list[0].title, "      Taille de fichier incorrecte      ");
  EXPECT_EQ(list[1].title, "   Fichier 'Norton Guide' incorrecte    ");
  EXPECT_FALSE(guide::is_guide_open()) << "the probe leaves no guide open";
}

// Names longer than the 8 columns of the name part end with "~" and a
// number no other entry of the list shows, as DOS short names do, and the
// extension stays in its column.
TEST_F(FinderTest, CutNamesEndWithANumberUniqueInTheList) {
  add_guide("un_nom_tres_long.ng", "Long");
  add_guide("un_nom_tronque.ng", "Tronque");
  add_guide("un_nom~1.ng", "Vrai nom");  // a name of its own that looks cut
  add_guide("court.NG", "Court");
  write_guide(home.file("un_nom_tres_long.ng"), "Ailleurs");
  // These ten files of one byte are no guides, but they are listed and numbered all the same. Nine
  // numbers fit after six letters; the tenth needs two digits, so the name gives up a letter,
  // longu~10, and stays 8 wide.
  for (char c = 'a'; c <= 'j'; ++c) file(std::string("longue_serie_") + c + ".ng", "x");
  {
    test::InDirectory here(dir.path());
    diag::set_program_places({"", "", home.path()});
    ASSERT_TRUE(build_guide_list());
  }
  std::map<std::string, std::string> names;
  for (const GuideListEntry& e : finder_guide_list()) {
    // Two files share a name in different folders, so those of the home folder get a prefix;
    // without it one would overwrite the other in the map.
    const std::string where = e.path.substr(0, home.path().size()) == home.path() ? "ailleurs/" : "";
    names[where + e.path.substr(e.path.rfind('/') + 1)] = e.info.substr(0, 12);
    EXPECT_EQ(e.info.size(), 30u) << e.path;
  }
  // The real un_nom~1 keeps its name, so the cut names of that stem start at ~2. They are numbered
  // in scan order, the current folder first, which leaves ~4 for the file of the home folder.
  const std::map<std::string, std::string> want = {
      {"court.NG", "court    NG "},
      {"un_nom_tres_long.ng", "un_nom~2 ng "},
      {"un_nom_tronque.ng", "un_nom~3 ng "},
      {"un_nom~1.ng", "un_nom~1 ng "},
      {"ailleurs/un_nom_tres_long.ng", "un_nom~4 ng "},
      {"longue_serie_a.ng", "longue~1 ng "},
      {"longue_serie_b.ng", "longue~2 ng "},
      {"longue_serie_i.ng", "longue~9 ng "},
      {"longue_serie_j.ng", "longu~10 ng "},
  };
  for (const auto& [file, columns] : want) EXPECT_EQ(names[file], columns) << file;
}

TEST_F(FinderTest, ProgramDirectoryIsScannedToo) {
  add_guide("un.NG", "Un");
  write_guide(home.file("deux.NG"), "Deux");
  {
    test::InDirectory here(dir.path());
    diag::set_program_places({"", "", home.path()});
    ASSERT_TRUE(build_guide_list());
  }
  ASSERT_EQ(finder_guide_list().size(), 2u);
  EXPECT_EQ(finder_guide_list()[0].path, dir.path() + "/un.NG");
  EXPECT_EQ(finder_guide_list()[1].path, home.path() + "/deux.NG");
}

TEST_F(FinderTest, StartedWhereTheProgramLivesItsDirectoryIsScannedOnce) {
  // The program's own directory comes from the kernel here.
  const std::string origin = diag::program_path();
  ASSERT_FALSE(origin.empty());
  const std::string program_dir = origin.substr(0, origin.rfind('/') + 1);
  // The process number keeps two runs of the tests in one program folder from sharing a file.
  const std::string name = "quillor-finder-" + std::to_string(::getpid()) + ".NG";
  write_guide(program_dir + name, "Chez soi");
  struct Remove {
    std::string path;
    // Erases the guide even when an ASSERT returns early, since it lies outside the test folders.
    ~Remove() { std::remove(path.c_str()); }
  } remove{program_dir + name};
  {
    test::InDirectory here(program_dir);
    diag::reset_places();
    ASSERT_TRUE(build_guide_list());
  }
  int found = 0;
  // The comparison adds 0 or 1. Only the planted guide is counted, because the program's folder
  // may hold others.
  for (const auto& e : finder_guide_list()) found += e.path == program_dir + name;
  EXPECT_EQ(found, 1);
  // From elsewhere the program's directory is scanned after the current one.
  add_guide("ici.NG", "Ici");
  reset_finder();
  {
    test::InDirectory here(dir.path());
    ASSERT_TRUE(build_guide_list());
  }
  ASSERT_GE(finder_guide_list().size(), 2u);
  EXPECT_EQ(finder_guide_list()[0].path, dir.path() + "/ici.NG");
  found = 0;
  for (const auto& e : finder_guide_list()) found += e.path == program_dir + name;
  EXPECT_EQ(found, 1);
}

TEST_F(FinderTest, WindowAtStartUp) {
  add_guide("b.NG", "Bravo");
  add_guide("a.NG", "Alpha");
  file("court.NG", std::string(400, 'x'));
  std::vector<std::string> shot;
  std::string title_bar, corner_left, corner_right, first_row, mark;
  int row = 0;
  std::string unusable_colour, unusable_cursor_colour, mark_colour, title_colour;
  screen.at_wait([&] {
    shot = screen.dump();
    title_bar = screen.row(1, 34, 11);
    title_colour = screen.attr(1, 35);
    corner_left = screen.row(4, 0, 3);
    corner_right = screen.row(4, 77, 3);
    first_row = platform::trim_both(screen.row(kFirstDataRow, 3, 40));
    mark = screen.row(kFirstDataRow, 1, 1);
    row = cursor_row();
    unusable_cursor_colour = screen.attr(kFirstDataRow, 3);
  });
  // Enter on the unusable file and Escape do nothing at start-up; Down,
  // then Enter chooses "Alpha".
  screen.keys({keys::kEnter, keys::kEsc, keys::kDown});
  // The first callback above reads the opening view. These two stand for the waits before Escape
  // and before Down; the next one runs with the cursor on Alpha, when row 1 shows the unusable
  // file in its ordinary colour.
  screen.at_wait([] {});
  screen.at_wait([] {});
  screen.at_wait([&] {
    unusable_colour = screen.attr(kFirstDataRow, 3);
    mark_colour = screen.attr(kFirstDataRow, 1);
  });
  screen.keys({keys::kEnter});
  EXPECT_TRUE(open_finder(true));
  ASSERT_EQ(shot.size(), 25u);
  EXPECT_EQ(title_bar, " Ouvrir... ");
  EXPECT_EQ(title_colour, "G+/B");
  EXPECT_EQ(platform::trim_both(screen.row(1)), "") << "the rows under the window are given back";
  EXPECT_NE(shot[3].find("Titre"), std::string::npos);
  EXPECT_NE(shot[3].find("Fichier NG"), std::string::npos);
  EXPECT_EQ(corner_left, "├──");
  EXPECT_EQ(corner_right, "──┤");
  EXPECT_EQ(first_row, "Taille de fichier incorrecte");
  EXPECT_EQ(mark, "!");
  EXPECT_NE(shot[2].find(" Chemin = " + dir.path() + "/"), std::string::npos) << shot[2];
  EXPECT_NE(shot[2].find("  1/3 Entrées"), std::string::npos) << shot[2];
  EXPECT_NE(shot[24].find("F1 Aide"), std::string::npos) << shot[24];
  EXPECT_NE(shot[24].find("F3 Trier"), std::string::npos);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(unusable_cursor_colour, "R+*/W") << "an unusable file under the cursor";
  EXPECT_EQ(unusable_colour, "R+/B");
  EXPECT_EQ(mark_colour, "R+/B");
  EXPECT_EQ(chosen_guide_path(), dir.path() + "/a.NG");
  // Index 1 is Alpha: the unusable file, whose reason starts with blanks, holds index 0, and Bravo
  // comes last.
  EXPECT_EQ(finder_guide_list()[1].mark, "\xFB");
  EXPECT_EQ(finder_state().row, 2);
  // No key is left over, so the ignored Enter and Escape were really taken and did not end the
  // finder sooner.
  EXPECT_EQ(screen.pending(), 0u);
}

TEST_F(FinderTest, EscapeFromOuvrirAndTheOpenGuide) {
  fake_list(3);
  screen.keys({keys::kDown, keys::kEnter});
  EXPECT_TRUE(open_finder());
  EXPECT_EQ(chosen_guide_path(), "/g/G02.NG");
  std::string status;
  screen.at_wait([&] { status = screen.row(24); });
  // Escape moves nothing back: current stays at 3, while the open mark stays on the second guide
  // and the remembered row stays at 2, where Enter left it. The next opening shows the cursor on
  // row 2 again, hence on G02.
  screen.keys({keys::kDown, keys::kEsc});
  EXPECT_FALSE(open_finder()) << "Escape from \"Ouvrir\" goes back to the guide";
  EXPECT_NE(status.find("Echap Abandon"), std::string::npos) << status;
  EXPECT_EQ(finder_state().current, 3) << "the index follows the cursor";
  EXPECT_EQ(chosen_guide_path(), "/g/G02.NG") << "the open guide is still the one to reopen";
  // The cursor comes back on the remembered row 2: the open guide.
  screen.keys({keys::kEnter});
  EXPECT_TRUE(open_finder()) << "Enter on the open guide opens it again";
  EXPECT_EQ(finder_guide_list()[1].mark, "\xFB");
}

TEST_F(FinderTest, CountTextForTwelveAndForOne) {
  fake_list(12);
  std::string line;
  screen.at_wait([] {});
  screen.at_wait([] {});
  screen.at_wait([&] { line = screen.row(2, 1, 77); });
  screen.keys({keys::kDown, keys::kDown, keys::kEsc});
  open_finder();
  // The distance from the match to the end equals the length of the text, so the line ends with
  // it. Both sides count bytes, and é takes two in UTF-8.
  EXPECT_EQ(line.size() - line.rfind("  3/12 Entrées"), std::string("  3/12 Entrées").size()) << line;
  fake_list(1);
  // The first opening left current at 3, beyond the end of a list of one.
  finder_state().current = 1;
  screen.at_wait([&] { line = screen.row(2, 1, 77); });
  // Only one Escape follows F3, so no sort box is expected to open when there is a single guide.
  screen.keys({'G', keys::f(3), keys::kEsc});
  open_finder();
  EXPECT_EQ(line.size() - line.rfind("  1/1 Entrée "), std::string("  1/1 Entrée ").size()) << line;
  EXPECT_EQ(finder_state().current, 1) << "a letter with a single guide does nothing";
}

TEST_F(FinderTest, LetterSearchCyclesThroughTheTitles) {
  // Case and leading blanks do not count. From entry 1, r goes to rose at 2, R to Rubis at 4, then
  // round to Rouge at 1; no title begins with z, so that key leaves 1. The order is not by title,
  // and the finder must take the list as it stands.
  finder_state().list = GuideList{{"", "Rouge", "", "/g/1"},
                                  {"", "  rose", "", "/g/2"},
                                  {"", "Bleu", "", "/g/3"},
                                  {"", "Rubis", "", "/g/4"},
                                  {"", "Vert", "", "/g/5"}};
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) screen.at_wait([&] { seen.push_back(finder_state().current); });
  screen.keys({'r', 'R', 'R', 'z', keys::kEsc});
  open_finder();
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 1, 1}));
}

// Fourteen guides fit in the 18 rows: a search moves the highlight and
// leaves every guide on its row; a longer list keeps the cursor row when it
// can and scrolls the guide found up to it.
TEST_F(FinderTest, ASearchInAListThatFitsMovesOnlyTheHighlight) {
  struct Case {
    const char* what;
    int guides;
    int current, row;  // where the finder starts
    int found;         // the guide that begins with P
    const char* top;   // first title shown after P
    int cursor;        // its cursor row
  };
  // In the list of fourteen the view stays at G01 and the cursor goes to row 10. In the list of
  // thirty the cursor keeps row 3, so guide 25 there puts guide 25 - 3 + 1 = 23 at the top.
  const Case cases[] = {
      {"fourteen guides", 14, 1, 1, 10, "Guide G01", 10},
      {"thirty guides, cursor on row 3", 30, 3, 3, 25, "Guide G23", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake_list(c.guides);
    (*finder_state().list)[static_cast<std::size_t>(c.found - 1)].title = "Perl";
    // Current and row have to agree: the first guide shown is current - row + 1, which is 1 in
    // both cases.
    finder_state().current = c.current;
    finder_state().row = c.row;
    std::vector<std::string> shown;
    int row = 0;
    screen.at_wait([] {});
    screen.at_wait([&] {
      row = cursor_row();
      for (int r = 1; r <= 18; ++r) shown.push_back(title_at(r));
    });
    screen.keys({'p', keys::kEsc});
    open_finder();
    EXPECT_EQ(finder_state().current, c.found);
    EXPECT_EQ(row, c.cursor);
    ASSERT_EQ(shown.size(), 18u);
    EXPECT_EQ(shown[0], c.top);
    EXPECT_EQ(shown[static_cast<std::size_t>(c.cursor - 1)], "Perl");
    if (c.guides <= 18) {
      for (int r = 1; r <= c.guides; ++r)
        EXPECT_EQ(shown[static_cast<std::size_t>(r - 1)], (*finder_state().list)[static_cast<std::size_t>(r - 1)].title)
            << "row " << r;
    }
  }
}

TEST_F(FinderTest, SortBox) {
  // The dates do not follow the titles: by title the order is Alpha, Bravo, Charlie, by date 1995,
  // 1999, 2001, that is Bravo, Charlie, Alpha.
  set_date(add_guide("a.NG", "Alpha"), 2001, 3, 1);
  set_date(add_guide("b.NG", "Bravo"), 1995, 7, 14);
  set_date(add_guide("c.NG", "Charlie"), 1999, 12, 31);
  std::string box_row1, box_row4, greyed, top_after, box_area_after, frame_bottom;
  screen.at_wait([] {});
  // This runs with the box open, after F3 and before Up. The two empty callbacks that follow stand
  // for the waits before End and Enter, and the last one sees the table again, before Escape.
  screen.at_wait([&] {
    box_row1 = screen.row(10, 32, 15);
    box_row4 = screen.row(13, 32, 15);
    greyed = screen.attr(10, 33);
    frame_bottom = screen.row(14, 30, 19);
  });
  screen.at_wait([] {});
  screen.at_wait([] {});
  screen.at_wait([&] {
    top_after = title_at(1);
    box_area_after = screen.row(9, 30, 21);
  });
  // F3, then Up from "Par le nom" cannot reach the greyed "Par le titre":
  // End and Enter choose "par la date".
  screen.keys({keys::f(3), keys::kUp, keys::kEnd, keys::kEnter, keys::kEsc});
  EXPECT_FALSE(open_finder());
  EXPECT_EQ(box_row1, " Par le titre  ");
  EXPECT_EQ(box_row4, " par la date   ");
  EXPECT_EQ(greyed, "N+/W") << "the current key cannot be chosen";
  EXPECT_EQ(frame_bottom, "└─────────────────┘");
  EXPECT_EQ(finder_state().sort_key, kByDate);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Bravo", "Charlie", "Alpha"}));
  EXPECT_EQ(top_after, "Bravo") << "the table is redrawn in the new order";
  EXPECT_EQ(box_area_after.find("Trier"), std::string::npos) << "the box is gone: " << box_area_after;

  // Escape in the box changes nothing.
  screen.keys({keys::f(3), keys::kEsc, keys::kEsc});
  open_finder();
  EXPECT_EQ(finder_state().sort_key, kByDate);
}

TEST_F(FinderTest, TheRowOfTheLastChoiceIsRememberedAcrossOpenings) {
  struct Case {
    const char* what;
    int current, row;         // where the finder starts
    std::vector<int> choose;  // keys of the first opening, ending with Enter
    std::vector<int> move;    // keys of the second, before Escape
    int moved_to;             // current entry after the second opening
    const char* top;          // first title shown by the third opening
    int shown_row;            // its cursor row
    int then_current;
  };
  // Escape leaves the remembered row alone. At the third opening the view starts at current - row
  // + 1 where it can: 27 - 8 + 1 = 20 for the long list. In the short one 2 - 5 + 1 lies before
  // the first guide, so the view stays at G01 and guide 5, on the remembered row, becomes current.
  const Case cases[] = {
      // Guide 5 chosen on row 5; the second opening moves to guide 2; the
      // guide on the remembered row is current again.
      {"a short list",
       1,
       1,
       {keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter},
       {keys::kUp, keys::kUp, keys::kUp},
       2,
       "Guide G01",
       5,
       5},
      // Guide 25 chosen on row 8: the view starts at guide 18.
      {"a long list", 25, 8, {keys::kEnter}, {keys::kDown, keys::kDown}, 27, "Guide G20", 8, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake_list(30);
    finder_state().current = c.current;
    finder_state().row = c.row;
    for (int k : c.choose) screen.key(k);
    ASSERT_TRUE(open_finder());
    EXPECT_EQ(finder_state().row, c.shown_row);
    for (int k : c.move) screen.key(k);
    screen.key(keys::kEsc);
    ASSERT_FALSE(open_finder());
    EXPECT_EQ(finder_state().current, c.moved_to);
    int row = 0;
    std::string top;
    screen.at_wait([&] {
      row = cursor_row();
      top = title_at(1);
    });
    screen.keys({keys::kEsc});
    open_finder();
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(row, c.shown_row);
    EXPECT_EQ(finder_state().current, c.then_current);
  }
}

TEST_F(FinderTest, NoGuideAtAll) {
  file("notes.txt", "rien");
  std::vector<std::string> shot;
  screen.at_wait([&] { shot = screen.dump(); });
  // One key is enough to close the message, and the finder returns false even at start-up, where
  // Escape is otherwise ignored.
  screen.keys({keys::kEnter});
  EXPECT_FALSE(open_finder(true));
  bool found = false;
  for (const auto& r : shot) found = found || r.find("Aucun 'Norton Guide' trouvé...") != std::string::npos;
  EXPECT_TRUE(found);
  EXPECT_TRUE(finder_guide_list().empty());
}

TEST_F(FinderTest, TitleRepairRenamesTheOpenGuide) {
  fake_list(4);
  screen.keys({keys::kDown, keys::kEnter});
  ASSERT_TRUE(open_finder());
  // Two more moves put the highlight on the fourth guide while the second stays open; the rename
  // must follow the open one.
  screen.keys({keys::kDown, keys::kDown, keys::kEsc});
  ASSERT_FALSE(open_finder());
  retitle_chosen_guide("Nouveau titre");
  EXPECT_EQ(finder_guide_list()[1].title, "Nouveau titre");
  EXPECT_EQ(finder_guide_list()[3].title, "Guide G04");
}

TEST_F(FinderTest, RealGuidesAreListedByTitle) {
  if (!file::exists(std::string(QUILLOR_SHARED_GUIDES) + "/x86.ng"))
    GTEST_SKIP() << "no shared guides in " << QUILLOR_SHARED_GUIDES;
  // As the system gives the current directory: without ".." in it.
  const std::string shared = std::filesystem::canonical(QUILLOR_SHARED_GUIDES).string();
  const auto files = file::list(shared, "*.NG");
  {
    test::InDirectory here(shared);
    // The same folder is given as current and as the program's, so it must be scanned once for the
    // two sizes below to agree.
    diag::set_program_places({"", "", shared});
    ASSERT_TRUE(build_guide_list());
  }
  sort_guide_list();
  const GuideList& list = finder_guide_list();
  ASSERT_EQ(list.size(), files.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].mark, "") << list[i].path;
    EXPECT_FALSE(list[i].title.empty()) << list[i].path;
    EXPECT_EQ(list[i].info.size(), 30u) << list[i].path;
    if (i > 0) {
      // Compared in upper case, since the sort by title ignores case; equal titles may stand side
      // by side.
      EXPECT_LE(french::upper(list[i - 1].title), french::upper(list[i].title));
    }
  }
}

}  // namespace
}  // namespace quillor::app
