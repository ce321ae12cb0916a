// The guide visit: where it starts, the way down and back up, see-also
// links moving the check mark, a failed read, and the closing of a guide.
#include "app/reader/visit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame/menu.h"
#include "guide/entry.h"
#include "guide/registry.h"
#include "platform/base/cp437.h"
#include "platform/base/strings.h"
#include "platform/console/keys.h"
#include "support/app_fixture.h"
#include "ui/menubar.h"

namespace quillor::test {
namespace {

using namespace quillor::literals;

class Visit : public AppTest {
 protected:
  Visit() {
    con::settings().wrap = true;
    app::install_menu_hook();
  }

  // Counted from 1 with Fichier as the first, so menu(2) is the guide's first menu. A number past
  // the end throws.
  int menu(int n) const { return app::menu_state().menus.at(static_cast<std::size_t>(n - 1)); }

  // Opens the guide as the main loop does and runs the visit with the
  // queued keys; Ctrl-Q ends it unless the test queued its own end.
  bool visit(GuideBuilder& builder, std::string& message) {
    // The file bar exists before the guide is opened, and the bar number is read only afterwards.
    // The bar is then shown and installed, and the check mark set on the first prompt of the
    // guide's first menu, before the visit takes the keys.
    std::string path = guide("guide.ng", builder);
    app::create_file_bar();
    std::string error;
    EXPECT_TRUE(guide::open_guide(path, error)) << error;
    int bar = app::menu_state().bar;
    ui::display_bar(bar);
    ui::install_bar(bar);
    app::move_check_mark(app::MenuChoice{1, 1}, true);
    // True with an empty message when the user ends the visit; false with the reason in `message`
    // when an entry cannot be read.
    return app::visit_guide(app::menu_state().menus, message);
  }

  // The visible counter of the entry list ("  5/8 Entrées"), trimmed.
  static std::string counter(const std::vector<std::string>& shot) { return platform::trim_both(shot.at(2)); }
};

// A list of eight items, each leading to its own text.
GuideBuilder eight_items(std::vector<EntryRef>* texts = nullptr) {
  // The only prompt leads to the list, so a visit starts there. `texts`, when given, receives the
  // texts' references in item order.
  GuideBuilder g;
  g.title("Huit");
  auto list = g.short_entry();
  for (int i = 1; i <= 8; ++i) {
    auto text = g.long_entry({"Texte numero " + std::to_string(i)});
    g.item(list, "Article " + std::to_string(i), text);
    if (texts) texts->push_back(text);
  }
  int m = g.menu("Articles");
  g.prompt(m, "Tous", list);
  return g;
}

TEST_F(Visit, FirstListWithItsCounterAndFrame) {
  auto g = eight_items();
  record(1);
  screen.keys({keys::ctrl('Q')});
  // Not empty on purpose: the visit has to clear it.
  std::string message = "x";
  con::say(12, 0, "avant la visite");
  EXPECT_TRUE(visit(g, message));
  EXPECT_EQ(message, "");
  const auto* shot = seen("Article 1");
  ASSERT_TRUE(shot);
  EXPECT_EQ(counter(*shot), "1/8 Entrées");
  EXPECT_NE((*shot)[1].find("<<< Huit >>>"), std::string::npos);
  std::string rule;
  // Built glyph by glyph because "─" takes three bytes in UTF-8, which std::string(80, c) cannot
  // repeat.
  for (int i = 0; i < 80; ++i) rule += "─";
  EXPECT_EQ((*shot)[3], rule);
  EXPECT_EQ((*shot)[23], rule);
  EXPECT_EQ(line(12), "avant la visite") << "the rows under the visit come back";
}

TEST_F(Visit, BackFromATextPutsTheCursorOnTheSameItem) {
  auto g = eight_items();
  std::vector<std::string> row_8_colour;
  // Item 1 is on row 4, so item 5 is on row 8. The callback notes that row's colour at the seven
  // waits for a key; index 0 is the first screen and index 6 the list after the return.
  record(8, [&] { row_8_colour.push_back(screen.attr(8, 1)); });
  screen.keys({keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter, keys::kEsc, keys::ctrl('Q')});
  std::string message;
  EXPECT_TRUE(visit(g, message));
  // The wait for Escape shows the text, the wait for Ctrl-Q the list again.
  ASSERT_EQ(snapshots.size(), 7u);
  const auto& text = snapshots[5];
  EXPECT_NE(text[4].find("Texte numero 5"), std::string::npos) << text[4];
  const auto& back = snapshots[6];
  EXPECT_EQ(counter(back), "5/8 Entrées");
  EXPECT_NE(back[8].find("Article 5"), std::string::npos);
  EXPECT_EQ(row_8_colour.at(6), "N/BG") << "item 5 is under the cursor";
  EXPECT_EQ(row_8_colour.at(0), "BG+/B") << "not at first";
}

TEST_F(Visit, AGuideWithoutMenusStartsAtItsFirstEntry) {
  GuideBuilder g;
  g.title("Sans menus");
  auto list = g.short_entry();
  g.item(list, "Premier");
  g.item(list, "Second");
  g.build();
  // Without menus the list is the first record, right after the header, at the offset where the
  // visit has to start.
  ASSERT_EQ(g.position(list), 378);
  record(1);
  screen.keys({keys::ctrl('Q')});
  std::string message;
  EXPECT_TRUE(visit(g, message));
  const auto* shot = seen("Premier");
  ASSERT_TRUE(shot);
  EXPECT_EQ(counter(*shot), "1/2 Entrées");
}

TEST_F(Visit, AFirstPromptLeadingToATextOpensOnIt) {
  GuideBuilder g;
  g.title("Texte direct");
  auto text = g.long_entry({"Bonjour le monde"});
  int m = g.menu("Menu");
  g.prompt(m, "Texte", text);
  record(1);
  screen.keys({keys::kEsc, keys::ctrl('Q')});  // no parent: Escape does nothing
  std::string message;
  EXPECT_TRUE(visit(g, message));
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_NE(snapshots[0][4].find("Bonjour le monde"), std::string::npos);
  EXPECT_EQ(snapshots[0][2].find("Précèdent"), std::string::npos);
}

TEST_F(Visit, ALinkIntoAnotherMenusListMovesTheCheckMark) {
  GuideBuilder g;
  g.title("Renvois");
  auto first_list = g.short_entry();
  auto second_list = g.short_entry();
  auto there = g.long_entry({"Le texte d'arrivee"});
  auto here = g.long_entry({"Le texte de depart"});
  g.item(first_list, "Depart", here);
  g.item(second_list, "Arrivee", there);
  g.see_also(here, "Arrivee", there);
  int m1 = g.menu("Premier");
  g.prompt(m1, "Liste un", first_list);
  int m2 = g.menu("Second");
  g.prompt(m2, "Liste deux", second_list);
  bool marked_after_link = false;
  // The mark is read while the linked text is on the screen, so it must have moved by the time the
  // text is shown and not only when the visit ends.
  record(3, [&] {
    if (shows("Le texte d'arrivee"))
      marked_after_link = ui::is_prompt_checked(menu(3), 201) && !ui::is_prompt_checked(menu(2), 101);
  });
  // The first Enter opens "Depart", the second follows its see-also link.
  screen.keys({keys::kEnter, keys::kEnter, keys::ctrl('Q')});
  std::string message;
  EXPECT_TRUE(visit(g, message));
  EXPECT_TRUE(seen("Le texte de depart"));
  EXPECT_TRUE(marked_after_link) << "the mark follows the link to Second / Liste deux";
  // MenuChoice counts the guide's menus without Fichier: {2, 1} is prompt 201 in menu(3), as {1,
  // 1} is prompt 101 in menu(2).
  EXPECT_EQ(app::menu_state().marked, (app::MenuChoice{2, 1}));
}

TEST_F(Visit, AnUnreadableRecordEndsTheVisitWithTheReason) {
  GuideBuilder g;
  g.title("Casse");
  auto list = g.short_entry();
  // The menu record right after the header is no entry to show.
  g.item(list, "Un menu", Target::at(378));
  int m = g.menu("Menu");
  g.prompt(m, "Liste", list);
  // No Ctrl-Q is queued, because the failed read must end the visit by itself.
  screen.keys({keys::kEnter});
  std::string message;
  EXPECT_FALSE(visit(g, message));
  EXPECT_EQ(message, "Données incorrectes"_cp);
}

TEST_F(Visit, ClosingLeavesFichierAloneAndABlankScreen) {
  auto g = eight_items();
  screen.keys({keys::ctrl('Q')});
  std::string message;
  EXPECT_TRUE(visit(g, message));
  // Left on the screen after the visit, so that the blank rows checked below are the work of
  // close_guide().
  con::say(10, 0, "reste");
  app::close_guide();
  EXPECT_FALSE(guide::is_guide_open());
  // Only Fichier remains; the guide's own menu went with it.
  ASSERT_EQ(app::menu_state().menus.size(), 1u);
  EXPECT_FALSE(app::menu_state().marked);
  EXPECT_EQ(line(0), " Fichier");
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(line(r), "") << "row " << r;
  EXPECT_TRUE(ui::is_bar_installed());
  EXPECT_FALSE(con::hot_key(keys::alt('R'))) << "the closed guide's menu key is gone";
  EXPECT_TRUE(con::hot_key(keys::alt('O')));
}

}  // namespace
}  // namespace quillor::test
