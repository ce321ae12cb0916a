// F7 as the user meets it, in whole-program runs on built guides: the box,
// the search of the text on screen (highlight, next match, the round to
// the top, nothing found), the search of the open guide and of every guide
// with the list of entries found, an entry shown and left, a damaged guide
// in the folder, and Escape while the gauge runs.
#include "app/search/search.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "guide/registry.h"
#include "platform/base/cp437.h"
#include "platform/console/keys.h"
#include "support/app_fixture.h"

namespace quillor::test {
namespace {

const int kF7 = keys::f(7);

std::string cp(std::string_view utf8) { return cp437::from_utf8(utf8); }

// A screen as the program showed it at one key wait: text and colours.
struct Shot {
  std::vector<std::string> rows;
  std::vector<std::string> attrs;
  std::string attr(int row, int col) const { return attrs[static_cast<std::size_t>(row * con::kCols + col)]; }
  bool holds(std::string_view text) const {
    for (const auto& row : rows)
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
};

class SearchScreens : public AppTest {
 protected:
  void keep(int waits) {
    for (int i = 0; i < waits; ++i)
      screen.at_wait([this] {
        Shot shot{screen.dump(), {}};
        for (int r = 0; r < con::kRows; ++r)
          for (int c = 0; c < con::kCols; ++c) shot.attrs.push_back(screen.attr(r, c));
        shots.push_back(std::move(shot));
      });
  }
  // The first screen kept after the one found last that shows `text` and,
  // when given, passes `also`; fails the test when there is none.
  const Shot& next(std::string_view text, const std::function<bool(const Shot&)>& also = {}) {
    for (std::size_t i = found_; i < shots.size(); ++i)
      if (shots[i].holds(text) && (!also || also(shots[i]))) {
        found_ = i + 1;
        return shots[i];
      }
    ADD_FAILURE() << "no screen shows " << text;
    static const Shot none{std::vector<std::string>(con::kRows), std::vector<std::string>(con::kRows * con::kCols)};
    return none;
  }
  void type(std::initializer_list<int> codes) { screen.keys(codes); }

  std::vector<Shot> shots;
  std::size_t found_ = 0;
};

// The buttons have the keys once the text is given.
const std::string kOnButtons = "←→ Choix";
// The search looks at the keyboard after each guide: a 0 is "nothing typed".
constexpr int kNothing = 0;

bool highlighted(const Shot& shot, int row, int from, int to) {
  for (int c = from; c <= to; ++c)
    if (shot.attr(row, c) != "N/BG") return false;
  return shot.attr(row, from - 1) != "N/BG" && shot.attr(row, to + 1) != "N/BG";
}

// "Articles" » "Tous": three items, each a text holding "mot"; the first
// text has 30 lines and "clé" twice, once split by a bold code, once on
// its last line.
GuideBuilder alpha() {
  GuideBuilder g;
  g.title("Alpha");
  auto list = g.short_entry();
  auto first = g.long_entry();
  for (int i = 1; i <= 30; ++i) {
    if (i == 3) g.line(first, cp("Le mot ^Bcl^Bé est ici"));
    else if (i == 30) g.line(first, cp("Dernière ligne avec la clé"));
    else g.line(first, "Ligne " + std::to_string(i));
  }
  g.item(list, "Article 1", first);
  g.item(list, "Article 2", g.long_entry({"Deuxieme texte", "Un autre mot ici"}));
  g.item(list, "Article 3", g.long_entry({"Troisieme texte, mot final"}));
  g.prompt(g.menu("Articles"), "Tous", list);
  return g;
}

GuideBuilder beta() {
  GuideBuilder g;
  g.title("Beta");
  auto list = g.short_entry();
  g.item(list, "Fiche      unique",
         g.long_entry(
             {"Rien ici", "Au bout d'une ligne   bien longue, ou les blancs comptent : un MOT", std::string(70, '.')}));
  for (int i = 0; i < 8; ++i) g.item(list, "Fiche vide " + std::to_string(i), g.long_entry({std::string(60, '-')}));
  g.prompt(g.menu("Fiches"), "Toutes", list);
  return g;
}

// Its first list opens, but one item leads to a record of no known type.
GuideBuilder damaged() {
  GuideBuilder g;
  g.title("Casse");
  auto list = g.short_entry();
  auto bad = g.long_entry({"mot perdu"});
  g.type(bad, 7);
  g.item(list, "Abimee", bad);
  g.item(list, "Saine", g.long_entry({"Le mot reste lisible", std::string(70, '.'), std::string(70, '.')}));
  g.item(list, "Remplissage", g.long_entry({std::string(70, '.'), std::string(70, '.'), std::string(70, '.')}));
  g.prompt(g.menu("Menu"), "Tout", list);
  return g;
}

TEST_F(SearchScreens, InTheTextTheMatchIsHighlightedThenTheNextAndRoundToTheTop) {
  auto a = alpha();
  guide("ALPHA.NG", a);
  keep(40);
  type({keys::kEnter, keys::kEnter, keys::kEnter, kF7});  // about box, finder, first item
  screen.type("CLE");
  type({keys::kEnter, 'c', kF7, kF7, keys::kDown, kF7, keys::ctrl('y')});
  screen.type("zzz");
  type({keys::kEnter, 'c', keys::kEnter, keys::kEsc, keys::ctrl('Q')});
  EXPECT_EQ(run(), 0);

  const Shot& box = next(" Rechercher ");
  EXPECT_NE(box.rows[10].find("Texte :"), std::string::npos);
  const Shot& buttons = next(kOnButtons);
  EXPECT_NE(buttons.rows[13].find("│ Ce texte │  │ Guide │  │ Tous les guides │"), std::string::npos)
      << buttons.rows[13];
  EXPECT_EQ(buttons.attr(13, 21), "N/BG") << "the button the arrows are on";
  EXPECT_EQ(buttons.attr(13, 35), "W+/B") << "the others raised";

  // Line 3 of the text, on screen row 6: "clé" in the highlight colour.
  const Shot& found = next("Le mot clé est ici", [](const Shot& s) { return !s.holds(" Rechercher "); });
  EXPECT_NE(found.rows[6].find(" Le mot clé est ici"), std::string::npos);
  EXPECT_TRUE(highlighted(found, 6, 8, 10)) << "clé, and only it";

  // F7 again: the last line, brought into the window's last row.
  const Shot& last = next("Dernière ligne avec la clé");
  EXPECT_NE(last.rows[22].find(" Dernière ligne avec la clé"), std::string::npos);
  EXPECT_TRUE(highlighted(last, 22, 24, 26));
  EXPECT_EQ(last.attr(6, 8), "BG+/B") << "the match before is no longer highlighted";

  // F7 again: round to the top, said on the legend, line 3 on the top row.
  const Shot& round = next("Fin du texte : la recherche reprend au début");
  EXPECT_NE(round.rows[4].find(" Le mot clé est ici"), std::string::npos);
  EXPECT_TRUE(highlighted(round, 4, 8, 10));
  const Shot& after = next("Ligne 4");
  EXPECT_EQ(after.rows[24].find("Fin du texte"), std::string::npos) << "the notice lasts until the next key";

  // After another key, F7 opens the box again with the text typed last.
  const Shot& again = next(" Rechercher ");
  EXPECT_NE(again.rows[10].find("Texte : CLE"), std::string::npos) << again.rows[10];
  const Shot& none = next("Texte introuvable");
  EXPECT_NE(none.rows[4].find(" Ligne 4"), std::string::npos) << "the text stays where Down left it";
}

TEST_F(SearchScreens, TheGuidesEntriesAreListedShownAndLeftWithEscapeTwice) {
  auto a = alpha();
  guide("ALPHA.NG", a);
  keep(40);
  type({keys::kEnter, keys::kEnter, keys::kDown, kF7});
  screen.type("mot");
  // Down is typed while the search runs: it is kept for the list.
  type({keys::kEnter, 'g', keys::kDown, keys::kUp, keys::kDown, keys::kEnter, keys::kEsc, keys::kEsc, keys::kEnter,
        keys::ctrl('Q')});
  EXPECT_EQ(run(), 0);

  const Shot& list = next("Recherche de « mot »");
  EXPECT_NE(list.rows[2].find("2/3 Entrées"), std::string::npos) << list.rows[2];
  const std::vector<std::string> rows = {list.rows[4], list.rows[5], list.rows[6]};
  EXPECT_EQ(rows[0].substr(0, 26), "Alpha                Artic");
  EXPECT_NE(rows[0].find("Article 1"), std::string::npos);
  EXPECT_NE(rows[0].find("Le mot clé est ici"), std::string::npos);
  EXPECT_NE(rows[1].find("Un autre mot ici"), std::string::npos);
  EXPECT_NE(rows[2].find("Troisieme texte, mot final"), std::string::npos);
  EXPECT_EQ(list.rows[7].substr(0, 40), std::string(40, ' ')) << "one row per entry";

  // Enter: the second text, its match highlighted, the guide's title above.
  const Shot& shown = next("Un autre mot ici", [](const Shot& s) { return !s.holds("Recherche de"); });
  EXPECT_NE(shown.rows[1].find("<<< Alpha >>>"), std::string::npos);
  EXPECT_EQ(shown.attr(5, 10), "N/BG");
  EXPECT_EQ(shown.attr(5, 12), "N/BG");
  // Escape: the list again, on the entry shown; Escape: where F7 was pressed.
  const Shot& back = next("Recherche de « mot »");
  EXPECT_NE(back.rows[2].find("2/3 Entrées"), std::string::npos);
  const Shot& where = next("Article 2");
  EXPECT_NE(where.rows[2].find("2/3 Entrées"), std::string::npos) << "the list of the guide, as it was left";
  EXPECT_NE(where.rows[1].find("<<< Alpha >>>"), std::string::npos);
  EXPECT_NE(where.rows[0].find("Articles"), std::string::npos) << "the guide's menus on the bar";
  // Enter there opens the item the cursor was on: the visit was not disturbed.
  const Shot& opened = next("Deuxieme texte");
  EXPECT_NE(opened.rows[2].find("Voir:"), std::string::npos);
}

TEST_F(SearchScreens, EveryGuideIsSearchedAndADamagedOneIsNamedInOneLine) {
  auto a = alpha();
  auto b = beta();
  auto c = damaged();
  guide("ALPHA.NG", a);
  guide("BETA.NG", b);
  guide("CASSE.NG", c);
  keep(40);
  type({keys::kEnter, keys::kEnter, kF7});  // in Alpha's list
  screen.type("mot");
  type({keys::kEnter, 't', kNothing, kNothing, kNothing, keys::kEnter, keys::kDown, keys::kDown, keys::kDown,
        keys::kEnter, keys::kEsc, keys::kEsc, keys::ctrl('Q')});
  EXPECT_EQ(run(), 0);

  const Shot& notice = next("1 guide endommagé, lu en partie ou pas du tout : CASSE.NG");
  EXPECT_NE(notice.rows[8].find(" Rechercher "), std::string::npos);
  const Shot& list = next("Recherche de « mot »");
  EXPECT_NE(list.rows[2].find("1/5 Entrées"), std::string::npos) << "three in Alpha, one in Beta, one in Casse";
  // Blanks squeezed in the narrow columns, a match far in its line brought in sight.
  EXPECT_EQ(list.rows[7].substr(0, 4), "Beta");
  EXPECT_EQ(list.rows[7].substr(21, 13), "Fiche unique ");
  EXPECT_EQ(list.rows[7].substr(46, 33), ".. blancs comptent : un MOT      ");
  EXPECT_EQ(list.rows[8].substr(0, 5), "Casse");
  EXPECT_NE(list.rows[8].find("Saine"), std::string::npos) << "what could be read of it is searched";
  // An entry of another guide: opened with that guide, then left.
  const Shot& other = next("comptent : un MOT", [](const Shot& s) { return !s.holds("Recherche de"); });
  EXPECT_NE(other.rows[1].find("<<< Beta >>>"), std::string::npos);
  EXPECT_NE(other.rows[0].find("Articles"), std::string::npos) << "the bar keeps the open guide's menus";
  const Shot& guide_screen = next("<<< Alpha >>>");
  EXPECT_NE(guide_screen.rows[4].find("Article 1"), std::string::npos);
}

TEST_F(SearchScreens, EscapeDuringTheGaugeKeepsWhatWasFound) {
  auto a = alpha();
  auto b = beta();
  guide("ALPHA.NG", a);
  guide("BETA.NG", b);
  keep(40);
  type({keys::kEnter, kF7});  // in the finder: no text, no guide open
  screen.type("mot");
  // The letters of the sunk buttons do nothing; Enter takes the only one
  // left. Escape is read by the search as it goes, after the first guide.
  type({keys::kEnter, 'c', 'g', keys::kEnter, keys::kEsc, keys::kEsc, keys::ctrl('Q')});
  EXPECT_EQ(run(), 0);

  const Shot& lit = next(kOnButtons);
  EXPECT_EQ(lit.attr(13, 20), "B+/B") << "Ce texte is sunk";
  EXPECT_EQ(lit.attr(13, 34), "B+/B") << "Guide is sunk";
  EXPECT_EQ(lit.attr(13, 46), "N/BG") << "Tous les guides is the choice";
  const Shot& gauge = next(" Recherche... ");
  EXPECT_NE(gauge.rows[10].find("ALPHA.NG"), std::string::npos) << "the guide being searched";
  const Shot& list = next("Recherche de « mot » (interrompue)");
  EXPECT_NE(list.rows[2].find("1/3 Entrées"), std::string::npos) << "Alpha's three entries, Beta not searched";
  EXPECT_EQ(list.rows[4].substr(0, 5), "Alpha");
  EXPECT_EQ(list.rows[7].substr(0, 10), std::string(10, ' '));
  const Shot& finder = next(" Ouvrir... ");
  EXPECT_NE(finder.rows[5].find("Alpha"), std::string::npos);
  EXPECT_FALSE(guide::is_guide_open());
}

TEST_F(SearchScreens, AnEntryFoundOffersNoMenuItCannotOpen) {
  // The menus stay shut while the list of entries found is open (their
  // guide is not the one shown): a found text or list does not name F10.
  auto a = alpha();
  guide("ALPHA.NG", a);
  keep(40);
  type({keys::kEnter, keys::kEnter, kF7});
  screen.type("Article 2");
  // The list found, the text of its item, back to the list, to the entries
  // found, to the guide.
  type({keys::kEnter, 'g', keys::kEnter, keys::kEnter, keys::kEsc, keys::kEsc, keys::kEsc, keys::ctrl('Q')});
  EXPECT_EQ(run(), 0);

  const Shot& in_list = next("Article 1", [](const Shot& s) { return !s.holds("Recherche de") && s.holds("2/3"); });
  EXPECT_EQ(in_list.rows[24].find("F10"), std::string::npos) << in_list.rows[24];
  EXPECT_NE(in_list.rows[24].find("Lettre Chercher"), std::string::npos) << in_list.rows[24];
  const Shot& in_text = next("Deuxieme texte", [](const Shot& s) { return !s.holds("Recherche de"); });
  EXPECT_EQ(in_text.rows[24].find("F10"), std::string::npos) << in_text.rows[24];
  EXPECT_NE(in_text.rows[24].find("[Echap] Retour"), std::string::npos) << in_text.rows[24];
  // Back on the guide's own screen the menus are offered again.
  next("Recherche de « Article 2 »");
  const Shot& guide_screen = next("<<< Alpha >>>", [](const Shot& s) { return !s.holds("Recherche de"); });
  EXPECT_NE(guide_screen.rows[24].find("F10/Alt+Lettre Menu"), std::string::npos) << guide_screen.rows[24];
}

}  // namespace
}  // namespace quillor::test
