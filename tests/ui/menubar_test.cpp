/*
 * Builds menu bars, drives them with queued keys and checks the screen, the choice returned and
 * the hot keys registered. A bar is made in a fixed order: create_bar, which discards the previous
 * bar, then menus with their prompts, add_menu, quick keys, and finally display_bar and
 * install_bar where a test needs them. run_bar takes a first key as an argument and reads the rest
 * from the queue until a choice or Esc ends it; once installed, the bar's keys also start it from
 * wait_for_key. Open menus are erased before run_bar returns, so they are looked at from callbacks
 * during a key wait.
 */
#include "ui/menubar.h"

#include <gtest/gtest.h>

#include "platform/base/cp437.h"
#include "platform/console/keys.h"
#include "ui/menubar_records.h"
#include "ui_fixture.h"

using namespace quillor;
using namespace quillor::literals;
namespace mb = quillor::ui::menubar;

namespace {

const int kF10 = keys::f(10);

// A bar like the program's: "Fichier" with separators and quick keys, "Infos NG".
class MenuBar : public test::UiTest {
 protected:
  // Handles set by build(). A test that makes its own bar has to store it in bar, because run()
  // works on that one.
  int bar = 0, file = 0, info = 0;

  void build() {
    // Set on each build, so a test that wants no wrapping must change it after calling build().
    con::settings().wrap = true;
    bar = ui::create_bar();
    file = ui::create_menu("~Fichier");
    // In a title or prompt, ~ marks the next character as the hot letter. In the help text it is
    // shown as a blank: the legend reads "un Guide Norton".
    ui::add_prompt(file, 11, "~Ouvrir...        Alt-O", {}, "Rechercher et ouvrir un~Guide~Norton");
    ui::add_separator(file);
    ui::add_prompt(file, 12, "Im~primer...      Alt-P", {}, "Imprimer tout ou partie du~Guide~Norton");
    ui::add_separator(file);
    ui::add_prompt(file, 17, "~Quitter         Ctrl-Q", {}, "Quitter l'application");
    ui::add_menu(bar, file);
    info = ui::create_menu("~Infos NG");
    ui::add_prompt(info, 51, "~En-tête"_cp);
    ui::add_prompt(info, 52, "~Bug");
    ui::add_menu(bar, info);
    // Quick keys come before install_bar because that call is what registers them; one added later
    // stays inactive until the next install.
    ui::add_quick_key(bar, file, 11, keys::alt('O'));
    ui::add_quick_key(bar, file, 17, keys::ctrl('Q'));
    ui::display_bar(bar);
    ui::install_bar(bar);
  }

  // Keys for run_bar, with a look at the state before the last one.
  int run(int first, std::initializer_list<int> then, std::function<void()> look = {}) {
    // The first key is an argument and needs no wait, so the number of waits equals the number of
    // keys in `then`. With {kDown, kEnter}, wait 2 comes after Down has been acted on and before
    // Enter is read.
    if (look) at_wait_number(static_cast<int>(then.size()), std::move(look));
    screen.keys(then);
    return ui::run_bar(bar, first);
  }
};

TEST_F(MenuBar, TitlesFollowEachOtherOnRowZeroWithTheirHotLetters) {
  build();
  // A title has one blank on either side: Fichier takes columns 0 to 8 and Infos NG 9 to 18, which
  // leaves 61 of 80. The hot letters are therefore on columns 1 and 10.
  EXPECT_EQ(screen.row(0), " Fichier  Infos NG " + std::string(61, ' '));
  EXPECT_EQ(screen.attr(0, 1), "GR+/BG");
  EXPECT_EQ(screen.attr(0, 10), "GR+/BG");
  EXPECT_EQ(screen.attr_run(0, 2, 9), "W+/BG");
  EXPECT_EQ(screen.attr_run(0, 11, 79), "W+/BG");
}

TEST_F(MenuBar, OpenMenuLayoutColoursAndLegend) {
  build();
  // Kept to check that Esc restores rows 0 to 23. Row 24, where the legend is shown, is left out
  // of that comparison.
  const auto before = screen.dump();
  std::vector<std::string> rows;
  std::string title, current, other, separator, hot, shadow_right, shadow_below, legend;
  run(kF10, {keys::kEsc}, [&] {
    for (int r = 1; r <= 7; ++r) rows.push_back(screen.row(r, 0, 27));
    title = screen.attr_run(0, 0, 8);
    current = screen.attr_run(2, 1, 25);
    other = screen.attr(4, 1);
    // The marker is inside the word, "Im~primer": the text starts on column 3, so the hot p is on
    // column 5.
    hot = screen.attr(4, 5);
    separator = screen.attr_run(3, 0, 26);
    shadow_right = screen.attr_run(2, 27, 28);
    shadow_below = screen.attr_run(8, 2, 28);
    legend = screen.row(24);
  });
  // Five prompts of at most 25 characters: rows 1-7, columns 0-26.
  const std::vector<std::string> want = {
      "┌─────────────────────────┐", "│  Ouvrir...        Alt-O │", "├─────────────────────────┤",
      "│  Imprimer...      Alt-P │", "├─────────────────────────┤", "│  Quitter         Ctrl-Q │",
      "└─────────────────────────┘",
  };
  EXPECT_EQ(rows, want);
  EXPECT_EQ(title, "N/W");
  EXPECT_EQ(current, "N/W");
  EXPECT_EQ(other, "W+/BG");
  EXPECT_EQ(hot, "GR+/BG");
  EXPECT_EQ(separator, "N/BG");
  EXPECT_EQ(shadow_right, "N+/N");
  EXPECT_EQ(shadow_below, "N+/N");
  EXPECT_EQ(legend, std::string(22, ' ') + "Rechercher et ouvrir un Guide Norton" + std::string(22, ' '));
  // Esc closed everything and unhighlighted the title.
  for (int r = 0; r < 24; ++r) EXPECT_EQ(screen.row(r), before[static_cast<std::size_t>(r)]) << "row " << r;
  EXPECT_EQ(screen.attr(0, 1), "GR+/BG");
}

TEST_F(MenuBar, PromptWithoutHelpShowsTheDefaultLegend) {
  build();
  std::string legend;
  run(keys::alt('I'), {keys::kEsc}, [&] { legend = screen.row(24); });
  EXPECT_EQ(legend, std::string(30, ' ') + "Menu du Guide Norton" + std::string(30, ' '));
}

TEST_F(MenuBar, ATitlePastColumn79StartsTheNextRowAndItsMenuOpensLower) {
  bar = ui::create_bar();
  // Seven titles of ten columns reach column 69. The eighth would bring the total to 80, which is
  // already too much for the limit of 79, so it goes to row 1 and its menu opens on row 2.
  for (char c = 'A'; c <= 'H'; ++c) {
    int m =
        ui::create_menu('~' + std::string(1, c) + std::string(7, static_cast<char>(c | 0x20)));  // 10 with its blanks
    ui::add_prompt(m, c, "~Un");
    ui::add_menu(bar, m);
  }
  ui::display_bar(bar);
  EXPECT_EQ(screen.row(0, 50, 30), " Ffffffff  Gggggggg " + std::string(10, ' '));  // 70 + 10 > 79
  EXPECT_EQ(screen.row(1, 0, 10), " Hhhhhhhh ");
  std::string corner;
  run(keys::alt('H'), {keys::kEsc}, [&] { corner = screen.row(2, 0, 1); });
  EXPECT_EQ(corner, "┌");
}

TEST_F(MenuBar, AMenuPastTheRightEdgeMovesLeftSoItsShadowEndsOnColumn79) {
  bar = ui::create_bar();
  int wide = ui::create_menu('~' + std::string(69, 'a'));  // columns 0-70
  ui::add_prompt(wide, 1, "~x");
  ui::add_menu(bar, wide);
  int last = ui::create_menu("~Zed");  // from column 71
  ui::add_prompt(last, 2, "~Une commande longue");
  ui::add_prompt(last, 3, "~Deux");
  ui::add_prompt(last, 4, "~Trois");
  ui::add_menu(bar, last);
  ui::display_bar(bar);
  std::vector<std::string> rows;
  std::string shadow_right, shadow_below;
  run(keys::alt('Z'), {keys::kEsc}, [&] {
    for (int r = 1; r <= 5; ++r) rows.push_back(screen.row(r, 54, 24));
    // The shadow needs two columns past the right edge, so the box may go no further than column
    // 77. Below the box it starts two columns in, on 54 + 2 = 56.
    shadow_right = screen.attr_run(2, 78, 79);
    shadow_below = screen.attr_run(6, 56, 79);
  });
  // Width 22: right would be 71 + 23 = 94, so left = 71 - 17 = 54 and right = 77.
  const std::vector<std::string> want = {
      "┌──────────────────────┐", "│  Une commande longue │", "│  Deux                │",
      "│  Trois               │", "└──────────────────────┘",
  };
  EXPECT_EQ(rows, want);
  EXPECT_EQ(shadow_right, "N+/N");
  EXPECT_EQ(shadow_below, "N+/N");
}

// current is the position in the menu counted from 1, separators included; it is not the prompt's
// id.
struct MoveCase {
  bool wrap;
  std::vector<int> keys;
  int current;
};

TEST_F(MenuBar, MovesWrapLandOnGreyedPromptsAndSkipSeparators) {
  using keys::kDown;
  using keys::kUp;
  // The positions are 1 Alpha, 2 separator, 3 Bravo, 4 Charlie (greyed), 5 separator. An ordinary
  // move steps over separators, so Down goes from 1 to 3. Wrapping upwards does not: Up from 1
  // lands on 5 itself, and from there Up gives 4 and Down gives 1.
  const MoveCase cases[] = {
      {true, {kUp}, 5},                  // wraps onto the last prompt, a separator
      {false, {kUp}, 1},                 // no wrap: stays
      {true, {kDown}, 3},                // over the separator
      {true, {kDown, kDown}, 4},         // a greyed prompt can be highlighted
      {true, {kDown, kDown, kDown}, 4},  // only separators below: stays
      {true, {kUp, kUp}, 4},
      {true, {kUp, kDown}, 1},  // from the last one down to the first
      {false, {kUp, kDown, kDown, kDown, kDown}, 4},
      {true, {kDown, kUp}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys) + (c.wrap ? " wrap" : " no wrap"));
    con::reset();
    bar = ui::create_bar();
    int m = ui::create_menu("~Menu");
    ui::add_prompt(m, 1, "~Alpha");
    ui::add_separator(m);
    ui::add_prompt(m, 3, "~Bravo");
    ui::add_prompt(m, 4, "~Charlie");
    ui::add_separator(m);
    // The second argument is the prompt's id, which in this menu is the same as its position.
    ui::grey_prompt(m, 4);
    ui::add_menu(bar, m);
    con::settings().wrap = c.wrap;
    std::optional<int> current;
    std::string highlighted;
    // This is the wait after the last move, when Esc is still unread. The top of the box is on row
    // 1, so the prompt at position n is on row 1 + n.
    at_wait_number(static_cast<int>(c.keys.size()) + 1, [&] {
      current = mb::current_prompt(m);
      highlighted = screen.attr(1 + c.current, 1);
    });
    for (int k : c.keys) screen.key(k);
    screen.key(keys::kEsc);
    ui::run_bar(bar, kF10);
    EXPECT_EQ(current, c.current);
    EXPECT_EQ(highlighted, c.current == 5 ? "N/BG" : "N/W");  // a separator keeps the frame colour
  }
}

TEST_F(MenuBar, HotLettersChooseTheFirstPromptOrTitleThatHasThem) {
  bar = ui::create_bar();
  int first = ui::create_menu("~Fichier");
  ui::add_prompt(first, 11, "~Ouvrir");
  ui::add_prompt(first, 12, "~Options");
  ui::add_prompt(first, 13, "~écran"_cp);
  ui::add_menu(bar, first);
  int second = ui::create_menu("~Format");
  ui::add_prompt(second, 21, "~Ouvrir aussi");
  ui::add_menu(bar, second);
  ui::display_bar(bar);
  struct Case {
    int trigger;
    int letter;
    int choice;
  };
  // "Ouvrir" comes before "Options", so o gives 11 and not 12. The second menu's "Ouvrir aussi" is
  // not reached, because F10 and Alt-F both open the first title.
  const Case cases[] = {
      {kF10, 'o', 11}, {kF10, 'O', 11}, {keys::alt('F'), 'o', 11},  // Alt-F opens the first "F" title
      {kF10, 'e', 13},                                              // é upper-cases to E
      {kF10, 'E', 13},
  };
  for (const auto& c : cases) {
    // The bar has been displayed but not installed: run_bar finds its trigger without the hot key
    // registry.
    screen.keys({c.letter});
    EXPECT_EQ(ui::run_bar(bar, c.trigger), c.choice) << static_cast<char>(c.letter);
  }
}

TEST_F(MenuBar, AGreyedPromptEndsTheInteractionWithChoiceZero) {
  build();
  ui::grey_prompt(file, 12);
  EXPECT_FALSE(ui::is_prompt_enabled(file, 12));
  EXPECT_EQ(run(kF10, {keys::kDown, keys::kEnter}), 0);
  // Choosing 17 in between proves that the next 0 is written by the greyed prompt and is not left
  // over from the call before.
  EXPECT_EQ(run(kF10, {'q'}), 17);
  EXPECT_EQ(run(kF10, {'p'}), 0);
  EXPECT_EQ(ui::bar_choice(bar), 0);
  // Drawn greyed, without hot letter, while another prompt is current.
  std::string greyed;
  run(kF10, {keys::kEsc}, [&] { greyed = screen.attr_run(4, 1, 25); });
  EXPECT_EQ(greyed, "W/BG");
  ui::enable_prompt(file, 12);
  EXPECT_EQ(run(kF10, {'p'}), 12);
}

TEST_F(MenuBar, EscapeKeepsThePreviousChoice) {
  build();
  // Esc leaves the stored choice as it was: kNoChoice on a new bar, and 11 once Enter has taken
  // the first prompt.
  EXPECT_EQ(run(kF10, {keys::kEsc}), ui::kNoChoice);
  EXPECT_EQ(run(kF10, {keys::kEnter}), 11);
  EXPECT_EQ(run(kF10, {keys::kEsc}), 11);
  EXPECT_EQ(ui::bar_choice(bar), 11);
  EXPECT_EQ(ui::bar_choice(bar, 99), 99);
  EXPECT_EQ(screen.pending(), 0u);
}

TEST_F(MenuBar, F1RunsTheHelpWithTheWaitingOperationAndTheMenuStaysOpen) {
  build();
  std::vector<std::string> calls;
  bool open_during_help = false;
  con::set_hot_key(keys::kF1, [&](const std::string& proc, int line, const std::string& var) {
    calls.push_back(proc + ":" + std::to_string(line) + ":" + var);
    open_during_help = screen.row(1, 0, 1) == "┌";
  });
  std::string after_help;
  // The look comes at the third wait, after F1 and Down, so it shows that the menu is still open
  // once the help has returned. Down skips the separator, and Enter then takes prompt 12.
  run(kF10, {keys::kF1, keys::kDown, keys::kEnter}, [&] { after_help = screen.row(1, 0, 1); });
  EXPECT_EQ(ui::bar_choice(bar), 12);
  EXPECT_TRUE(open_during_help);
  EXPECT_EQ(after_help, "┌");
  // At bar level, before any title is open.
  screen.keys({keys::kF1, kF10, keys::kEsc});
  // Without a first key run_bar waits at the bar itself: F1 runs the help there, F10 then opens
  // the first title and Esc ends the call.
  ui::run_bar(bar);
  // A menu given a context of its own.
  ui::set_menu_help(file, ui::ctx::kFileMenu);
  run(kF10, {keys::kF1, keys::kEsc});
  EXPECT_EQ(calls, (std::vector<std::string>{"BARACTIVAT:1:", "BARACTIVAT:1:", "MENUACTIVA:1:"}))
      << "a menu without a context of its own gives the bar's";
}

TEST_F(MenuBar, QuickKeysRunFromTheRegistryAndLateOnesWaitForTheNextInstall) {
  build();
  screen.keys({keys::alt('O'), 'x'});
  // wait_for_key runs the hot key's handler and goes on waiting, so it returns the x and not
  // Alt-O. The quick key's effect is seen in bar_choice alone.
  EXPECT_EQ(ui::wait_for_key(0, "TEST"), 'x');
  EXPECT_EQ(ui::bar_choice(bar), 11);

  ui::add_quick_key(bar, info, 51, keys::ctrl('E'));
  EXPECT_FALSE(con::hot_key(keys::ctrl('E')));
  screen.keys({keys::ctrl('E')});
  // Ctrl-E is not registered yet, so it comes back as an ordinary key and the choice stays at 11.
  EXPECT_EQ(ui::wait_for_key(0, "TEST"), keys::ctrl('E'));
  EXPECT_EQ(ui::bar_choice(bar), 11);

  ui::install_bar(bar);
  screen.keys({keys::ctrl('E'), 'y'});
  EXPECT_EQ(ui::wait_for_key(0, "TEST"), 'y');
  EXPECT_EQ(ui::bar_choice(bar), 51);

  // An Alt letter opens its menu from any wait.
  screen.keys({keys::alt('I'), keys::kDown, keys::kEnter, 'z'});
  EXPECT_EQ(ui::wait_for_key(0, "TEST"), 'z');
  EXPECT_EQ(ui::bar_choice(bar), 52);
}

TEST_F(MenuBar, InstallationAndRemovalOfTheBarKeys) {
  build();
  EXPECT_TRUE(ui::is_bar_installed());
  for (int k : {kF10, keys::alt('F'), keys::alt('I'), keys::alt('O'), keys::ctrl('Q')})
    EXPECT_TRUE(con::hot_key(k)) << k;
  ui::uninstall_bar(bar);
  EXPECT_FALSE(ui::is_bar_installed());
  for (int k : {kF10, keys::alt('F'), keys::alt('I'), keys::alt('O'), keys::ctrl('Q')})
    EXPECT_FALSE(con::hot_key(k)) << k;
  ui::install_bar(bar);
  // Rebuilding forgets the old bar's keys: a title of the old bar must not
  // go on stealing its Alt letter.
  int m = ui::create_menu("~Guide");
  ui::add_menu(bar, m);
  ui::install_bar(bar);
  EXPECT_TRUE(con::hot_key(keys::alt('G')));
  // The handle is 1 again, and creating the bar has also taken away the keys the old one had
  // registered, F10 included.
  EXPECT_EQ(ui::create_bar(), 1);
  EXPECT_FALSE(ui::is_bar_installed());
  EXPECT_FALSE(con::hot_key(keys::alt('G')));
  EXPECT_FALSE(con::hot_key(kF10));
}

TEST_F(MenuBar, TheCursorIsHiddenOnlyWhenTheMenuCoversIt) {
  build();
  struct Case {
    int row, col;
    con::CursorShape during;
  };
  // The box covers rows 1 to 7 and columns 0 to 26. Row 8 and column 27 belong to its shadow,
  // which does not count as covering the cursor.
  const Case cases[] = {
      {3, 5, con::CursorShape::kNone},
      {7, 26, con::CursorShape::kNone},  // the box's bottom-right corner
      {8, 5, con::CursorShape::kUnderline},
      {3, 27, con::CursorShape::kUnderline},
  };
  for (const auto& c : cases) {
    con::set_cursor(c.row, c.col);
    con::set_cursor_shape(con::CursorShape::kUnderline);
    // Differs from both expected shapes, so a callback that did not run would show up as a
    // failure.
    con::CursorShape during = con::CursorShape::kBlock;
    run(kF10, {keys::kEsc}, [&] { during = con::cursor_shape(); });
    EXPECT_EQ(during, c.during) << c.row << "," << c.col;
    EXPECT_EQ(con::cursor_shape(), con::CursorShape::kUnderline);
    EXPECT_EQ(con::cursor_row(), c.row);
    EXPECT_EQ(con::cursor_col(), c.col);
  }
}

TEST_F(MenuBar, LeftAndRightMoveBetweenMenus) {
  struct Case {
    bool wrap;
    int key;
    int title;
  };
  const Case cases[] = {
      {true, keys::kRight, 2},
      {true, keys::kLeft, 2},  // from the first title round to the last
      {false, keys::kLeft, 1},
  };
  for (const auto& c : cases) {
    con::reset();
    build();
    // This must follow build(), which turns wrapping on.
    con::settings().wrap = c.wrap;
    std::optional<int> title;
    std::string corner;
    run(kF10, {c.key, keys::kEsc}, [&] {
      title = mb::current_title(bar);
      // The second menu opens under its title, whose leading blank is on column 9.
      corner = screen.row(1, c.title == 2 ? 9 : 0, 1);
    });
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(corner, "┌");
  }
  build();
  con::settings().wrap = false;
  EXPECT_EQ(run(kF10, {keys::kRight, keys::kRight, keys::kDown, keys::kEnter}), 52);  // stays on the last
}

TEST_F(MenuBar, ANewBarStartsHandlesAgain) {
  build();
  // Menu handles start again from 1 as well, so handles kept from the old bar would now name the
  // new bar's menus and must not be used.
  EXPECT_EQ(ui::create_bar(), 1);
  EXPECT_EQ(ui::create_menu("~Un"), 1);
  EXPECT_EQ(ui::create_menu("~Deux"), 2);
  EXPECT_EQ(ui::bar_choice(1), ui::kNoChoice);
}

TEST_F(MenuBar, TitlesAndPromptsWithoutMarkerHaveNoHotLetter) {
  bar = ui::create_bar();
  int m = ui::create_menu("Vue");
  ui::add_prompt(m, 7, "Simple");
  ui::add_menu(bar, m);
  ui::display_bar(bar);
  ui::install_bar(bar);
  EXPECT_EQ(screen.attr_run(0, 0, 4), "W+/BG");
  // Key 0 stands for no hot letter. install_bar must not register it, or a handler would be
  // attached to key 0.
  EXPECT_EQ(mb::bar_at(bar).outside.back().key, 0);
  EXPECT_EQ(mb::menu_at(m).keys.back().key, 0);
  EXPECT_FALSE(con::hot_key(0));
  // A second prompt lets Down move the highlight away, so that "Simple" can be seen in its normal
  // colours. It also shows that a menu still takes prompts after add_menu.
  ui::add_prompt(m, 8, "~Autre");
  std::string plain;
  run(kF10, {keys::kDown, keys::kEsc}, [&] { plain = screen.attr_run(2, 1, 9); });
  EXPECT_EQ(plain, "W+/BG");
}

TEST_F(MenuBar, TogglePromptsFlipTheirCheckMark) {
  bar = ui::create_bar();
  int m = ui::create_menu("~Options");
  std::vector<bool> seen;
  // The callback is given the new state, so two activations, one by Enter and one by the hot
  // letter, record true and then false.
  ui::add_toggle_prompt(m, 5, "~Mot entier", [&](bool on) { seen.push_back(on); });
  ui::add_prompt(m, 6, "~Casse");
  ui::add_menu(bar, m);
  EXPECT_EQ(run(kF10, {keys::kEnter}), ui::kNoChoice);  // an action, not a choice
  EXPECT_TRUE(ui::is_prompt_checked(m, 5));
  std::string mark;
  // The mark is on column 1 and the text starts on column 3.
  run(kF10, {keys::kDown, keys::kEsc}, [&] { mark = screen.row(2, 1, 3); });
  EXPECT_EQ(mark, "√ M");
  run(kF10, {'m'});
  EXPECT_FALSE(ui::is_prompt_checked(m, 5));
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  // Checking also works on a plain prompt, without any callback; an id that the menu does not have
  // reads as unchecked.
  ui::check_prompt(m, 6);
  EXPECT_TRUE(ui::is_prompt_checked(m, 6));
  ui::uncheck_prompt(m, 6);
  EXPECT_FALSE(ui::is_prompt_checked(m, 6));
  EXPECT_FALSE(ui::is_prompt_checked(m, 99));
}

TEST_F(MenuBar, ASubmenuOpensBesideItsPrompt) {
  bar = ui::create_bar();
  int m = ui::create_menu("~Outils");
  ui::add_prompt(m, 1, "~Calendrier longue ligne");
  int sub = ui::create_menu("~Export");
  ui::add_prompt(sub, 31, "~Texte");
  ui::add_prompt(sub, 32, "~Imprimante");
  // The submenu is attached to a prompt and not to the bar, so it gets no title of its own.
  ui::add_submenu_prompt(m, 30, sub);
  ui::add_menu(bar, m);
  std::string parent_row, child_top;
  int child_left = 0;
  // The letter e picks Export and opens the child menu, Down moves inside it to "Imprimante", and
  // Enter gives the outer bar the child's id, 32.
  run(kF10, {'e', keys::kDown, keys::kEnter}, [&] {
    parent_row = screen.row(3, 0, 28);
    child_left = mb::menu_at(sub).left;
    child_top = screen.row(3, 28, 1);
  });
  EXPECT_EQ(ui::bar_choice(bar), 32);
  // Width 26, right column 27; the mark at the right edge.
  EXPECT_EQ(parent_row, "│  Export                 ►│");
  EXPECT_EQ(child_left, 28);
  EXPECT_EQ(child_top, "┌");  // on the prompt's row
}

TEST_F(MenuBar, ColourListsForColourMonochromeAndTheCaller) {
  struct Case {
    bool colour_display;
    std::string list;
    std::string text, hot;
  };
  // With an empty list the colours depend on colour_display. A list given by the caller is used in
  // order, the text colour first and the hot letter's second.
  const Case cases[] = {
      {true, "", "W+/BG", "GR+/BG"},
      {false, "", "N/W", "W+/W"},
      {true, "W/B,R/B,B/W,N/B,W/B", "W/B", "R/B"},
  };
  for (const auto& c : cases) {
    con::reset();
    con::settings().colour_display = c.colour_display;
    bar = ui::create_bar(c.list);
    int m = ui::create_menu("~Fichier");
    ui::add_menu(bar, m);
    ui::display_bar(bar);
    EXPECT_EQ(screen.attr(0, 2), c.text);
    EXPECT_EQ(screen.attr(0, 1), c.hot);
    EXPECT_EQ(screen.attr(0, 40), c.text);
  }
}

TEST_F(MenuBar, BellAnswersUnknownKeysInsideMenusWhenTheSettingIsOn) {
  build();
  run(kF10, {'z', keys::kEsc});
  EXPECT_TRUE(screen.tones().empty());
  con::settings().bell = true;
  // Two unknown keys give two tones, and Esc gives none. The count adds up over the calls, so it
  // stays at 2 after the run below.
  run(kF10, {'z', keys::alt('I'), keys::kEsc});  // Alt letters are unknown in a menu
  EXPECT_EQ(screen.tones().size(), 2u);
  // The outside table has no default entry: an unknown trigger ends at once.
  EXPECT_EQ(ui::run_bar(bar, 'z'), ui::kNoChoice);
  EXPECT_EQ(screen.tones().size(), 2u);
}

TEST_F(MenuBar, ActionsRunWithTheMenuOnScreenAndThePostExitHookRunsForPlainPrompts) {
  bar = ui::create_bar();
  int m = ui::create_menu("~Outils");
  std::vector<std::string> calls;
  // The action gets the menu handle, the prompt's id and a toggle callback, which is empty for a
  // plain prompt. Recording row 2 from inside it proves that the menu is still drawn at that
  // moment.
  ui::add_prompt(m, 1, "~Action", [&](int menu, int id, const ui::ToggleCallback& extra) {
    calls.push_back("action " + std::to_string(menu) + " " + std::to_string(id) + (extra ? " extra" : ""));
    calls.push_back(screen.row(2, 1, 9));
  });
  ui::add_prompt(m, 2, "~Simple");
  ui::add_menu(bar, m);
  // The return value tells whether a hook was set before. Calling it without an argument removes
  // the hook, hence true and then false further down.
  EXPECT_FALSE(ui::set_post_exit_hook([&] { calls.push_back("hook"); }));
  EXPECT_EQ(run(kF10, {'a'}), ui::kNoChoice);
  EXPECT_EQ(run(kF10, {'s'}), 2);
  // The hook appears once, for the prompt without an action; the prompt with one did not trigger
  // it.
  EXPECT_EQ(calls, (std::vector<std::string>{"action 1 1", "  Action ", "hook"}));
  EXPECT_TRUE(ui::set_post_exit_hook());
  EXPECT_FALSE(ui::set_post_exit_hook());
  ui::set_prompt_action(m, 2,
                        [&](int, int id, const ui::ToggleCallback&) { calls.push_back("now " + std::to_string(id)); });
  run(kF10, {'s'});
  EXPECT_EQ(calls.back(), "now 2");
}

TEST_F(MenuBar, KeyDispatchTakesTheFirstEntryThenTheDefault) {
  std::vector<std::string> got;
  auto record = [&](std::string name) {
    // name is captured by value because the returned function outlives the parameter; got outlives
    // them all and is taken by reference.
    return [&got, name](const std::vector<int>& args) {
      std::string s = name;
      for (int a : args) s += ' ' + std::to_string(a);
      got.push_back(s);
    };
  };
  // An entry without arguments is called with the upper-cased key: 'a' becomes 65, and through the
  // default entry 'z' becomes 90. An entry with arguments gets those in place of the key, 7 8 9
  // here.
  mb::KeyTable table = {{'A', record("first"), {}}, {'A', record("second"), {}}, {'B', record("extras"), {7, 8, 9}}};
  EXPECT_TRUE(mb::dispatch_key(table, 'a', ui::ctx::kMenuBar));  // lower case is upper-cased
  EXPECT_TRUE(mb::dispatch_key(table, 'B', ui::ctx::kMenuBar));
  EXPECT_FALSE(mb::dispatch_key(table, 0x82, ui::ctx::kMenuBar));  // é is not changed, and there is no default
  table.push_back({std::nullopt, record("default"), {}});
  EXPECT_TRUE(mb::dispatch_key(table, 'z', ui::ctx::kMenuBar));
  EXPECT_EQ(got, (std::vector<std::string>{"first 65", "extras 7 8 9", "default 90"}));
  std::string context;
  con::set_hot_key(
      keys::kF1, [&](const std::string& proc, int line, const std::string&) { context = ui::context_key(proc, line); });
  // F1 is handled even with an empty table: it runs the help handler with the context passed in
  // and counts as dispatched.
  EXPECT_TRUE(mb::dispatch_key({}, keys::kF1, ui::ctx::kFileMenu));
  EXPECT_EQ(context, "MENUACTIVA-1");
}

TEST_F(MenuBar, AltLetterTableMatchesTheKeyboard) {
  for (const auto& [letter, code] : mb::kAltLetterTable) {
    // The table holds capital letters. Setting bit 0x20 makes the lower-case form, which must find
    // the same key code.
    EXPECT_EQ(code, keys::alt(letter)) << letter;
    EXPECT_EQ(mb::alt_key_for_letter(letter | 0x20), code) << letter;
  }
  EXPECT_EQ(mb::alt_key_for_letter(0x82), keys::alt('E'));  // é
  // A character without an Alt key gives 0, the same value that marks a missing hot letter.
  EXPECT_EQ(mb::alt_key_for_letter('1'), 0);
  EXPECT_EQ(mb::alt_key_for_letter(0), 0);
}

TEST_F(MenuBar, PauseKeyTimesOutWithoutRunningHandlers) {
  build();
  // No key is queued, so the wait runs its full length and 0 means that it timed out.
  EXPECT_EQ(ui::wait_for_key(1.5), 0);
  EXPECT_DOUBLE_EQ(screen.elapsed(), 1.5);
  EXPECT_EQ(ui::bar_choice(bar), ui::kNoChoice);
}

TEST_F(MenuBar, AMenuWithoutPromptsOpensAndCloses) {
  bar = ui::create_bar();
  int m = ui::create_menu("~Vide");
  ui::add_menu(bar, m);
  // With nothing to highlight, the arrows must do no harm, and Enter closes the menu without a
  // choice.
  EXPECT_EQ(run(kF10, {keys::kDown, keys::kUp, keys::kEnter}), ui::kNoChoice);
}

}  // namespace
