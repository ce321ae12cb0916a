// The window " A I D E ": the shown text, the "V" button, moving in a text,
// the editor's key panel and its end, and the title index.
#include <gtest/gtest.h>

#include "help/help_impl.h"
#include "help_fixture.h"
#include "platform/base/cp437.h"
#include "platform/base/strings.h"
#include "platform/console/keys.h"
#include "ui/dialog.h"

namespace quillor::test {
namespace {

namespace store = help::store;
using namespace quillor::literals;

const std::string kUsage = "UTILISATION DE L'AIDE";
// As wide as a text line, 46 characters, which the end of the first test checks.
const std::string kBanner = "* * * * * * * AIDE PERSONNELLE * * * * * * * *";

using HelpWindow = HelpTest;

TEST_F(HelpWindow, TheShownTextIsTheStandardOneThenThePersonalOneUnderItsBanner) {
  write_pages({page("", kUsage, "Usage."), page("A-1", "AVEC LES DEUX", "Texte livré."),
               page("B-1", "STANDARD SEUL", "Texte livré.")});
  add_own_page("C-1", "PERSONNEL SEUL", "Mon texte.");
  set_perso("A-1", "Mon texte.");
  struct Case {
    const char* proc;
    std::vector<std::string> text;
  };
  // The banner appears only when there is a personal text, and the blank line before it only when
  // a standard text comes first.
  const Case cases[] = {
      {"A", {"Texte livré.", "", kBanner, "", "Mon texte."}},
      {"B", {"Texte livré."}},
      {"C", {kBanner, "", "Mon texte."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proc);
    std::vector<std::string> shown;
    at_wait(1, [&] { shown = shown_text(); });
    screen.keys({'q'});
    f1(c.proc, 1);
    std::vector<std::string> want = c.text;
    // shown has one entry for each row of the text area, so the expected lines are filled up with
    // empty ones; anything left over below the text would then fail the comparison.
    want.resize(shown.size());
    EXPECT_EQ(shown, want);
  }
  EXPECT_EQ(kBanner.size(), 46u);
}

TEST_F(HelpWindow, VOnASunkVoirButtonShowsTheSamePageAgain) {
  write_pages({page("", kUsage, "Usage."), page("SEUL-1", "UN ECRAN SEUL", "Rien d'autre."),
               page("DEUX-1", "DEUX ECRANS 1", "Un."), page("DEUX-2", "DEUX ECRANS 2", "Deux.")});
  std::string voir_alone, voir_with_two;
  std::vector<std::string> titles;
  // Each at_wait counts from the one before it, so the colour is read before 'v' and the title
  // after it, before 'q'.
  at_wait(1, [&] { voir_alone = screen.attr(2, 68); });
  at_wait(1, [&] { titles.push_back(shown_title()); });
  screen.keys({'v', 'q'});
  f1("SEUL", 1);
  EXPECT_EQ(voir_alone, "B+/B") << "sunk: no other page of the screen";
  EXPECT_EQ(titles, std::vector<std::string>{"UN ECRAN SEUL"});
  EXPECT_FALSE(shows(" Voir... "));

  bool listed = false;
  // With two pages the same 'v' opens the list, so an Escape is needed to close it before 'q' can
  // reach the window.
  at_wait(1, [&] { voir_with_two = screen.attr(2, 68); });
  at_wait(1, [&] { listed = shows(" Voir... ") && shows("DEUX ECRANS 2"); });
  at_wait(1, [] {});
  screen.keys({'v', keys::kEsc, 'q'});
  f1("DEUX", 1);
  EXPECT_EQ(voir_with_two, "W+/B") << "raised: the screen has another page";
  EXPECT_TRUE(listed);
}

TEST_F(HelpWindow, HomeAndEndGoToTheEndsOfTheTextAndMovesPastThemClick) {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += (i > 1 ? "\r\n" : "") + std::string("Ligne ") + std::to_string(i);
  write_pages({page("", kUsage, "Usage."), page("LONG-1", "UN LONG TEXTE", text)});
  // The five callbacks fall before each of the five keys. What a key did is therefore seen by the
  // next callback: the click of Up is the difference between the first two counts.
  std::string after_end, after_home;
  std::size_t tones_at_home = 0, tones_after_up = 0, tones_at_end = 0, tones_after_down = 0;
  // Home and End put their moves into the keyboard buffer: no wait of their own.
  at_wait(1, [&] { tones_at_home = screen.tones().size(); });   // Up on line 1
  at_wait(1, [&] { tones_after_up = screen.tones().size(); });  // End
  at_wait(1, [&] {                                              // Down on the last line
    // The text area runs from row 8 to row 22, 46 columns wide from column 28, so the last line
    // after End is on row 22.
    after_end = screen.row(22, 28, 46);
    tones_at_end = screen.tones().size();
  });
  at_wait(1, [&] { tones_after_down = screen.tones().size(); });  // Home
  at_wait(1, [&] { after_home = screen.row(8, 28, 46); });
  screen.keys({keys::kUp, keys::kEnd, keys::kDown, keys::kHome, 'q'});
  f1("LONG", 1);
  EXPECT_EQ(tones_after_up, tones_at_home + 1);
  // The number of tones before Up is also the index of the first tone after it.
  EXPECT_EQ(screen.tones()[tones_at_home].frequency, 130);
  EXPECT_EQ(platform::trim_right(after_end), "Ligne 30");
  EXPECT_EQ(tones_after_down, tones_at_end + 1);
  EXPECT_EQ(platform::trim_right(after_home), "Ligne 1");
}

TEST_F(HelpWindow, PgDnAndPgUpPageThroughALongText) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += (i > 1 ? "\r\n" : "") + std::string("Ligne ") + std::to_string(i);
  write_pages({page("", kUsage, "Usage."), page("LONG-1", "UN LONG TEXTE", text)});
  std::vector<std::string> tops;
  for (int i = 0; i < 5; ++i) at_wait(1, [&] { tops.push_back(platform::trim_right(screen.row(8, 28, 46))); });
  screen.keys({keys::kPgDn, keys::kPgDn, keys::kPgUp, keys::kPgUp, 'q'});
  f1("LONG", 1);
  // Fifteen rows a page; the second PgDn stops where the last line shows at the bottom.
  EXPECT_EQ(tops, (std::vector<std::string>{"Ligne 1", "Ligne 16", "Ligne 26", "Ligne 11", "Ligne 1"}));
}

// The bottom line shows the window's own keys, not those of the screen
// under it: reading keys, writing keys while a text is written, reading
// keys again after.
TEST_F(HelpWindow, TheBottomLineShowsTheWindowsOwnKeys) {
  write_pages({page("", kUsage, "Usage."), page("E-1", "UNE PAGE", "Texte.")});
  // Stands for the line of the screen under the help. It must be gone while the window is open and
  // back once f1 returns.
  ui::show_key_legend("Texte F8/F9/[Space] Dé/Sélection(s)"_cp);
  std::vector<std::string> bottom;
  for (int i = 0; i < 3; ++i) at_wait(1, [&] { bottom.push_back(screen.row(24)); });
  screen.keys({'m', keys::kEsc, 'q'});
  f1("E", 1);
  ASSERT_EQ(bottom.size(), 3u);
  // Looks 0 and 2 are the reading ones, before 'm' and after Escape; look 1 is in the editor.
  // Nothing was typed, so Escape asks no question that would take the 'q'.
  for (std::size_t i : {0, 2}) {
    EXPECT_EQ(bottom[i].find("Sélection"), std::string::npos) << bottom[i];
    EXPECT_NE(bottom[i].find("Défiler : ↑↓ PgUp PgDn"), std::string::npos) << bottom[i];
    EXPECT_NE(bottom[i].find("Boutons : lettre colorée"), std::string::npos) << bottom[i];
    EXPECT_NE(bottom[i].find("Usage : F1"), std::string::npos) << bottom[i];
    EXPECT_NE(bottom[i].find("Fin : Échap"), std::string::npos) << bottom[i];
  }
  EXPECT_NE(bottom[1].find("Écrire  votre texte"), std::string::npos) << bottom[1];
  EXPECT_NE(bottom[1].find("Fin : Échap, F5 ou Ctrl+W"), std::string::npos) << bottom[1];
  EXPECT_NE(screen.row(24).find("Sélection"), std::string::npos) << "the screen's own line back after help";
}

// F1 in the window shows the page on using help; the buttons then move
// from it as from any page.
TEST_F(HelpWindow, F1InTheWindowShowsTheUsagePage) {
  // The usage page comes first in title order, so 's' from it gives PAGE A. Had the window kept
  // its place at PAGE B, the third title could not be the page after the usage page.
  write_pages({page("", kUsage, "Usage."), page("A-1", "PAGE A", "Texte A."), page("B-1", "PAGE B", "Texte B.")});
  std::vector<std::string> titles;
  for (int i = 0; i < 3; ++i) at_wait(1, [&] { titles.push_back(shown_title()); });
  screen.keys({keys::kF1, 's', 'q'});
  f1("B", 1);
  EXPECT_EQ(titles, (std::vector<std::string>{"PAGE B", kUsage, "PAGE A"}));
}

// Repeats a string and not a character, because a box-drawing sign takes three bytes in UTF-8.
std::string repeated(std::string_view piece, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += piece;
  return all;
}

TEST_F(HelpWindow, F1ThreeTimesInTheEditorShowsTheMovingKeysThenTheEditingKeysThenCloses) {
  write_pages({page("", kUsage, "Usage."), page("E-1", "UNE PAGE", "Texte.")});
  std::vector<std::string> row0, row5;
  std::string key_colour, text_colour;
  at_wait(1, [] {});  // the page shown: "m"
  // The looks are the editor alone, the first panel, the second panel and the editor again. i is
  // captured by value, since the callbacks run after the loop has ended.
  for (int i = 0; i < 4; ++i)
    at_wait(1, [&, i] {
      row0.push_back(screen.row(0));
      row5.push_back(screen.row(5));
      if (i == 1) {
        // Column 2 of row 5 is the H of "Home", in the colour of a key name; column 6 is the colon
        // after it, in the colour of the text.
        key_colour = screen.attr(5, 2);
        text_colour = screen.attr(5, 6);
      }
    });
  screen.keys({'m', keys::kF1, keys::kF1, keys::kF1, keys::kEsc, 'q'});
  f1("E", 1);
  ASSERT_EQ(row0.size(), 4u);
  EXPECT_EQ(row0[1], "┌" + repeated("─", 25) + " Touches de déplacement " + repeated("─", 29) + "┐");
  EXPECT_EQ(row5[1], "│ Home: Début de ligne     Ctrl+Fin: Fin de page    * [F1]: aide suivante... * │");
  EXPECT_EQ(key_colour, "BG+/W");
  EXPECT_EQ(text_colour, "N/W");
  EXPECT_EQ(row0[2], "┌" + repeated("─", 29) + " Touches d'édition " + repeated("─", 30) + "┐");
  // Compared with the look taken before the first F1, so the panel must put back exactly what it
  // covered.
  EXPECT_EQ(row0[3], row0[0]) << "the third F1 gives the rows back";
  EXPECT_EQ(row5[3], row5[0]);
  EXPECT_NE(row0[3].find(" A I D E "), std::string::npos);
}

TEST_F(HelpWindow, EscapeAfterAChangeAsksEditionAndNonKeepsTheOldText) {
  write_pages({page("", kUsage, "Usage."), page("E-1", "UNE PAGE", "Texte.")});
  set_perso("E-1", "Ancien.");
  struct Case {
    int answer;
    const char* perso;
  };
  // "Non" goes first because it leaves "Ancien." in the table for the second pass, while "Oui"
  // overwrites it.
  for (const Case& c : {Case{'n', "Ancien."}, Case{'o', "XAncien."}}) {
    SCOPED_TRACE(c.perso);
    bool asked = false;
    // The fourth wait follows 'm', 'X' and Escape, so the question is on the screen and the answer
    // is the next key.
    at_wait(4, [&] { asked = shows(" Edition ") && shows("Voulez-vous enregistrer vos modifications du texte ?"); });
    at_wait(1, [] {});
    con::settings().insert = false;  // the form's flip makes it insert
    screen.keys({'m', 'X', keys::kEsc, c.answer, 'q'});
    f1("E", 1);
    EXPECT_TRUE(asked);
    EXPECT_EQ(rows()[1].perso, c.perso);
  }
  // Unchanged, Escape asks nothing.
  bool asked = false;
  // The third wait is the one that takes 'q'. If Escape had asked its question, that would be on
  // the screen at this moment.
  at_wait(3, [&] { asked = shows(" Edition "); });
  screen.keys({'m', keys::kEsc, 'q'});
  f1("E", 1);
  EXPECT_FALSE(asked);
}

// Fifty pages, the n-th in title order filed under "P-n".
class TitleIndex : public HelpTest {
 protected:
  // The number has two digits so that title order is number order; unpadded, "PAGE 10" would sort
  // before "PAGE 2". With the usage page first, page n is the n-th title.
  TitleIndex() {
    std::vector<store::Page> pages = {page("", kUsage, "Usage.")};
    for (int n = 2; n <= 50; ++n) {
      char title[16];
      std::snprintf(title, sizeof title, "PAGE %02d", n);
      pages.push_back(page("P-" + std::to_string(n), title, "Texte."));
    }
    write_pages(pages);
  }
  // The screen rows of the list whose title cell is in the cursor colour.
  std::vector<int> cursor_rows() const {
    // The list shows eleven rows, 9 to 19. All the rows in the cursor colour are returned, so a
    // second one left coloured would fail the test.
    std::vector<int> found;
    for (int r = 9; r <= 19; ++r)
      if (screen.attr(r, 2) == "GR+/W") found.push_back(r);
    return found;
  }
  // The thumb moves over rows 10 to 18, so 0 can only mean that none was found.
  int thumb_row() const {
    for (int r = 10; r <= 18; ++r)
      if (screen.row(r, 35, 1) == "█") return r;
    return 0;
  }
};

TEST_F(TitleIndex, OpensWithTheCursorOnTheRowOfTheCurrentPage) {
  struct Case {
    int page;
    int row;  // of the view, 1-11
    const char* top;
  };
  // Page 10 is within the first eleven, so the list starts at its top. The others are put on the
  // middle row, the 6th, with five pages above: 45 - 5 = 40 and 25 - 5 = 20.
  for (const Case& c : {Case{10, 10, " UTILISATION DE L'AIDE"}, Case{45, 6, "PAGE 40"}, Case{25, 6, "PAGE 20"}}) {
    SCOPED_TRACE(c.page);
    std::vector<int> rows;
    std::string top;
    at_wait(2, [&] {
      rows = cursor_rows();
      top = platform::trim_right(screen.row(9, 1, 30));
    });
    at_wait(1, [] {});
    screen.keys({'x', keys::kEsc, 'q'});
    f1("P", c.page);
    // Row 1 of the view is row 9 of the screen, hence the 8.
    EXPECT_EQ(rows, std::vector<int>{8 + c.row});
    EXPECT_EQ(top, c.top);
  }
}

TEST_F(TitleIndex, PageUpKeepsTheThumbOnTheCursorsPage) {
  // 24 pages; the cursor taken from the 2nd to the 23rd, on the last row,
  // then one page up to the 12th.
  std::vector<store::Page> pages = {page("", kUsage, "Usage.")};
  // Titles run from PAGE 12 to PAGE 34, all with two digits, so the n-th page in title order is
  // PAGE n + 10.
  for (int n = 2; n <= 24; ++n)
    pages.push_back(page("P-" + std::to_string(n), "PAGE " + std::to_string(n + 10), "Texte."));
  write_pages(pages);
  std::string chosen;
  int thumb = 0;
  // 'x' takes the first wait, the 21 Downs the next 21 and PgUp the 23rd, so the 24th sees the
  // list after PgUp and before Enter. The cursor went 2 + 21 = 23, then 23 - 11 = 12.
  at_wait(24, [&] { thumb = thumb_row(); });
  at_wait(1, [&] { chosen = shown_title(); });
  screen.keys({'x'});
  for (int i = 0; i < 21; ++i) screen.key(keys::kDown);
  screen.keys({keys::kPgUp, keys::kEnter, 'q'});
  f1("P", 2);
  EXPECT_EQ(chosen, "PAGE 22") << "the 12th page in title order";
  EXPECT_EQ(thumb, 9 + 4) << "the thumb of the 12th of 24";
}

}  // namespace
}  // namespace quillor::test
