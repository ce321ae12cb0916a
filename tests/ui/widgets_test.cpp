// Push buttons, the shadow, the key legend and the wait box.
#include <gtest/gtest.h>

#include "platform/base/cp437.h"
#include "platform/base/strings.h"
#include "ui/dialog.h"
#include "ui_fixture.h"

using namespace quillor;
using namespace quillor::literals;

namespace {

class Widgets : public test::UiTest {};

struct CaptionCase {
  std::string caption;
  int width;
  std::string stored;
  std::string hot_letter;
  int hot, inner;
};

TEST_F(Widgets, NewButtonParsesAndCutsItsCaption) {
  const CaptionCase cases[] = {
      {"Supp~Rimer", 0, "SuppRimer", "R", 5, 9},
      {"Supp~Rimer", 6, "Supp", "", 0, 4},    // the hot letter lies beyond the cut
      {"Supp~Rimer", 7, "SuppR", "R", 5, 5},  // ... or just inside it
      {"Inde~X", 0, "IndeX", "X", 5, 5},
      {"~Quitter l'application", 0, "Quitter l'application", "Q", 1, 21},
      {"Ok", 10, "Ok", "", 0, 8},  // a wider button keeps a short caption
      {"ab~", 0, "ab", "", 0, 2},  // a marker with nothing after it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption + " width " + std::to_string(c.width));
    ui::ButtonSet set;
    ui::add_button(set, 1, c.caption, false, 3, 4, c.width);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].caption, c.stored);
    EXPECT_EQ(set[0].hot_letter, c.hot_letter);
    EXPECT_EQ(set[0].geometry.hot, c.hot);
    EXPECT_EQ(set[0].geometry.width, c.inner);
    EXPECT_EQ(set[0].geometry.top, 3);
    EXPECT_EQ(set[0].geometry.left, 4);
  }
}

TEST_F(Widgets, NewButtonColoursReplaceTheDefaultsOfTheirRank) {
  ui::ButtonSet set;
  ui::add_button(set, "A", "~A", true, 0, 0, 0, "W+/R , G+/R  ,R+/R,  W+/R  , N/R");
  ui::add_button(set, "B", "~B", 1 == 1, 0, 0, 0, " , GR/B");
  ui::add_button(set, "C", "~C", false, 0, 0);
  const ui::ButtonColours& a = set[0].colours;
  EXPECT_EQ((std::vector<std::string>{a.raised, a.hot, a.pressed, a.lit, a.dark}),
            (std::vector<std::string>{"W+/R", "G+/R", "R+/R", "W+/R", "N/R"}));
  const ui::ButtonColours& b = set[1].colours;
  EXPECT_EQ((std::vector<std::string>{b.raised, b.hot, b.pressed, b.lit, b.dark}),
            (std::vector<std::string>{"W+/B", "GR/B", "B+/B", "W+/B", "N/B"}));
  EXPECT_TRUE(set[0].pressed);
  EXPECT_FALSE(set[2].pressed);
  EXPECT_EQ(set[2].id, ui::ButtonId{"C"});
}

TEST_F(Widgets, RaisedAndPressedButtonsSwapTheirEdgeColours) {
  ui::ButtonSet set;
  ui::add_button(set, 1, "      ~Réessayer      "_cp, false, 4, 50, 0, "W+/R, G+/R, R+/R, W+/R, N/R");
  ASSERT_EQ(set[0].geometry.width, 21);
  ui::draw_buttons(set, {}, std::nullopt, true);
  EXPECT_EQ(screen.row(4, 50, 23), "┌─────────────────────┐");
  EXPECT_EQ(screen.row(5, 50, 23), "│      Réessayer      │");
  EXPECT_EQ(screen.row(6, 50, 23), "└─────────────────────┘");
  struct Look {
    int row, col;
    std::string raised, pressed;
  };
  const Look looks[] = {
      {4, 50, "W+/R", "N/R"},   // top-left corner: frame colour
      {4, 60, "W+/R", "N/R"},   // top edge
      {6, 50, "W+/R", "N/R"},   // bottom-left corner
      {5, 50, "W+/R", "N/R"},   // left edge
      {4, 72, "N/R", "W+/R"},   // top-right corner: edge colour
      {5, 72, "N/R", "W+/R"},   // right edge
      {6, 72, "N/R", "W+/R"},   // bottom-right corner
      {6, 51, "N/R", "W+/R"},   // bottom edge
      {5, 51, "W+/R", "R+/R"},  // caption
      {5, 57, "G+/R", "R+/R"},  // hot letter: only on a raised button
  };
  for (const auto& l : looks) EXPECT_EQ(screen.attr(l.row, l.col), l.raised) << l.row << "," << l.col;
  ui::draw_buttons(set, {1}, true);
  for (const auto& l : looks) EXPECT_EQ(screen.attr(l.row, l.col), l.pressed) << l.row << "," << l.col;
  EXPECT_EQ(screen.row(5, 50, 23), "│      Réessayer      │");
}

TEST_F(Widgets, DispButtonTogglesFindsByExactIdAndKeepsTheColour) {
  ui::ButtonSet set;
  ui::add_button(set, "Q", "~Quitter", false, 2, 0);
  ui::add_button(set, 1, "~Un", false, 2, 20);
  colour::set("GR+/B");
  auto hit = ui::draw_buttons(set, {"Q"});
  EXPECT_EQ(hit, ui::ButtonId{"Q"});
  EXPECT_TRUE(set[0].pressed);
  EXPECT_EQ(screen.attr(3, 1), "B+/B");
  ui::draw_buttons(set, {"Q"});
  EXPECT_FALSE(set[0].pressed);
  EXPECT_EQ(screen.attr(3, 1), "R+/B");  // hot letter again
  EXPECT_EQ(colour::get().substr(0, 6), "GR+/B,");

  // "1" is not 1; an unknown last id gives nothing, the others still act.
  EXPECT_FALSE(ui::draw_buttons(set, {"1"}).has_value());
  EXPECT_FALSE(set[1].pressed);
  EXPECT_FALSE(ui::draw_buttons(set, {1, "Z"}).has_value());
  EXPECT_TRUE(set[1].pressed);
  EXPECT_EQ(ui::draw_buttons(set, {"Z", 1}, true), ui::ButtonId{1});
  EXPECT_TRUE(set[1].pressed);  // a set state does not toggle
  ui::draw_buttons(set, {1}, false);
  EXPECT_FALSE(set[1].pressed);
  EXPECT_FALSE(ui::draw_buttons(set, {}, std::nullopt, true).has_value());
}

TEST_F(Widgets, ShadowKeepsCharactersAndDarkensTwoColumnsAndOneRow) {
  colour::set("W+/B");
  for (int r = 0; r < 12; ++r) con::say(r, 0, std::string(30, static_cast<char>('a' + r)));
  // Window rows 2-6, columns 5-15.
  ui::draw_shadow(3, 7, 7, 17);
  for (int r = 0; r < 12; ++r) {
    for (int c = 0; c < 30; ++c) {
      bool right = r >= 3 && r <= 6 && (c == 16 || c == 17);
      bool below = r == 7 && c >= 7 && c <= 17;
      EXPECT_EQ(screen.attr(r, c), right || below ? "N+/N" : "W+/B") << r << "," << c;
    }
    EXPECT_EQ(screen.row(r, 0, 30), std::string(30, static_cast<char>('a' + r)));
  }
}

struct LegendCase {
  std::string text;
  std::string shown;  // the row, trailing blanks cut
  int first, last;    // the enhanced run(s), from the first to the last column
};

TEST_F(Widgets, LegendRunsAreHighlightedUpToTheNextBlank) {
  const LegendCase cases[] = {
      // 43 characters from column 18; the "~" at 39, "Entrée" at 40-45 and its blank at 46.
      {"Appuyer sur la touche~Entrée pour continuer",
       std::string(18, ' ') + "Appuyer sur la touche Entrée pour continuer", 39, 46},
      // Chained markers light the whole chain, every "~" shows as a blank.
      {"~Touche~quelconque~: Post-It", std::string(26, ' ') + " Touche quelconque : Post-It", 26, 46},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    con::reset();
    ui::show_key_legend(cp437::from_utf8(c.text));
    EXPECT_EQ(platform::trim_right(screen.row(24)), c.shown);
    EXPECT_EQ(screen.attr_run(24, 0, c.first - 1), "W+/BG");
    EXPECT_EQ(screen.attr_run(24, c.first, c.last), "GR+/BG");
    EXPECT_EQ(screen.attr_run(24, c.last + 1, 79), "W+/BG");
  }
}

TEST_F(Widgets, LegendEdgeCases) {
  con::say(24, 0, std::string(80, 'x'), "N/R");
  colour::set("GR+/B");
  ui::show_key_legend("");
  EXPECT_EQ(screen.row(24), std::string(80, ' '));
  EXPECT_EQ(screen.attr_run(24, 0, 79), "W+/BG");
  EXPECT_EQ(colour::get().substr(0, 6), "GR+/B,");

  // A marker with no blank after it lights the blank alone; own colours.
  std::string full(79, 'a');
  full += '~';
  ui::show_key_legend(full, "N/W,R/W");
  EXPECT_EQ(screen.row(24, 78, 2), "a ");
  EXPECT_EQ(screen.attr(24, 79), "R/W");
  EXPECT_EQ(screen.attr(24, 78), "N/W");
}

TEST_F(Widgets, WaitBoxHasAMinimumWidthAndGivesBackWhatItCovered) {
  con::say(11, 30, "sous la boite", "W/R");
  con::set_cursor_shape(con::CursorShape::kUnderline);
  const auto before = screen.dump();
  ui::open_wait_box("abc", "GR+/W, N/W");
  // L raised to 10: columns 33-46, twelve inside.
  EXPECT_EQ(screen.row(10, 33, 14), "┌ Patientez ─┐");
  EXPECT_EQ(screen.row(11, 33, 14), "│ abc        │");
  EXPECT_EQ(screen.row(12, 33, 14), "└────────────┘");
  EXPECT_EQ(screen.attr(10, 33), "GR+/W");
  EXPECT_EQ(screen.attr(11, 35), "N/W");
  EXPECT_EQ(screen.attr_run(11, 47, 48), "N+/N");
  EXPECT_EQ(screen.attr_run(13, 35, 48), "N+/N");
  EXPECT_EQ(con::cursor_shape(), con::CursorShape::kNone);
  EXPECT_TRUE(ui::waitmsg_open());
  ui::close_wait_box();
  EXPECT_EQ(screen.dump(), before);
  EXPECT_EQ(screen.attr(11, 33), "W/R");
  EXPECT_EQ(con::cursor_shape(), con::CursorShape::kUnderline);
  EXPECT_FALSE(ui::waitmsg_open());
  ui::close_wait_box();  // none open: nothing happens
  EXPECT_EQ(screen.dump(), before);
}

TEST_F(Widgets, WaitBoxTailAfterTheMarkerBlinks) {
  ui::open_wait_box("Lecture et analyse des 'NG' en cours~..."_cp, "GR+/W, N/W");
  // 39 characters shown: columns 19-61, the message from column 21.
  EXPECT_EQ(screen.row(11, 19, 43), "│ Lecture et analyse des 'NG' en cours... │");
  EXPECT_EQ(screen.attr_run(11, 21, 56), "N/W");
  EXPECT_EQ(screen.attr_run(11, 57, 59), "N*/W");
  EXPECT_EQ(screen.attr(11, 60), "GR+/W");

  // Without a second colour, the message takes the box colour, the tail blinks in it.
  ui::close_wait_box();
  ui::open_wait_box("Suppression en cours~...", "W+/B");
  EXPECT_EQ(screen.attr(11, 30), "W+/B");
  EXPECT_EQ(screen.attr(11, 31 + 19), "W+*/B");
}

TEST_F(Widgets, OpeningASecondWaitBoxGivesBackTheFirstOnesScreen) {
  con::say(11, 20, std::string(40, '#'), "W/R");
  const auto before = screen.dump();
  ui::open_wait_box("Une longue attente, bien plus longue", "GR+/W");
  ui::open_wait_box("abc", "GR+/W");
  ui::close_wait_box();
  EXPECT_EQ(screen.dump(), before);
}

}  // namespace
