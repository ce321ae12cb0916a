// The program's menu bar: hot letters, the "Fichier" menu, the guide's
// menus, the dispatch of a choice and the check mark.
#include "app/frame/menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/frame/main_loop.h"
#include "guide/entry.h"
#include "guide/registry.h"
#include "platform/base/cp437.h"
#include "platform/base/file.h"
#include "platform/console/keys.h"
#include "support/app_fixture.h"
#include "support/console_fixture.h"
#include "support/guide_builder.h"
#include "ui/menubar.h"

namespace quillor::test {
namespace {

using namespace quillor::literals;
using app::BarChoice;
using app::MenuChoice;
using app::MenuItem;

// What the bar gives back after a command that ran, the screen staying.
BarChoice ran(MenuItem item) { return {guide::Action::kStay, item}; }

// Every bar id names one thing: a fixed item, a guide prompt, or nothing.
TEST(BarIds, NameAFixedItemOrAGuidePromptAndNeverBoth) {
  // Round trip both ways: an id made from a fixed item decodes back to that item and is refused by
  // guide_prompt(), so a caller can try the two decoders in any order.
  for (MenuItem it : {MenuItem::kOpen, MenuItem::kPrint, MenuItem::kCalendar, MenuItem::kPostIt, MenuItem::kAbout,
                      MenuItem::kQuit, MenuItem::kHeader, MenuItem::kBug}) {
    EXPECT_EQ(app::fixed_item(app::bar_id(it)), it);
    EXPECT_FALSE(app::guide_prompt(app::bar_id(it)));
  }
  // A prompt's id is its menu number times 100 plus its place in the menu, so {2, 3} gives 203.
  // {9, 99} gives 999, the last id before a place of 100 would run into the next menu's range.
  for (MenuChoice prompt : {MenuChoice{1, 1}, MenuChoice{2, 3}, MenuChoice{9, 99}}) {
    EXPECT_EQ(app::guide_prompt(app::bar_id(prompt)), prompt);
    EXPECT_EQ(app::fixed_item(app::bar_id(prompt)), MenuItem::kNone);
  }
  // 100 is the edge case here: it would be place 0 of menu 1, and places count from 1, so it must
  // decode to nothing.
  for (int unknown : {0, 15, 53, 100}) {
    EXPECT_EQ(app::fixed_item(unknown), MenuItem::kNone) << unknown;
    EXPECT_FALSE(app::guide_prompt(unknown)) << unknown;
  }
}

// mark_hot_letter() puts "~" before the first letter whose capital is not yet in `used`, then
// appends that capital to `used`. The string is therefore both input and output, and the order in
// which menus are marked decides which letters they get.
TEST(MakeHotKey, ChoosesTheFirstFreeLetter) {
  struct Case {
    const char* what;
    std::string text;
    std::string used;
    std::string result;
    std::string used_after;
  };
  // Texts are CP437 bytes: \x82 is e acute and \x87 is c cedilla. The cedilla case is split into
  // two literals because a hex escape takes as many hex digits as follow it, and "a" is one; "t"
  // is not, so \x82t needs no split.
  const std::vector<Case> cases = {
      {"F and O taken from the start", "Fonctions", "FIOPD", "Fo~nctions", "FIOPDN"},
      {"then F, I and N taken", "Fichiers", "FIOPDN", "Fi~chiers", "FIOPDNC"},
      {"a free first letter", "Liste", "", "~Liste", "L"},
      {"blanks are trimmed", "  Liste des mots  ", "L", "L~iste des mots", "LI"},
      {"a lower-case letter is taken with its capital", "abc", "A", "a~bc", "AB"},
      {"an accented letter counts as its capital", std::string("\x82t\x82"), "", std::string("~\x82t\x82"), "E"},
      {"and is taken when its capital is", std::string("\x82t\x82"), "E", std::string("\x82~t\x82"), "ET"},
      {"c cedilla is not a letter",
       std::string("\x87"
                   "a"),
       "", std::string("\x87~a"), "A"},
      {"digits and signs are skipped", "12 - Outils", "", "12 - ~Outils", "O"},
      {"no free letter: no marker", " FIO ", "FIO", "FIO", "FIO"},
      {"an empty text", "", "AB", "", "AB"},
  };
  for (const auto& c : cases) {
    // A working copy, since the call appends the letter it takes: "Fonctions" with "FIOPD" skips F
    // and o, marks n and leaves "FIOPDN".
    std::string used = c.used;
    EXPECT_EQ(app::mark_hot_letter(c.text, used), c.result) << c.what;
    EXPECT_EQ(used, c.used_after) << c.what;
  }
}

// Drives the real bar through scripted keys: a test builds a bar or opens a guide, queues the keys
// meant for the menu, then calls choose() with the key that opens it. Queued keys must include one
// that leaves the menu, such as Esc or Enter.
class Menu : public AppTest {
 protected:
  Menu() {
    // Moving up from the first item must land on the last one; AboutBoxNamesTheProgram counts on
    // it.
    con::settings().wrap = true;
    app::install_menu_hook();
  }

  int bar() const { return app::menu_state().bar; }
  // Counts from 1, with "Fichier" as menu 1. A guide's own menu m is therefore menu(m + 1), and
  // "Infos NG" comes last. A number past the end throws from at().
  int menu(int n) const { return app::menu_state().menus.at(static_cast<std::size_t>(n - 1)); }

  // Opens a built guide as the main loop does: its menus join the bar.
  void open(GuideBuilder& builder) {
    std::string path = dir.file("guide.ng");
    builder.write(path);
    std::string error;
    // The bar has to exist before the guide is opened, because the guide's menus are added to it;
    // it is displayed and its keys are installed only once it is complete. A failed ASSERT leaves
    // this helper only, and the calling test goes on.
    app::create_file_bar();
    ASSERT_TRUE(guide::open_guide(path, error)) << error;
    ui::display_bar(bar());
    ui::install_bar(bar());
  }

  // A key read by a browser: a bar key runs the bar, which reads the
  // keys that follow from the script; then the browser asks handle_bar_choice.
  BarChoice choose(int key, std::int32_t& position) {
    con::push_key(key);  // before the keys the test queued for the bar
    int k = con::wait_key();
    // Fails when the key is not registered, which is the case as long as install_bar() has not
    // been called for the bar.
    EXPECT_TRUE(con::run_hot_key(k, "BROWSE_ENT", 0, "")) << "no bar key: " << k;
    return app::handle_bar_choice(position);
  }

  // Keeps the screens and whether the bar's keys were installed at each wait.
  void record(int waits) {
    // Hides the fixture's record() to add one flag per wait, so keys_installed[i] belongs to
    // snapshots[i].
    AppTest::record(waits, [this] { keys_installed.push_back(ui::is_bar_installed()); });
  }

  std::vector<bool> keys_installed;
};

// Two menus, Fonctions and Fichiers; the second has three prompts.
GuideBuilder two_menus(std::string title = "Aide") {
  // Gives the prompts the ids 101 for Fonctions and 201, 202, 203 for Fichiers. "Chaines" and
  // "Ouverture" lead to the same entry.
  GuideBuilder g;
  g.title(title);
  auto a = g.short_entry();
  auto b = g.short_entry();
  auto c = g.short_entry();
  g.item(a, "Un");
  g.item(b, "Deux");
  g.item(c, "Trois");
  int m1 = g.menu("Fonctions");
  g.prompt(m1, "Chaines", a);
  int m2 = g.menu("Fichiers");
  g.prompt(m2, "Ouverture", a);
  g.prompt(m2, "Fermeture", b);
  g.prompt(m2, "Copie", c);
  return g;
}

TEST_F(Menu, FichierHoldsTheFixedItemsInOrder) {
  app::create_file_bar();
  ui::display_bar(bar());
  EXPECT_EQ(screen.row(0, 0, 10), " Fichier  ");
  EXPECT_EQ(screen.attr(0, 1), "GR+/BG") << "the hot letter F";
  ui::install_bar(bar());
  record(2);
  screen.keys({keys::kEsc});
  std::int32_t position = 0;
  // A default BarChoice means that nothing was chosen.
  EXPECT_EQ(choose(keys::f(10), position), BarChoice{});
  const auto* shot = seen("Ouvrir...");
  ASSERT_TRUE(shot);
  // Inner width 25: the longest item with its two leading blanks and one trailing blank.
  auto prompt = [](std::string text) {
    // resize() counts bytes, which equals columns only because these labels are plain ASCII. "
    // Ouvrir...        Alt-O" is 24 long, and the trailing blank makes 25.
    text.resize(25, ' ');
    return "│" + text + "│";
  };
  // An empty string stands for a row that is not compared; it keeps the later items at their right
  // index.
  const std::vector<std::string> expected = {prompt("  Ouvrir...        Alt-O"),
                                             "├" +
                                                 [] {
                                                   std::string line;
                                                   // The line character takes several bytes in UTF-8,
                                                   // so it is appended 25 times instead of padding by
                                                   // length.
                                                   for (int i = 0; i < 25; ++i) line += "─";
                                                   return line;
                                                 }() +
                                                 "┤",
                                             prompt("  Imprimer...      Alt-P"),
                                             "",
                                             prompt("  Calendrier"),
                                             prompt("  Post-It"),
                                             "",
                                             prompt("  A propos..."),
                                             "",
                                             prompt("  Quitter         Ctrl-Q")};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i].empty()) continue;
    // Entry i is on screen row i + 2, below the bar on row 0 and the menu's top edge on row 1.
    // Only the start of the row is compared, as the rest lies outside the menu.
    EXPECT_TRUE((*shot)[i + 2].starts_with(expected[i])) << "row " << i + 2 << ": " << (*shot)[i + 2];
  }
  EXPECT_NE((*shot)[24].find("Rechercher et ouvrir un Guide Norton"), std::string::npos)
      << "the legend of the highlighted item";
}

TEST_F(Menu, ToolsNotInstalledAreGreyed) {
  app::create_file_bar();
  int fichier = menu(1);
  for (MenuItem it : {MenuItem::kOpen, MenuItem::kAbout, MenuItem::kQuit})
    EXPECT_TRUE(ui::is_prompt_enabled(fichier, app::bar_id(it))) << app::bar_id(it);
  EXPECT_TRUE(app::has_side_tool(MenuItem::kPrint)) << "printing is part of the program";
  EXPECT_FALSE(app::has_side_tool(MenuItem::kPostIt)) << "the Post-It manager is not";
  // Compared with has_side_tool() rather than with a fixed value, so the check holds whether or
  // not a calendar is installed.
  for (MenuItem it : {MenuItem::kPrint, MenuItem::kCalendar, MenuItem::kPostIt})
    EXPECT_EQ(ui::is_prompt_enabled(fichier, app::bar_id(it)), app::has_side_tool(it)) << app::bar_id(it);

  int runs = 0;
  app::set_side_tool(MenuItem::kPostIt, [&] { ++runs; });
  // Whether an item is greyed is settled while the bar is built, so a tool set afterwards shows
  // only in a new bar.
  app::create_file_bar();
  EXPECT_TRUE(ui::is_prompt_enabled(menu(1), app::bar_id(MenuItem::kPostIt)))
      << "an installed tool makes its item selectable";
  std::int32_t position = 0;
  ui::install_bar(bar());
  screen.keys({keys::kEsc});
  EXPECT_EQ(choose(keys::alt('F'), position), BarChoice{}) << "Esc in the menu";
  // From Ouvrir, three steps down pass Imprimer and Calendrier and reach Post-It; the separators
  // are not stops.
  screen.keys({keys::kDown, keys::kDown, keys::kDown, keys::kEnter});
  EXPECT_EQ(choose(keys::alt('F'), position), ran(MenuItem::kPostIt));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(ui::is_bar_installed()) << "the bar's keys come back after the tool";
  // The tool captures the local `runs` by reference and must be unregistered before the test
  // returns. It also has to be gone for the check above that no Post-It manager is installed.
  app::set_side_tool(MenuItem::kPostIt, nullptr);
}

TEST_F(Menu, QuickKeysChooseTheirItems) {
  app::create_file_bar();
  ui::install_bar(bar());
  std::int32_t position = 0;
  // Nothing is queued: a quick key chooses its item without opening a menu, so no further key is
  // read.
  EXPECT_EQ(choose(keys::ctrl('Q'), position).action, guide::Action::kLeave) << "Quitter leaves the guide";
  EXPECT_EQ(app::last_bar_choice(), MenuItem::kQuit);
  if (!app::has_side_tool(MenuItem::kPrint)) {
    EXPECT_EQ(choose(keys::alt('P'), position), BarChoice{}) << "a greyed item chooses nothing";
  }
}

TEST_F(Menu, EscapeChoosesNothingWhateverWasHighlighted) {
  app::create_file_bar();
  ui::install_bar(bar());
  std::int32_t position = 0;
  // Leaves Quitter behind as the bar's previous choice. If Esc did not clear it, choose() would
  // give back kLeave instead of an empty choice.
  ui::bar_choice(bar(), app::bar_id(MenuItem::kQuit));
  screen.keys({keys::kDown, keys::kDown, keys::kEsc});
  EXPECT_EQ(choose(keys::f(10), position), BarChoice{});
  EXPECT_EQ(position, 0);
}

TEST_F(Menu, GuideMenusGetDistinctHotLetters) {
  auto g = two_menus();
  open(g);
  ASSERT_EQ(app::menu_state().menus.size(), 4u) << "Fichier, two guide menus, Infos NG";
  EXPECT_EQ(screen.row(0, 0, 40), " Fichier  Fonctions  Fichiers  Infos NG ");
  // Columns follow from the row above: Fonctions starts at 10, so its n is at 12, F and o being
  // taken. Fichiers starts at 21 and passes over its i, the letter Infos NG shows at 31, to reach
  // the c at 23.
  EXPECT_EQ(screen.attr(0, 12), "GR+/BG") << "the n of Fonctions";
  EXPECT_EQ(screen.attr(0, 10), "W+/BG");
  EXPECT_EQ(screen.attr(0, 23), "GR+/BG") << "the c of Fichiers";
  EXPECT_EQ(screen.attr(0, 31), "GR+/BG") << "the I of Infos NG";
  // The expectations below run inside a callback; the flag proves that the menu did wait for a key
  // and that they were evaluated.
  bool checked = false;
  screen.at_wait([&] {
    checked = true;
    // The inside of the menu is 12 wide: two blanks, the nine letters of Ouverture and one blank.
    // Hot letters are thus at column 21 + 2 = 23.
    EXPECT_EQ(screen.row(2, 21, 12), "  Ouverture ");
    EXPECT_EQ(screen.row(4, 21, 12), "  Copie     ");
    EXPECT_EQ(screen.attr_run(2, 21, 32), "N/W") << "the highlighted prompt shows no hot letter";
    EXPECT_EQ(screen.attr(3, 23), "GR+/BG") << "F of Fermeture";
    EXPECT_EQ(screen.attr(4, 23), "GR+/BG") << "C of Copie";
  });
  screen.keys({keys::kEsc});
  std::int32_t position = 0;
  EXPECT_EQ(choose(keys::alt('C'), position), BarChoice{});
  EXPECT_TRUE(checked);
}

TEST_F(Menu, AGuideMenuItemMovesTheCheckMarkAndThePosition) {
  auto g = two_menus();
  g.build();
  open(g);
  // Puts the mark on Chaines first, so that the choice below has a mark to take away. The second
  // argument says that no earlier mark needs removing.
  app::move_check_mark(MenuChoice{1, 1}, true);
  EXPECT_TRUE(ui::is_prompt_checked(menu(2), 101));
  std::int32_t position = 0;
  screen.keys({keys::kDown, keys::kDown, keys::kEnter});  // Copie, item 3 of menu 2
  EXPECT_EQ(choose(keys::alt('C'), position).action, guide::Action::kShow);
  EXPECT_EQ(app::guide_prompt(ui::bar_choice(bar())), (MenuChoice{2, 3}));
  EXPECT_EQ(app::last_bar_choice(), MenuItem::kNone);
  // The position is an output of handle_bar_choice(), set to the target of the chosen prompt; the
  // choices that show no entry leave it at 0.
  EXPECT_EQ(position, guide::menu_prompt_target(2, 4));
  EXPECT_GT(position, guide::kHeaderSize);
  EXPECT_FALSE(ui::is_prompt_checked(menu(2), 101));
  EXPECT_TRUE(ui::is_prompt_checked(menu(3), 203));
  EXPECT_EQ(app::menu_state().marked, (MenuChoice{2, 3}));
}

TEST_F(Menu, BugIsSelectableOnlyForADefectiveTitle) {
  auto sound = two_menus("Aide");
  open(sound);
  EXPECT_FALSE(ui::is_prompt_enabled(menu(4), app::bar_id(MenuItem::kBug)));
  EXPECT_TRUE(ui::is_prompt_enabled(menu(4), app::bar_id(MenuItem::kHeader)));
  // The first guide is closed before another is opened and the bar is built again.
  guide::close_guide_file();
  // A title of 40 bytes is what counts as defective here; the short "Aide" above does not.
  auto defective = two_menus(std::string(40, 'A'));
  open(defective);
  EXPECT_TRUE(ui::is_prompt_enabled(menu(4), app::bar_id(MenuItem::kBug)));
}

TEST_F(Menu, AGuideWithoutMenusStillGetsInfosNG) {
  GuideBuilder g;
  g.title("Sans menus");
  g.item(g.short_entry(), "Seul");
  open(g);
  ASSERT_EQ(app::menu_state().menus.size(), 2u);
  EXPECT_EQ(screen.row(0, 0, 20), " Fichier  Infos NG  ");
}

TEST_F(Menu, AGuideMenuWithoutPromptsOpensEmpty) {
  GuideBuilder g;
  g.title("Vide");
  auto list = g.short_entry();
  g.item(list, "Seul");
  int m1 = g.menu("Liste");
  g.prompt(m1, "Seule", list);
  g.menu("Rien");
  open(g);
  ASSERT_EQ(app::menu_state().menus.size(), 4u);
  std::int32_t position = 0;
  // This Enter meets a menu with nothing to select. The pending() check at the end shows that it
  // was read there and not left for the next reader.
  screen.keys({keys::kEnter});
  const BarChoice code = choose(keys::alt('R'), position);
  EXPECT_NE(code.action, guide::Action::kShow) << "nothing to show";
  EXPECT_NE(code.action, guide::Action::kLeave);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(screen.pending(), 0u);
}

TEST_F(Menu, HeaderBoxRunsWithoutTheBarKeys) {
  GuideBuilder g = two_menus("Mon aide");
  g.credit_lines({"Auteur", "", "Version 2"});
  open(g);
  std::int32_t position = 0;
  record(8);
  // Three steps right lead from Fichier past both guide menus to Infos NG; the first Enter runs
  // its first item and the second closes the box.
  screen.keys({keys::kRight, keys::kRight, keys::kRight, keys::kEnter, keys::kEnter});  // Infos NG, En-tete
  EXPECT_EQ(choose(keys::f(10), position), ran(MenuItem::kHeader));
  const auto* shot = seen("Version 2");
  ASSERT_TRUE(shot);
  bool found_title = false;
  for (const auto& row : *shot) found_title = found_title || row.find(" En-tête ") != std::string::npos;
  EXPECT_TRUE(found_title);
  // Looks only at the waits during which the box was up. The ASSERT on `shot` guarantees at least
  // one, so the loop cannot pass by checking nothing.
  for (std::size_t i = 0; i < snapshots.size(); ++i) {
    bool box = false;
    for (const auto& row : snapshots[i]) box = box || row.find("Version 2") != std::string::npos;
    if (box) {
      EXPECT_FALSE(keys_installed[i]) << "F10 must not reopen the bar inside the box";
    }
  }
  EXPECT_TRUE(ui::is_bar_installed());
  EXPECT_FALSE(shows("Version 2")) << "the box is gone";
}

TEST_F(Menu, AboutBoxNamesTheProgram) {
  app::create_file_bar();
  ui::install_bar(bar());
  std::int32_t position = 0;
  record(6);
  screen.keys({keys::kUp, keys::kUp, keys::kEnter, keys::kEnter});  // wraps to Quitter, then A propos
  EXPECT_EQ(choose(keys::alt('F'), position), ran(MenuItem::kAbout));
  EXPECT_TRUE(seen("Quillor"));
  EXPECT_TRUE(seen("1.8"));
}

TEST_F(Menu, CheckMarkMovesAndChecksMemory) {
  auto g = two_menus();
  open(g);
  // 1000 bytes is under the 64 KB that check_free_memory() asks for, so the move shows the warning
  // box, and the queued Enter closes it.
  app::main_state().free_memory = [] { return std::int64_t{1000}; };
  record(3);
  screen.keys({keys::kEnter});
  app::move_check_mark(MenuChoice{1, 1}, true);
  EXPECT_TRUE(seen(" Problème mémoire ! ")) << "short memory is reported on every move";
  EXPECT_EQ(screen.pending(), 0u);
  // Enough memory again, otherwise each move below would open the box and wait for a key that is
  // not in the script.
  app::main_state().free_memory = [] { return std::int64_t{1} << 30; };

  // With true the old mark stays, leaving 101 and 202 both checked; with false, as in the next
  // move, the recorded one is cleared first.
  app::move_check_mark(MenuChoice{2, 2}, true);
  EXPECT_TRUE(ui::is_prompt_checked(menu(2), 101)) << "first: nothing is removed";
  EXPECT_TRUE(ui::is_prompt_checked(menu(3), 202));
  app::move_check_mark(MenuChoice{0, 0}, false);  // a record without parent menu
  EXPECT_FALSE(ui::is_prompt_checked(menu(3), 202));
  app::move_check_mark(MenuChoice{8, 1}, false);  // a menu the guide does not have
  // The choice is recorded even though no menu 8 exists, so the following move has to cope with
  // clearing a mark that was never drawn.
  EXPECT_EQ(app::menu_state().marked, (MenuChoice{8, 1}));
  app::move_check_mark(MenuChoice{1, 1}, false);
  EXPECT_TRUE(ui::is_prompt_checked(menu(2), 101));
}

TEST_F(Menu, RebuildingTheBarForgetsTheGuidesKeys) {
  auto g = two_menus();
  open(g);
  // Alt with the marked letter opens a menu, and Fonctions got N. This first check makes sure that
  // the later one sees a key disappear, not one that never existed.
  EXPECT_TRUE(con::hot_key(keys::alt('N'))) << "Fonctions";
  guide::close_guide_file();
  app::create_file_bar();
  EXPECT_FALSE(con::hot_key(keys::alt('N'))) << "the closed guide's menu key stays registered";
  EXPECT_FALSE(con::hot_key(keys::f(10))) << "CREE_MENU does not install";
}

}  // namespace
}  // namespace quillor::test
