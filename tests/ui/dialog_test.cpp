/*
 * Drives the modal dialog box on a headless console and checks its geometry, colours, buttons,
 * answer keys and help hook. show_dialog returns when a key closes the box, so the tests queue
 * their keys before the call. By then the box is gone from the screen, so what it looked like is
 * copied into locals by at_wait callbacks, which run while it waits for a key, and compared after
 * the call. The table-driven tests reset the console before each case so that one case does not
 * colour the next.
 */
#include "ui/dialog.h"

#include <gtest/gtest.h>

#include "platform/base/cp437.h"
#include "platform/console/keys.h"
#include "ui_fixture.h"

using namespace quillor;
using namespace quillor::literals;
using ui::show_dialog;

namespace {

class Dialog : public test::UiTest {};

// The first line gets the wanted length and the others are "x", so the first decides the box
// width. count must be at least 1, since lines[0] is written without a check; a longest of 0 makes
// that line empty.
std::vector<std::string> lines_of(int count, int longest) {
  std::vector<std::string> lines(static_cast<std::size_t>(count), "x");
  lines[0] = std::string(static_cast<std::size_t>(longest), 'a');
  return lines;
}

struct GeometryCase {
  int count, longest;
  int top, bottom, left, right;
};

TEST_F(Dialog, BoxGeometryFollowsTheLineCountAndTheLongestLine) {
  // The expected rows follow top = (19 - count) / 2 and bottom = top + count + 4: eight lines give
  // 11 / 2 = 5, then 5 + 8 + 4 = 17. In the two wider cases right = left + longest + 3, so 22 + 30
  // + 3 = 55.
  const GeometryCase cases[] = {
      {1, 19, 9, 14, 28, 51},  // up to 19 characters: the fixed box
      {1, 20, 9, 14, 27, 50},  // from 20 on: (74 - 20) / 2 = 27
      {8, 30, 5, 17, 22, 55},  // eight lines span rows 5 to 17
      {1, 0, 9, 14, 28, 51},   // an empty line is no width
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("lines " + std::to_string(c.count) + ", longest " + std::to_string(c.longest));
    con::reset();
    std::vector<std::string> frame_rows;
    std::string shadow_right, shadow_below, outside_right, outside_below;
    screen.at_wait([&] {
      frame_rows = {screen.row(c.top, c.left, c.right - c.left + 1),
                    screen.row(c.bottom, c.left, c.right - c.left + 1)};
      // The shadow lies one row down and two columns to the right of the box. The two outside_
      // samples take cells just before it begins, beside the top right corner and under the bottom
      // left one, which must keep the plain screen colour.
      shadow_right = screen.attr_run(c.top + 1, c.right + 1, c.right + 2);
      shadow_below = screen.attr_run(c.bottom + 1, c.left + 2, c.right + 2);
      outside_right = screen.attr(c.top, c.right + 1);
      outside_below = screen.attr(c.bottom + 1, c.left + 1);
    });
    screen.keys({keys::kEnter});
    show_dialog(ui::alert_style(), lines_of(c.count, c.longest), "", ui::kDialogOk);
    const auto width = static_cast<std::size_t>(c.right - c.left - 1);
    std::string top = "╔", bottom = "╚";
    // The frame character takes several bytes in UTF-8, so the row is built by appending strings;
    // the std::string(n, char) form could not hold it. For columns 28 to 51 the width is 51 - 28 -
    // 1 = 22.
    for (std::size_t i = 0; i < width; ++i) top += "═", bottom += "═";
    EXPECT_EQ(frame_rows[0], top + "╗");
    EXPECT_EQ(frame_rows[1], bottom + "╝");
    EXPECT_EQ(shadow_right, "N+/N");
    EXPECT_EQ(shadow_below, "N+/N");
    EXPECT_EQ(outside_right, "W/N");
    EXPECT_EQ(outside_below, "W/N");
  }
}

TEST_F(Dialog, LinesAreCentredWithTheOddBlankOnTheRightAndTheTitleOnTheFrame) {
  std::string line1, line2, title, title_colour, line_colour;
  screen.at_wait([&] {
    // Two lines: top (19 - 2) / 2 = 8.
    line1 = screen.row(9, 29, 22);
    line2 = screen.row(10, 29, 22);
    title = screen.row(8, 28, 24);
    // The title of 12 characters leaves 10 of the 22 inner cells, five on each side. Frame cells
    // fill columns 29 to 33, and 34 is the first cell of the title.
    title_colour = screen.attr(8, 34);
    line_colour = screen.attr(9, 39);
  });
  screen.keys({keys::kEnter});
  show_dialog(ui::alert_style(), {"abc"_cp, "Problème"_cp}, " Problème ! "_cp, ui::kDialogOk);
  // "abc" leaves 19 blanks in 22 cells, 9 before and 10 after; "Problème" leaves 14, which split
  // evenly into 7 and 7.
  EXPECT_EQ(line1, "         abc          ");
  EXPECT_EQ(line2, "       Problème       ");
  EXPECT_EQ(title, "╔═════ Problème ! ═════╗");
  EXPECT_EQ(title_colour, "BG+*/R");
  EXPECT_EQ(line_colour, "W+/R");
}

TEST_F(Dialog, OkButtonAndItsShadow) {
  // One line: top 9, buttons on row 12, x = 28 - 2 + 23 / 2 = 37.
  std::string face, face_colour, below, shadow_colour;
  screen.at_wait([&] {
    // The read starts one cell left of the button: blank on 36, the six-cell face on 37 to 42, the
    // half-block shadow on 43 and a blank on 44.
    face = screen.row(12, 36, 9);
    face_colour = screen.attr_run(12, 37, 42);
    below = screen.row(13, 37, 8);
    shadow_colour = screen.attr(12, 43);
  });
  screen.keys({keys::kEnter});
  show_dialog(ui::notice_style(), {"x"}, "", ui::kDialogOk);
  EXPECT_EQ(face, "   Ok  ▄ ");
  EXPECT_EQ(face_colour, "W+/B");
  EXPECT_EQ(below, " ▀▀▀▀▀▀ ");
  EXPECT_EQ(shadow_colour, "N/W");  // "N" on the box background of "GR+/W"
}

struct ChoiceRowCase {
  int longest;
  int yes, no;  // columns of the two buttons
};

TEST_F(Dialog, ChoiceButtonsAndTheSelectionShadow) {
  const ChoiceRowCase cases[] = {
      {10, 31, 42},  // box 28-51: right - left <= 25
      {30, 28, 43},  // box 22-55: h = 16
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("longest " + std::to_string(c.longest));
    con::reset();
    std::string row_first, below_first, row_tab, below_tab, hot_o, hot_n;
    // The two callbacks are used one per key wait, in the order given: this one sees the
    // preselected Oui, the next one runs after Tab has moved the selection to Non and before Enter
    // closes the box.
    screen.at_wait([&] {
      row_first = screen.row(12, c.yes, c.no - c.yes + 8);
      below_first = screen.row(13, c.yes, c.no - c.yes + 8);
      hot_o = screen.attr(12, c.yes + 2);
      hot_n = screen.attr(12, c.no + 2);
    });
    screen.at_wait([&] {
      row_tab = screen.row(12, c.yes, c.no - c.yes + 8);
      below_tab = screen.row(13, c.yes, c.no - c.yes + 8);
    });
    screen.keys({keys::kTab, keys::kEnter});
    show_dialog(ui::warning_style(), {std::string(static_cast<std::size_t>(c.longest), 'a')}, "", ui::kDialogYes);
    // A button with its shadow column takes 8 cells, so the space between the two is 42 - 31 - 8 =
    // 3 in the narrow box and 43 - 28 - 8 = 7 in the wide one. The button that is not selected has
    // blanks where its shadow would be.
    const std::string gap(static_cast<std::size_t>(c.no - c.yes - 8), ' ');
    EXPECT_EQ(row_first, "  Oui  ▄" + gap + "  Non   ");
    EXPECT_EQ(below_first, " ▀▀▀▀▀▀▀" + gap + "        ");
    EXPECT_EQ(row_tab, "  Oui   " + gap + "  Non  ▄");
    EXPECT_EQ(below_tab, "        " + gap + " ▀▀▀▀▀▀▀");
    EXPECT_EQ(hot_o, "R+/B");
    EXPECT_EQ(hot_n, "R+/B");
  }
}

// answer is empty when the box gives no yes or no, as in the Ok mode. paused is how far the
// console's clock must move: 0.2 when a letter first has to shift the selection, 0 when it is
// already there.
struct KeysCase {
  const char* name;
  int mode;
  std::vector<int> keys;
  std::optional<bool> answer;
  double paused;
};

TEST_F(Dialog, AnswerKeys) {
  using namespace keys;
  // Left and Right both flip the choice instead of moving towards a side: two Lefts from Non come
  // back to Non, and the answer is false. 'Y' counts as an unknown letter because the hot letters
  // are those of Oui and Non.
  const KeysCase cases[] = {
      {"o on Non moves, pauses, says yes", ui::kDialogNo, {'o'}, true, 0.2},
      {"O on Oui says yes at once", ui::kDialogYes, {'O'}, true, 0},
      {"n on Oui moves, pauses, says no", ui::kDialogYes, {'n'}, false, 0.2},
      {"Escape is ignored", ui::kDialogNo, {kEsc, kEsc, 'o'}, true, 0.2},
      {"Enter takes the preselection (Non)", ui::kDialogNo, {kEnter}, false, 0},
      {"Enter takes the preselection (Oui)", ui::kDialogYes, {kEnter}, true, 0},
      {"Tab flips", ui::kDialogYes, {kTab, kEnter}, false, 0},
      {"Tab twice flips back", ui::kDialogYes, {kTab, kTab, kEnter}, true, 0},
      {"Right and Left flip too", ui::kDialogNo, {kRight, kEnter}, true, 0},
      {"Left twice", ui::kDialogNo, {kLeft, kLeft, kEnter}, false, 0},
      {"other letters are ignored", ui::kDialogYes, {'x', 'Y', kDown, kEnter}, true, 0},
      {"mode 1 closes on Enter only, with nothing",
       ui::kDialogOk,
       {kEsc, 'O', 'N', 'o', kTab, kEnter},
       std::nullopt,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    con::reset();
    const double before = screen.elapsed();
    for (int k : c.keys) screen.key(k);
    auto answer = show_dialog(ui::notice_style(), {"Question ?"}, " Test ", c.mode);
    EXPECT_EQ(answer, c.answer);
    EXPECT_DOUBLE_EQ(screen.elapsed() - before, c.paused);
    EXPECT_EQ(screen.pending(), 0u);  // nothing closed the box early
  }
}

TEST_F(Dialog, LeavesScreenColourAndCursorAsItFoundThem) {
  colour::set("GR+/B,W/R");
  // Three lines put the box on rows 8 to 15 and columns 28 to 51, so this text lies under it and
  // has to be restored.
  con::say(10, 30, "underneath");
  con::set_cursor(3, 4);
  con::set_cursor_shape(con::CursorShape::kBlock);
  const auto before = screen.dump();
  // Starts as a shape the check below refuses, so the test also fails if the callback is not run.
  con::CursorShape during = con::CursorShape::kBlock;
  screen.at_wait([&] { during = con::cursor_shape(); });
  screen.keys({'o'});
  show_dialog(ui::alert_style(), {"", "ligne", ""}, " Titre ", ui::kDialogNo);
  EXPECT_EQ(screen.dump(), before);
  EXPECT_EQ(screen.attr(10, 30), "GR+/B");
  // Two colour pairs were set, but get() gives all five, which is why this string is longer than
  // the one passed to set().
  EXPECT_EQ(colour::get(), "GR+/B,W/R,N/N,N/N,N/W");
  EXPECT_EQ(during, con::CursorShape::kNone);
  EXPECT_EQ(con::cursor_shape(), con::CursorShape::kBlock);
  EXPECT_EQ(con::cursor_row(), 3);
  EXPECT_EQ(con::cursor_col(), 4);
}

TEST_F(Dialog, F1RunsTheHelpHandlerWithTheDialogContextAndKeepsWaiting) {
  std::vector<std::string> calls;
  con::set_hot_key(keys::kF1, [&](const std::string& proc, int line, const std::string& var) {
    calls.push_back(proc + ":" + std::to_string(line) + ":" + var);
  });
  screen.keys({keys::kF1, keys::kEnter});
  EXPECT_EQ(show_dialog(ui::notice_style(), {"x"}, "", ui::kDialogYes), true);
  screen.keys({keys::kF1, keys::kEnter});
  show_dialog(ui::ctx::kAbout, ui::notice_style(), {"x"}, "", ui::kDialogOk);
  EXPECT_EQ(calls, (std::vector<std::string>{"DIALOG:1:", "A_PROPOS:1:"})) << "a box with a help page of its own";

  // Without a handler F1 must neither close the box nor count as an answer; Enter still ends it.
  con::remove_hot_key(keys::kF1);
  screen.keys({keys::kF1, keys::kEnter});
  EXPECT_FALSE(show_dialog(ui::notice_style(), {"x"}, "", ui::kDialogOk).has_value());
}

TEST_F(Dialog, OverridesOfFrameColoursAndBeep) {
  std::string corner, frame_colour, line_colour, title_colour;
  screen.at_wait([&] {
    // The title starts on 28 + (23 - 7 + 1) / 2 = 36, so column 37 is its T. "ligne" fills columns
    // 37 to 41 of row 10, and 39 is inside it.
    corner = screen.row(9, 28, 1);
    frame_colour = screen.attr(9, 28);
    title_colour = screen.attr(9, 37);
    line_colour = screen.attr(10, 39);
  });
  screen.keys({keys::kEnter});
  show_dialog(ui::notice_style(), {"ligne"}, " Titre ", ui::kDialogOk, ui::kFrameDouble, ", ,R/W", true);
  EXPECT_EQ(corner, "╔");
  EXPECT_EQ(frame_colour, "GR+/W");  // empty and blank pieces keep the style's colours
  EXPECT_EQ(title_colour, "W+/W");
  EXPECT_EQ(line_colour, "R/W");
  ASSERT_EQ(screen.tones().size(), 1u);
  EXPECT_DOUBLE_EQ(screen.tones()[0].frequency, 80);
  EXPECT_DOUBLE_EQ(screen.tones()[0].ticks, 12);

  // The last argument overrides the style's own choice of beep: false silences an alert, and
  // leaving it out lets the alert sound. tones() accumulates over the calls, hence 1 and then 2.
  screen.keys({keys::kEnter});
  show_dialog(ui::alert_style(), {"x"}, "", ui::kDialogOk, "", "", false);
  EXPECT_EQ(screen.tones().size(), 1u);
  screen.keys({keys::kEnter});
  show_dialog(ui::alert_style(), {"x"}, "", ui::kDialogOk);
  EXPECT_EQ(screen.tones().size(), 2u);
}

TEST_F(Dialog, WithoutStyleTheColoursArgumentGivesTheBox) {
  std::string inside_colour, corner;
  screen.at_wait([&] {
    inside_colour = screen.attr(10, 30);
    corner = screen.row(9, 28, 1);
  });
  screen.keys({keys::kEnter});
  show_dialog(std::nullopt, {"x"}, "", ui::kDialogOk, ui::kFrameSingle, "W+/G");
  EXPECT_EQ(inside_colour, "W+/G");
  EXPECT_EQ(corner, "┌");
}

TEST_F(Dialog, SayErrorShowsTheReaderMessage) {
  std::vector<std::string> rows;
  screen.at_wait([&] {
    // Index 0 is row 7, the top of the frame, so rows[2] and rows[4] are the second and fourth
    // message lines. The vector stays empty if the box never waits, so its size is asserted before
    // it is indexed.
    for (int r = 7; r <= 12; ++r) rows.push_back(screen.row(r, 19, 39));
  });
  screen.keys({keys::kEsc, keys::kEnter});
  ui::show_read_error("Fichier introuvable"_cp);
  // Four lines from row 8, the longest 35 characters: columns 19 to 57.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(screen.tones().size(), 1u);
  // Title at 19 + (38 - 10 + 1) / 2 = 33.
  EXPECT_EQ(rows[0], "╔═════════════ Erreur ! ══════════════╗");
  EXPECT_EQ(rows[2], "║ Erreur de lecture du Norton Guide : ║");
  EXPECT_EQ(rows[4], "║         Fichier introuvable         ║");
}

}  // namespace
