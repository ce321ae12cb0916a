// Whole-program runs on built guides with scripted keys: start-up, picking
// a guide, the bar, opening another guide, quitting, a guide that fails,
// a break, and the title repair as the user does it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/finder/finder.h"
#include "app/frame/menu.h"
#include "guide/registry.h"
#include "platform/base/cp437.h"
#include "platform/base/error.h"
#include "platform/console/keys.h"
#include "support/app_fixture.h"
#include "support/as_user.h"
#include "ui/menubar.h"

namespace quillor::test {
namespace {

// Each test writes its guides, queues its whole key script and calls record() before run(),
// because run() returns only when the program has ended. One screen is kept for each key the
// program waits for, taken before that key acts: two keys give two screens, five give five. So a
// screen's index can be counted off the key list: 0 is the about box, 1 the start-up finder, and 2
// what the second key led to.
class Program : public AppTest {
 protected:
  // The bar menu at 1-based position n (0 when there is none).
  static int menu(int n) {
    // Bar position 1 is "Fichier", so a guide's first menu is at position 2. The state is live:
    // read it from a record() callback to get the menus of that moment. Only the upper end is
    // tested, so n must be at least 1.
    const auto& menus = app::menu_state().menus;
    return n <= static_cast<int>(menus.size()) ? menus[static_cast<std::size_t>(n - 1)] : 0;
  }

  // Index of the first kept screen that shows `text`, -1 when none.
  int first_seen(std::string_view text, int from = 0) const {
    // The search includes screen `from` itself, so a result equal to `from` means that very screen
    // shows the text. A `from` past the last screen skips the loop and gives -1.
    for (std::size_t i = static_cast<std::size_t>(from); i < snapshots.size(); ++i)
      for (const auto& row : snapshots[i])
        if (row.find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
};

// Eight items, each leading to its own text; one menu "Articles".
GuideBuilder small_guide(const std::string& title) {
  // The title is repeated in each text ("Alpha texte 5"), so a test can tell which guide and which
  // item a text screen belongs to.
  GuideBuilder g;
  g.title(title);
  auto list = g.short_entry();
  for (int i = 1; i <= 8; ++i) {
    // The text is added before its item, since the item takes the text's target.
    auto text = g.long_entry({title + " texte " + std::to_string(i)});
    g.item(list, "Article " + std::to_string(i), text);
  }
  // This is the guide's sole menu, so the bar reads "Fichier", "Articles", "Infos NG": two Rights
  // from "Fichier" reach the last one.
  int m = g.menu("Articles");
  g.prompt(m, "Tous", list);
  return g;
}

const std::vector<int> kStart = {keys::kEnter};  // the about box

// Joins key lists in order, so that a shared opening such as kStart can be put in front of a
// test's own keys.
std::vector<int> keys_of(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Adds to whatever is already waiting, so a test may go on with screen.keys() or screen.type()
// afterwards. The script has to end with something that quits the program.
void queue(con::Headless& screen, const std::vector<int>& codes) {
  for (int code : codes) screen.key(code);
}

TEST_F(Program, StartsWithTheAboutBoxThenTheFinder) {
  auto a = small_guide("Alpha");
  guide("ALPHA.NG", a);
  record(3);
  queue(screen, keys_of({kStart, {keys::ctrl('Q')}}));
  EXPECT_EQ(run(), 0);
  // Two keys, two screens: the about box waiting for Enter, then the finder waiting for Ctrl-Q.
  ASSERT_EQ(snapshots.size(), 2u);
  const auto& about = snapshots[0];
  EXPECT_NE(about[24].find("Appuyer sur la touche Entrée pour continuer"), std::string::npos);
  EXPECT_TRUE(seen("Quillor  -  version 1.8"));
  EXPECT_EQ(about[0].substr(0, 9), " Fichier ") << "the bar is up before the box";
  const auto& finder = snapshots[1];
  EXPECT_NE(finder[1].find(" Ouvrir... "), std::string::npos);
  EXPECT_NE(finder[5].find("Alpha"), std::string::npos);
  EXPECT_EQ(finder[24].find("Appuyer"), std::string::npos) << "the about legend is gone";
  EXPECT_FALSE(seen("<<< Alpha >>>")) << "Ctrl-Q in the finder at start-up opens no guide";
  // line() reads the screen as run() left it, whereas the snapshots hold what was shown during the
  // run.
  EXPECT_EQ(line(5), "") << "the screen is cleared at the end";
}

TEST_F(Program, PickingAGuideShowsItsFirstList) {
  auto a = small_guide("Alpha");
  guide("ALPHA.NG", a);
  bool checked = false;
  // The check mark is sampled while the guide is on screen, as the menu state after the run may no
  // longer describe it. The choice {1, 1} is the first item of the guide's first menu, which
  // stands second on the bar.
  record(3, [&] {
    if (shows("<<< Alpha >>>")) checked = ui::is_prompt_checked(menu(2), app::bar_id(app::MenuChoice{1, 1}));
  });
  queue(screen, keys_of({kStart, {keys::kEnter, keys::ctrl('Q')}}));
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(snapshots.size(), 3u);
  const auto& list = snapshots[2];
  // Row 2 holds the counter and row 4 the first item, so item n of an unscrolled list is on row n
  // + 3.
  EXPECT_NE(list[2].find("  1/8 Entrées"), std::string::npos) << list[2];
  EXPECT_NE(list[4].find("Article 1"), std::string::npos);
  EXPECT_NE(list[0].find(" Articles "), std::string::npos);
  EXPECT_TRUE(checked) << "the first item of the first guide menu carries the check mark";
  EXPECT_EQ(app::parting_line(), "") << "nothing more to say after a run on a guide";
}

TEST_F(Program, EnterOnItemFiveThenEscapeComesBackToItemFive) {
  auto a = small_guide("Alpha");
  guide("ALPHA.NG", a);
  std::vector<std::string> colour_of_row_8;
  // The colour is sampled once per screen, because a snapshot keeps the text of the rows but not
  // their attributes.
  record(12, [&] { colour_of_row_8.push_back(screen.attr(8, 1)); });
  // Four Downs go from item 1 to item 5, Enter opens its text and Escape leaves it. Nine keys give
  // screens 0 to 8: the text is screen 7 and the list after it screen 8.
  queue(screen, keys_of({kStart,
                         {keys::kEnter, keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter, keys::kEsc,
                          keys::ctrl('Q')}}));
  EXPECT_EQ(run(), 0);
  int text = first_seen("Alpha texte 5");
  ASSERT_GE(text, 0);
  // The screen after the text must be the last one. This makes the text + 1 index below valid and
  // ties colour_of_row_8.back() to that same screen.
  ASSERT_EQ(static_cast<int>(snapshots.size()), text + 2);
  const auto& back = snapshots[static_cast<std::size_t>(text + 1)];
  EXPECT_NE(back[2].find("  5/8 Entrées"), std::string::npos) << back[2];
  EXPECT_EQ(colour_of_row_8.back(), "N/BG") << "item 5 (row 8) is under the cursor";
}

TEST_F(Program, BarKeysReachTheGuidesMenus) {
  auto a = small_guide("Alpha");
  guide("ALPHA.NG", a);
  record(12);
  // Down to item 3, then Alt-A opens "Articles" and Enter on "Tous" shows
  // the list afresh from its top; F10, Right twice opens "Infos NG".
  queue(screen, keys_of({kStart,
                         {keys::kEnter, keys::kDown, keys::kDown, keys::alt('A'), keys::kEnter, keys::f(10),
                          keys::kRight, keys::kRight, keys::kEsc, keys::ctrl('Q')}}));
  EXPECT_EQ(run(), 0);
  int articles = first_seen("Tous");
  ASSERT_GE(articles, 0) << "Alt-A opens the guide's menu";
  // The counter behind the open menu still says item 3. Without this check, the 1/8 on the next
  // screen would not prove that the list was started afresh.
  EXPECT_NE(snapshots[static_cast<std::size_t>(articles)][2].find("3/8"), std::string::npos);
  const auto& afresh = snapshots[static_cast<std::size_t>(articles + 1)];
  EXPECT_NE(afresh[2].find("  1/8 Entrées"), std::string::npos) << afresh[2];
  int infos = first_seen("En-tête", articles);
  ASSERT_GE(infos, 0) << "F10 then Right reaches Infos NG";
  EXPECT_TRUE(seen("Bug"));
}

// A hundred menus wrap the bar over rows 0-12 while it is active; once the
// menu closes, the guide screen is back on every row the bar covered.
TEST_F(Program, ClosingTheMenuOfAWrappedBarGivesBackEveryRowItCovered) {
  // The items lead nowhere and the hundred menus share one list: the test needs a long bar and
  // never opens a text.
  GuideBuilder g;
  g.title("Cent menus");
  auto list = g.short_entry();
  for (int i = 1; i <= 8; ++i) g.item(list, "Article " + std::to_string(i));
  for (int m = 1; m <= 100; ++m) g.prompt(g.menu("Menu " + std::to_string(m)), "Liste", list);
  guide("CENT.NG", g);
  std::vector<std::string> bar_rows;
  // The callback runs once the current screen has been kept, so a size of 4 means screen 3, the
  // one with the bar active after F10.
  record(5, [&] {
    if (snapshots.size() == 4) bar_rows = {line(12), line(13)};
  });
  queue(screen, keys_of({kStart, {keys::kEnter, keys::f(10), keys::kEsc, keys::ctrl('Q')}}));
  EXPECT_EQ(run(), 0);
  // Five screens also guarantee that the fourth was sampled, so bar_rows is filled before its
  // first element is read.
  ASSERT_EQ(snapshots.size(), 5u);
  EXPECT_NE(bar_rows[0].find(" Menu 100 "), std::string::npos) << "the bar wraps down to row 12: " << bar_rows[0];
  // Screen 2 is the list before F10 and screen 4 the list after Escape; screen 3 between them has
  // the wrapped bar.
  const auto& before = snapshots[2];
  const auto& after = snapshots[4];
  EXPECT_NE(before[1].find("Cent menus"), std::string::npos) << before[1];
  // Row 0 is left out because it is the bar's own row, not part of the guide screen.
  for (int row = 1; row < con::kRows; ++row)
    EXPECT_EQ(after[static_cast<std::size_t>(row)], before[static_cast<std::size_t>(row)]) << "row " << row;
}

TEST_F(Program, OuvrirThenEscapeGoesBackToTheGuide) {
  auto a = small_guide("Alpha");
  guide("ALPHA.NG", a);
  std::vector<bool> open_enabled;
  // One value is stored per kept screen, so open_enabled and snapshots share their indexes.
  record(8, [&] { open_enabled.push_back(ui::is_prompt_enabled(menu(1), app::bar_id(app::MenuItem::kOpen))); });
  queue(screen,
        keys_of({kStart,
                 {keys::kEnter, keys::kDown, keys::alt('O'), keys::kEsc, keys::f(10), keys::kEsc, keys::ctrl('Q')}}));
  EXPECT_EQ(run(), 0);
  // The start-up finder on screen 1 has the same heading, so the search starts at 2. Alt-O, the
  // fourth key, leads to screen 4, and Escape to the list on screen 5.
  int finder = first_seen("─ Ouvrir... ─", 2);
  ASSERT_GE(finder, 0);
  EXPECT_NE(snapshots[static_cast<std::size_t>(finder)][24].find("Echap Abandon"), std::string::npos);
  EXPECT_FALSE(open_enabled[static_cast<std::size_t>(finder)]) << "greyed while the finder runs";
  const auto& back = snapshots[static_cast<std::size_t>(finder + 1)];
  EXPECT_NE(back[2].find("  2/8 Entrées"), std::string::npos) << "the same list, the same item";
  EXPECT_TRUE(open_enabled[static_cast<std::size_t>(finder + 1)]) << "Ouvrir can be chosen again";
  EXPECT_EQ(app::main_state().last_choice, app::MenuItem::kQuit);
}

TEST_F(Program, AGuideMenuItemPickedInsideTheFinderShowsItsList) {
  // The lists differ in length and wording, so the 1/2 counter and "Second article" can only come
  // from the second one.
  GuideBuilder g;
  g.title("Deux listes");
  auto first = g.short_entry();
  auto second = g.short_entry();
  g.item(first, "Premier article");
  g.item(second, "Second article");
  g.item(second, "Dernier article");
  int m = g.menu("Listes");
  g.prompt(m, "Une", first);
  g.prompt(m, "Deux", second);
  guide("DEUX.NG", g);
  bool second_checked = false;
  // "Dernier article" stands in the second list alone, which limits the sampling to screens where
  // the new list is up. Ids 101 and 102 are the prompts "Une" and "Deux": the mark must have
  // moved, not been added.
  record(10, [&] {
    if (shows("Dernier article"))
      second_checked = ui::is_prompt_checked(menu(2), 102) && !ui::is_prompt_checked(menu(2), 101);
  });
  // Alt-O opens the finder; there Alt-L opens "Listes" and "Deux" is chosen.
  queue(screen,
        keys_of({kStart, {keys::kEnter, keys::alt('O'), keys::alt('L'), keys::kDown, keys::kEnter, keys::ctrl('Q')}}));
  EXPECT_EQ(run(), 0);
  const auto& last = snapshots.back();
  EXPECT_NE(last[4].find("Second article"), std::string::npos) << "the finder is left for the new list";
  EXPECT_NE(last[2].find("  1/2 Entrées"), std::string::npos);
  EXPECT_NE(last[1].find("<<< Deux listes >>>"), std::string::npos);
  EXPECT_TRUE(second_checked);
}

TEST_F(Program, OuvrirAndAnotherGuide) {
  auto a = small_guide("Alpha");
  auto b = small_guide("Beta");
  guide("ALPHA.NG", a);
  guide("BETA.NG", b);
  bool beta_checked = false;
  record(8, [&] {
    if (shows("<<< Beta >>>")) beta_checked = ui::is_prompt_checked(menu(2), app::bar_id(app::MenuChoice{1, 1}));
  });
  queue(screen, keys_of({kStart, {keys::kEnter, keys::alt('O'), keys::kDown, keys::kEnter, keys::ctrl('Q')}}));
  EXPECT_EQ(run(), 0);
  // The finder lists bare titles; the <<< >>> marks belong to a guide that is open, so a title in
  // the finder's list does not match here.
  int alpha = first_seen("<<< Alpha >>>");
  int beta = first_seen("<<< Beta >>>");
  ASSERT_GE(alpha, 0);
  ASSERT_GT(beta, alpha);
  EXPECT_EQ(first_seen("<<< Alpha >>>", beta), -1) << "Alpha is closed";
  EXPECT_TRUE(beta_checked);
  EXPECT_NE(snapshots[static_cast<std::size_t>(beta)][4].find("Article 1"), std::string::npos);
}

TEST_F(Program, QuitterFromTheBarEndsWithExitCodeZero) {
  auto a = small_guide("Alpha");
  guide("ALPHA.NG", a);
  // F10, Up wraps to the last item of "Fichier": Quitter.
  queue(screen, keys_of({kStart, {keys::kEnter, keys::f(10), keys::kUp, keys::kEnter}}));
  EXPECT_EQ(run(), 0);
  // No key is left over, so the program ended on the Enter given to "Quitter" and not before it.
  EXPECT_EQ(screen.pending(), 0u);
  EXPECT_FALSE(guide::is_guide_open());
  for (int r = 0; r < 25; ++r) EXPECT_EQ(line(r), "") << "row " << r;
  EXPECT_EQ(colour::get(), colour::format(colour::parse_list("", colour::current()))) << "the colour of before the run";
}

TEST_F(Program, AGuideThatFailsToOpenShowsTheErrorAndTheFinderAgain) {
  // The guide is built whole and then given a wrong prompt count. Its title stays readable, so the
  // finder still lists it, before "Beta", and the fault shows when it is opened.
  GuideBuilder broken = small_guide("Abime");
  broken.menu_count(1, 12);  // more prompts than a menu may hold
  guide("ABIME.NG", broken);
  auto b = small_guide("Beta");
  guide("BETA.NG", b);
  record(6);
  // The second Enter picks "Abime", the third closes the error box, then Down and Enter pick
  // "Beta" in the finder that came back.
  queue(screen, keys_of({kStart, {keys::kEnter, keys::kEnter, keys::kDown, keys::kEnter, keys::ctrl('Q')}}));
  EXPECT_EQ(run(), 0);
  int error = first_seen("Erreur de lecture du Norton Guide :");
  ASSERT_GE(error, 0);
  EXPECT_NE(snapshots[static_cast<std::size_t>(error)][24].find("Appuyer sur la touche Entrée pour continuer"),
            std::string::npos);
  EXPECT_FALSE(seen("<<< Abime >>>"));
  int finder = first_seen("─ Ouvrir... ─", error + 1);
  EXPECT_EQ(finder, error + 1) << "the finder again";
  EXPECT_GT(first_seen("<<< Beta >>>"), finder) << "and another guide can be opened";
}

TEST_F(Program, ABreakInsideTheVisitGoesBackToTheFinderWithoutMessage) {
  auto a = small_guide("Alpha");
  guide("ALPHA.NG", a);
  // The tool stands in for any code that breaks in the middle of a visit. It is set outside the
  // fixture, so it is removed right after run(), before the checks, and does not stay installed
  // for later tests.
  app::set_side_tool(app::MenuItem::kPostIt, [] { platform::raise_break(); });
  record(10);
  // F10, Down three times: Post-It (installed by the test), whose tool breaks.
  queue(screen,
        keys_of({kStart,
                 {keys::kEnter, keys::f(10), keys::kDown, keys::kDown, keys::kDown, keys::kEnter, keys::ctrl('Q')}}));
  int code = run();
  app::set_side_tool(app::MenuItem::kPostIt, nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(seen("Erreur de lecture")) << "a break has no message";
  const auto& last = snapshots.back();
  EXPECT_NE(last[1].find(" Ouvrir... "), std::string::npos) << "the finder for start-up again";
  EXPECT_NE(last[24].find("F3 Trier"), std::string::npos);
}

// From the finder, outside any guide: the break goes back to the finder,
// which the user then leaves as usual.
TEST_F(Program, ABreakOutsideAnyGuideGoesBackToTheFinder) {
  auto a = small_guide("Alpha");
  guide("ALPHA.NG", a);
  app::set_side_tool(app::MenuItem::kPostIt, [] { platform::raise_break(); });
  record(10);
  // There is no second Enter here, so F10 opens the bar over the start-up finder and the tool
  // breaks with no guide open.
  queue(screen, keys_of({kStart, {keys::f(10), keys::kDown, keys::kDown, keys::kDown, keys::kEnter, keys::ctrl('Q')}}));
  int code = run();
  app::set_side_tool(app::MenuItem::kPostIt, nullptr);
  EXPECT_EQ(code, 0);
  // The final Ctrl-Q was taken by the finder that came back; had the break ended the program, that
  // key would still be waiting.
  EXPECT_EQ(screen.pending(), 0u);
  EXPECT_FALSE(app::main_state().stopped);
  const auto& last = snapshots.back();
  EXPECT_NE(last[1].find(" Ouvrir... "), std::string::npos) << "the finder again";
  EXPECT_NE(last[24].find("F3 Trier"), std::string::npos);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(line(r), "") << "row " << r;
}

TEST_F(Program, TheCalendarRunsWithoutTheBarKeys) {
  auto a = small_guide("Alpha");
  guide("ALPHA.NG", a);
  std::vector<bool> keys_on;
  // Sampled per screen, so the value for the calendar can be compared with the one for the list
  // that follows it.
  record(10, [&] { keys_on.push_back(ui::is_bar_installed()); });
  // F10, Down twice: Calendrier; Escape ends it.
  queue(screen,
        keys_of({kStart,
                 {keys::kEnter, keys::f(10), keys::kDown, keys::kDown, keys::kEnter, keys::kEsc, keys::ctrl('Q')}}));
  EXPECT_EQ(run(), 0);
  int calendar = first_seen("Année");
  ASSERT_GE(calendar, 0) << "the calendar's legend";
  EXPECT_FALSE(keys_on[static_cast<std::size_t>(calendar)]);
  // at() throws when no screen follows the calendar, which also protects the keys_on lookup with
  // the same index below.
  const auto& after = snapshots.at(static_cast<std::size_t>(calendar + 1));
  EXPECT_NE(after[2].find("  1/8 Entrées"), std::string::npos) << "back to the list";
  EXPECT_NE(after[24].find("F10/Alt+Lettre Menu"), std::string::npos) << "with its legend";
  EXPECT_TRUE(keys_on[static_cast<std::size_t>(calendar + 1)]);
}

// 40 bytes: the title field is not ended by a 0 byte.
const std::string kLongTitle = "Un titre de quarante caracteres exacteme";

TEST_F(Program, RepairWritesTheTitleFieldAndNothingElse) {
  // The title must fill its field exactly for the guide to need the repair; another length would
  // change what the test exercises.
  ASSERT_EQ(kLongTitle.size(), 40u);
  auto g = small_guide(kLongTitle);
  std::string path = guide("LONG.NG", g);
  std::string before = read_bytes(path);
  record(40);
  // Left from "Fichier" wraps round to "Infos NG", Down goes to its second item, and the last
  // Enter accepts the question.
  std::vector<int> script = keys_of({kStart,
                                     {keys::kEnter, keys::f(10), keys::kLeft, keys::kDown, keys::kEnter},
                                     {keys::kEnter}});  // Infos NG, Bug, "Oui"
  queue(screen, script);
  screen.keys({keys::ctrl('Y')});  // empties the field
  // The blanks around the word check that the title is trimmed at both ends before it is written.
  screen.type("  Aide  ");
  screen.keys({keys::kEnter, keys::kEnter});  // writes it, then "Ok"
  screen.keys({keys::alt('O')});              // the finder shows the new title
  screen.keys({keys::kEsc, keys::ctrl('Q')});
  EXPECT_EQ(run(), 0);
  std::string after = read_bytes(path);
  // An equal size shows that the file was changed in place, and it keeps the substr() calls below
  // within range.
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, 8), before.substr(0, 8));
  // The title field covers bytes 8 to 47: four letters and 36 zero bytes make 40, so nothing of
  // the old title remains behind the new one.
  EXPECT_EQ(after.substr(8, 40), std::string("Aide") + std::string(36, '\0'));
  EXPECT_EQ(after.substr(48), before.substr(48));
  EXPECT_TRUE(seen("Correction du titre terminée avec succés !"));
  EXPECT_TRUE(seen("<<< Aide >>>"));
  // Starting at 3 passes over the start-up finder on screen 1, which still listed the old title.
  int finder = first_seen("─ Ouvrir... ─", 3);
  ASSERT_GE(finder, 0);
  EXPECT_NE(snapshots[static_cast<std::size_t>(finder)][5].find("Aide"), std::string::npos);
}

// Makes every write that reaches offset `bytes` of a file fail, as a
// full or write-protected disk does.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // By default SIGXFSZ kills the process. Once it is ignored, the write returns an error that
    // the program can report, so this comes before the limit is lowered.
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lower = old_;
    // Only the soft limit changes. The hard limit stays as it was, so the destructor can raise the
    // soft one again without special rights.
    lower.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() {
    // The limit goes back up before the signal handler returns, so there is no moment when a write
    // could hit the low limit and kill the process.
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, old_handler_);
  }
  // A copy would restore the limit and the handler a second time, perhaps in the middle of another
  // object's scope.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t old_handler_;
};

TEST_F(Program, AFailedRepairOpensTheSameGuideAgain) {
  auto g = small_guide(kLongTitle);
  std::string path = guide("LONG.NG", g);
  auto other = small_guide("Autre");
  guide("AUTRE.NG", other);
  std::string before = read_bytes(path);
  record(40);
  // The long title sorts after "Autre": Down, Enter picks it.
  queue(screen, keys_of({kStart,
                         {keys::kDown, keys::kEnter, keys::f(10), keys::kLeft, keys::kDown, keys::kEnter},
                         {keys::kEnter}}));
  screen.keys({keys::ctrl('Y')});
  screen.type("Aide");
  screen.keys({keys::kEnter, keys::kEnter, keys::ctrl('Q')});  // the title, the failure box, quit
  int code = 0;
  {
    // The limit of 8 is the offset of the title field, so not one byte of the new title can be
    // written. It holds for the whole process, hence the block that ends it as soon as run()
    // returns.
    FileSizeLimit full(8);
    code = run();
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(read_bytes(path), before);
  EXPECT_FALSE(seen("Correction du titre terminée"));
  const auto* box = seen("Le titre n'a pas pu être écrit dans le guide :");
  ASSERT_TRUE(box);
  bool why = false;
  // The cause is looked for on the same screen as the failure message, so the two must have been
  // shown together.
  for (const std::string& row : *box) why = why || row.find("Erreur d'écriture") != std::string::npos;
  EXPECT_TRUE(why) << "the file is too large for the limit: a write fault";
  int first = first_seen("<<< Un titre de quarante");
  ASSERT_GE(first, 0);
  EXPECT_EQ(app::main_state().last_choice, app::MenuItem::kQuit);
  // The screens for F10, Left and Down belong to the first visit, so the search for the reopened
  // guide starts four screens after its first list.
  EXPECT_GT(first_seen("<<< Un titre de quarante", first + 4), first) << "the guide is opened again";
}

TEST_F(Program, AReadOnlyGuideIsReadAndOnlyItsRepairFails) {
  auto g = small_guide(kLongTitle);
  std::string path = guide("LONG.NG", g);
  std::string before = read_bytes(path);
  namespace fs = std::filesystem;
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The run happens under another user, who needs to list and enter both folders but gets no write
  // access to them.
  for (const auto& folder : {dir.path(), home.path()})
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  record(40);
  queue(screen, keys_of({kStart,
                         {keys::kEnter, keys::kDown, keys::kEnter, keys::kEsc},                   // a text and back
                         {keys::f(10), keys::kLeft, keys::kDown, keys::kEnter, keys::kEnter}}));  // Bug, "Oui"
  screen.keys({keys::ctrl('Y')});
  screen.type("Aide");
  screen.keys({keys::kEnter, keys::kEnter, keys::ctrl('Q')});
  int code = 1;
  {
    // Mode bits do not hold back a process running as root, so the run takes another user's
    // rights. They last for this block alone, and ok() is checked first because a run with the old
    // rights would prove nothing.
    AsAnotherUser user;
    ASSERT_TRUE(user.ok());
    code = run();
  }
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(seen("Erreur de lecture")) << "the guide opens for reading";
  // Down moved to item 2 before Enter, so this text shows that reading works beyond the first
  // list.
  EXPECT_TRUE(seen(kLongTitle + " texte 2"));
  EXPECT_FALSE(seen("Correction du titre terminée"));
  const auto* box = seen("Le titre n'a pas pu être écrit dans le guide :");
  ASSERT_TRUE(box) << "the user is told that the guide could not be written";
  bool why = false;
  for (const std::string& row : *box) why = why || row.find("Accès refusé au fichier") != std::string::npos;
  EXPECT_TRUE(why);
  EXPECT_EQ(read_bytes(path), before);
  int first = first_seen("<<< Un titre de quarante");
  // The offset is larger than in the test before, since Down, Enter and Escape for the text come
  // ahead of the bar keys.
  EXPECT_GT(first_seen("<<< Un titre de quarante", first + 8), first) << "opened again after the failed repair";
}

}  // namespace
}  // namespace quillor::test
