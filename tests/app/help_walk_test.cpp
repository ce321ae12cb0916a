// F1 on every screen and form field of the program, in whole-program runs
// with the delivered help: the context each one gives is declared in the
// one table of contexts, and the help window opens on its delivered page.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "diag/handler.h"
#include "diag/program_dir.h"
#include "help/help.h"
#include "help/store/help_files.h"
#include "platform/base/cp437.h"
#include "platform/base/strings.h"
#include "platform/console/keys.h"
#include "print/print.h"
#include "support/app_fixture.h"
#include "ui/contexts.h"

namespace quillor::test {
namespace {

namespace ctx = ui::ctx;

// The 40-byte title "Bug" repairs: the first guide in title order.
const std::string kLongTitle = "Aide au jardinage en quarante caracteres";

class HelpWalk : public AppTest {
 protected:
  HelpWalk() {
    delivered_help = QUILLOR_HELP_DELIVERED;
    const auto pages = help::store::read_table(delivered_help);
    EXPECT_TRUE(pages) << "the build writes the delivered table";
    for (const help::store::Page& p : pages.value_or(std::vector<help::store::Page>{})) titles_[p.ref] = p.title;
    GuideBuilder g;
    g.title(kLongTitle);
    auto list = g.short_entry();
    auto first = g.long_entry({"Le premier texte."});
    auto second = g.long_entry({"Le second texte."});
    g.see_also(first, "Second", second);
    g.item(list, "Premier", first);
    g.item(list, "Second", second);
    g.prompt(g.menu("Articles"), "Tous", list);
    guide("JARDIN.NG", g);
    GuideBuilder other;
    other.title("Zoo");
    auto zoo = other.short_entry();
    other.item(zoo, "Animal", other.long_entry({"Un animal."}));
    other.prompt(other.menu("Animaux"), "Tous", zoo);
    guide("ZOO.NG", other);
  }

  // Each time the help window first shows a page after an F1: the context
  // it was opened with and the title on its row 7.
  void watch(int waits) {
    for (int i = 0; i < waits; ++i)
      screen.at_wait([this] {
        const bool up = screen.row(0).find(" A I D E ") != std::string::npos;
        if (up && !was_up_) opened_.push_back({help::help_state().context, platform::trim_both(screen.row(7, 28, 46))});
        if (shows("Pas d'aide contextuelle")) asked_ = true;
        was_up_ = up;
      });
  }

  // The contexts the run opened the help with, each checked: declared, and
  // shown on its delivered page.
  std::vector<std::string> contexts() {
    std::vector<std::string> keys;
    const auto& declared = ui::declared_keys();
    for (const auto& [key, title] : opened_) {
      keys.push_back(key);
      EXPECT_NE(std::find(declared.begin(), declared.end(), key), declared.end()) << key << " is not declared";
      const auto page = titles_.find(key);
      if (page == titles_.end()) {
        ADD_FAILURE() << key << " has no delivered page";
        continue;
      }
      EXPECT_EQ(title, cp437::to_utf8(page->second)) << key;
    }
    EXPECT_FALSE(asked_) << "a context without its page";
    return keys;
  }

  int run_walk(const std::vector<int>& keys) {
    print::reset_print();
    opened_.clear();
    watch(200);
    for (int k : keys) screen.key(k);
    const int code = run();
    EXPECT_EQ(screen.pending(), 0u) << "the script ran to its end";
    return code;
  }

 private:
  std::map<std::string, std::string> titles_;
  std::vector<std::pair<std::string, std::string>> opened_;
  bool was_up_ = false;
  bool asked_ = false;
};

std::vector<int> keys_of(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const std::vector<int> kHelp = {keys::kF1, 'q'};               // F1, then "Quitter" in the help window
const std::vector<int> kGuide = {keys::kEnter, keys::kEnter};  // the about box, the first guide
const int kQuit = keys::ctrl('Q');

TEST_F(HelpWalk, EveryScreenOpensItsOwnDeliveredPage) {
  struct Case {
    const char* screen;
    std::vector<int> keys;
    ui::HelpContext context;
  };
  const std::vector<Case> cases = {
      {"about box", keys_of({kHelp, {keys::kEnter, kQuit}}), ctx::kAbout},
      {"finder", keys_of({{keys::kEnter}, kHelp, {kQuit}}), ctx::kFinder},
      {"sort box", keys_of({{keys::kEnter, keys::f(3)}, kHelp, {keys::kEsc, kQuit}}), ctx::kSortBox},
      {"entry list", keys_of({kGuide, kHelp, {kQuit}}), ctx::kEntryList},
      {"text viewer", keys_of({kGuide, {keys::kEnter}, kHelp, {kQuit}}), ctx::kTextView},
      {"Fichier menu", keys_of({kGuide, {keys::f(10)}, kHelp, {keys::kEsc, kQuit}}), ctx::kFileMenu},
      {"guide menu", keys_of({kGuide, {keys::f(10), keys::kRight}, kHelp, {keys::kEsc, kQuit}}), ctx::kGuideMenu},
      {"Infos NG menu", keys_of({kGuide, {keys::f(10), keys::kLeft}, kHelp, {keys::kEsc, kQuit}}), ctx::kInfoMenu},
      {"header box", keys_of({kGuide, {keys::f(10), keys::kLeft, keys::kEnter}, kHelp, {keys::kEnter, kQuit}}),
       ctx::kHeaderBox},
      {"repair question", keys_of({kGuide, {keys::f(10), keys::kLeft, keys::kDown, keys::kEnter}, kHelp, {'n', kQuit}}),
       ctx::kTitleRepair},
      {"calendar", keys_of({kGuide, {keys::f(10), 'c'}, kHelp, {keys::kEsc, kQuit}}), ctx::kCalendar},
      {"search box", keys_of({kGuide, {keys::f(7), 'p', keys::kEnter}, kHelp, {keys::kEsc, kQuit}}), ctx::kFindBox},
      // The search looks at the keyboard once it has read the guide: 0 is nothing typed.
      {"entries found",
       keys_of({kGuide, {keys::f(7), 't', 'e', 'x', 't', 'e', keys::kEnter, 'g', 0}, kHelp, {keys::kEsc, kQuit}}),
       ctx::kFoundList},
      {"a question box (an export over an existing file)",
       keys_of({kGuide,
                {keys::alt('P'), 'o', keys::kEnter, 's', 'o', 'r', 't', 'i', 'e', keys::kEnter, keys::kEnter,
                 keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter},
                kHelp,
                {'n', keys::kEsc, kQuit}}),
       ctx::kDialog},
  };
  file("SORTIE.TXT", "un export d'avant");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    EXPECT_EQ(run_walk(c.keys), 0);
    EXPECT_EQ(contexts(), std::vector<std::string>{ui::context_key(c.context)});
  }
}

TEST_F(HelpWalk, EveryFieldOfTheFormsOpensItsOwnDeliveredPage) {
  const int down = keys::kDown;
  // The print form: each answer in turn, the answers changed on the way so
  // that the fields they govern can be reached.
  run_walk(keys_of({kGuide,
                    {keys::alt('P')},
                    kHelp,
                    {'o', down},  // 1: to a file
                    kHelp,
                    {'s', 'o', 'r', 't', 'i', 'e', down},  // 2: its name
                    kHelp,
                    {down},  // 3
                    kHelp,
                    {'n', down},  // 4: not the whole guide
                    kHelp,
                    {'o', down},  // 5: the page
                    kHelp,
                    {down},  // 6
                    kHelp,
                    {down},  // 7
                    kHelp,
                    {down},  // 8
                    kHelp,
                    {keys::kEsc},  // 9
                    {keys::alt('P'), 'n', down},
                    kHelp,
                    {keys::kEsc, kQuit}}));  // 10: the printer's port
  std::vector<std::string> want;
  for (int element : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) want.push_back(ui::context_key(ctx::print_answer(element)));
  EXPECT_EQ(contexts(), want);

  // The title repair.
  run_walk(keys_of(
      {kGuide, {keys::f(10), keys::kLeft, keys::kDown, keys::kEnter, keys::kEnter}, kHelp, {keys::kEsc, kQuit}}));
  EXPECT_EQ(contexts(), std::vector<std::string>{ui::context_key(ctx::kNewTitle)});

  // The text of the search.
  run_walk(keys_of({kGuide, {keys::f(7)}, kHelp, {keys::kEsc, kQuit}}));
  EXPECT_EQ(contexts(), std::vector<std::string>{ui::context_key(ctx::kFindText)});
}

TEST_F(HelpWalk, TheErrorDialogOpensItsPage) {
  diag::set_program_places({home.path() + "/", delivered_help, ""});
  help::install_help();
  bool bar_opened = false;
  con::set_hot_key(keys::f(10), [&](const std::string&, int, const std::string&) { bar_opened = true; });
  watch(10);
  screen.keys({keys::kF1, 'q', keys::f(10), 's'});
  EXPECT_EQ(diag::run_error_dialog(" Erreur ! ", {"Une erreur"}, {false, false}), diag::kChoiceStop);
  EXPECT_EQ(contexts(), std::vector<std::string>{ui::context_key(ctx::kErrorDialog)});
  EXPECT_FALSE(bar_opened) << "only F1 runs from the error dialog";
}

}  // namespace
}  // namespace quillor::test
