// The guide screens and the menu bar: a bar key runs the bar, then the
// screen leaves or goes on by what was chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/finder/finder.h"
#include "app/frame/menu.h"
#include "app/reader/entry_list.h"
#include "app/reader/text_view.h"
#include "guide/entry.h"
#include "guide/registry.h"
#include "platform/base/file.h"
#include "platform/console/keys.h"
#include "support/app_fixture.h"
#include "support/guide_builder.h"
#include "ui/menubar.h"

namespace quillor::app {
namespace {

// Each test queues its keys first and then calls a browser, which reads them until one makes it
// return; the result and the position written back tell how it left. One of two helpers sets up
// the bar beforehand: the file bar alone, or the file bar with an opened guide, whose menus then
// answer to Alt and their hot letter.
class BrowserMenuTest : public test::AppTest {
 protected:
  BrowserMenuTest() {
    con::settings().wrap = true;
    install_menu_hook();
  }

  // A guide with the menus "Fonctions" (hot letter N) and "Fichiers" (C).
  void open_guide() {
    test::GuideBuilder g;
    g.title("Aide");
    auto a = g.short_entry();
    auto b = g.short_entry();
    g.item(a, "Un");
    g.item(b, "Deux");
    g.prompt(g.menu("Fonctions"), "Chaines", a);
    g.prompt(g.menu("Fichiers"), "Ouverture", b);
    const std::string path = dir.file("aide.ng");
    g.write(path);
    first_list = g.position(a);
    std::string error;
    // The bar is created before the guide is opened and drawn only afterwards, so that the guide's
    // menus are on it when it is displayed and installed.
    create_file_bar();
    ASSERT_TRUE(guide::open_guide(path, error)) << error;
    ui::display_bar(menu_state().bar);
    ui::install_bar(menu_state().bar);
  }
  void fichier_only() {
    create_file_bar();
    ui::display_bar(menu_state().bar);
    ui::install_bar(menu_state().bar);
  }

  static guide::EntryList items(int n) {
    guide::EntryList list;
    for (int i = 1; i <= n; ++i) {
      list.marks.emplace_back();
      list.texts.push_back("Article " + std::to_string(i));
      // Targets start at 9001 and none is -1, so Enter can leave on every item; the target minus
      // 9000 is the item's number.
      list.targets.push_back(9000 + i);
    }
    return list;
  }
  static guide::VisitPosition at(guide::Position where) {
    guide::VisitPosition position;
    // No item has 800 as its target, so finding it again after a browser returns shows that
    // nothing was opened.
    position.position = where;
    position.parent = 300;
    return position;
  }

  guide::Position first_list = 0;
};

TEST_F(BrowserMenuTest, EntryListGoesOnWhenTheBarIsLeftWithoutAChoice) {
  fichier_only();
  auto list = items(5);
  auto position = at(800);
  std::string status_after;
  // Waits: Down, F10, (bar) Escape, then the list again.
  screen.at_wait([] {});
  screen.at_wait([] {});
  screen.at_wait([] {});
  // One callback is used up per key wait, so this fourth one runs in the list again, after Escape
  // has left the bar. Enter then opens item 2, which shows that the earlier Down survived the bar.
  screen.at_wait([&] { status_after = screen.row(24); });
  screen.keys({keys::kDown, keys::f(10), keys::kEsc, keys::kEnter});
  EXPECT_EQ(browse_entry_list(list, position, nullptr), guide::Action::kItem);
  EXPECT_EQ(position.position, 9002);
  EXPECT_NE(status_after.find("Dé/Sélection(s)"), std::string::npos) << status_after;
}

TEST_F(BrowserMenuTest, QuitLeavesEveryScreen) {
  fichier_only();
  auto list = items(5);
  auto position = at(800);
  screen.keys({keys::kDown, keys::kDown, keys::ctrl('q')});
  EXPECT_EQ(browse_entry_list(list, position, nullptr), guide::Action::kLeave);
  EXPECT_EQ(position.position, 800);
  EXPECT_EQ(position.row, 3) << "the cursor row is kept for the next time";

  const std::vector<std::string> lines = {"Texte"};
  position = at(800);
  screen.keys({keys::ctrl('q')});
  EXPECT_EQ(browse_text(lines, nullptr, position), guide::Action::kLeave);
  EXPECT_EQ(position.position, 800);

  finder_state().list = GuideList{{"", "Un", "", "/g/1.NG"}, {"", "Deux", "", "/g/2.NG"}};
  std::int32_t where = 800;
  screen.keys({keys::kDown, keys::ctrl('q')});
  EXPECT_TRUE(browse_finder_table(false, where)) << "leaving through the bar";
  EXPECT_EQ(finder_state().current, 2);
  EXPECT_EQ(finder_state().row, 1) << "the row is remembered only for a guide chosen with Enter";
}

TEST_F(BrowserMenuTest, GuideMenuItemShowsItsList) {
  open_guide();
  auto list = items(5);
  auto position = at(800);
  // Alt-N opens "Fonctions" and Enter takes its first item, "Chaines", which points to entry a.
  // The Down before it puts the cursor on row 2, and that row is kept although the choice came
  // from the bar.
  screen.keys({keys::kDown, keys::alt('n'), keys::kEnter});
  EXPECT_EQ(browse_entry_list(list, position, nullptr), guide::Action::kShow);
  EXPECT_EQ(position.position, first_list);
  EXPECT_EQ(position.row, 2);

  const std::vector<std::string> lines = {"Texte"};
  position = at(800);
  screen.keys({keys::alt('n'), keys::kEnter});
  EXPECT_EQ(browse_text(lines, nullptr, position), guide::Action::kShow);
  EXPECT_EQ(position.position, first_list);

  finder_state().list = GuideList{{"", "Un", "", "/g/1.NG"}};
  std::int32_t where = 800;
  screen.keys({keys::alt('n'), keys::kEnter});
  EXPECT_FALSE(browse_finder_table(false, where)) << "a guide menu item leaves the finder without a guide";
  // The finder returns a bool and no action, so the list to show comes back through where, which
  // started at 800.
  EXPECT_EQ(where, first_list);
}

}  // namespace
}  // namespace quillor::app
