/*
 * Checks how memo text is wrapped, edited, viewed and drawn, comparing both the returned text and
 * the simulated screen. The first tests call the wrapping functions directly; the later ones queue
 * keys and wait callbacks on the console fixture, then call memo_edit, which consumes them until a
 * key ends it. Keys must therefore be queued before the call, with one that ends it among them or
 * pushed by the hook. Insert mode lives in the shared console settings, so the editing tests set
 * it first. The hook tests record the calls made during the loop and steer it through return
 * values or pushed keys.
 */
#include "platform/widgets/memo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/colour.h"
#include "platform/console/keys.h"
#include "support/console_fixture.h"

using namespace quillor;
using platform::MemoMode;
using platform::MemoOptions;

namespace {

// The lines are the whole expected result, padded with blanks to the width but without the CR LF
// that ended a paragraph.
struct WrapCase {
  const char* name;
  std::string text;
  int width;
  std::vector<std::string> lines;
};

// The blank dropped at a wrap is a single one. With "ab    cd" at width 4, the first line takes
// "ab" and two blanks, the third blank is dropped, and the fourth opens the next line: " cd ".
TEST(MemoLines, WordWrapAtAWidth) {
  const std::vector<WrapCase> cases = {
      {"empty text", "", 5, {}},
      {"short line padded", "abc", 5, {"abc  "}},
      {"cut at the last blank, which is dropped", "aaa bbb", 4, {"aaa ", "bbb "}},
      {"a blank just past the line", "abcd efgh", 4, {"abcd", "efgh"}},
      {"a word longer than the line", "abcdefghij", 4, {"abcd", "efgh", "ij  "}},
      {"a long word after a short one", "ab abcdefghij", 4, {"ab  ", "abcd", "efgh", "ij  "}},
      {"trailing blanks make no line", "abcd   ", 4, {"abcd"}},
      {"nor after a cut word", "abcdefgh  ", 4, {"abcd", "efgh"}},
      {"a blank paragraph is one line", "   ", 2, {"  "}},
      {"blanks between words", "ab    cd", 4, {"ab  ", " cd "}},
      {"CR LF ends a paragraph", "a\r\nb", 3, {"a  ", "b  "}},
      {"a closing CR LF leaves an empty line", "a\r\n", 3, {"a  ", "   "}},
      {"empty paragraphs", "a\r\n\r\nb", 2, {"a ", "  ", "b "}},
      {"a lone LF is a character", "a\nb", 3, {"a\nb"}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::memo_lines(c.text, c.width), c.lines);
    EXPECT_EQ(platform::memo_line_count(c.text, c.width), static_cast<int>(c.lines.size()));
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(platform::memo_line(c.text, c.width, static_cast<int>(i) + 1), c.lines[i]);
    EXPECT_EQ(platform::memo_line(c.text, c.width, static_cast<int>(c.lines.size()) + 1),
              std::string(static_cast<std::size_t>(c.width), ' '));
  }
}

TEST(MemoLines, TheNotePrintFormGetsItsEmptyLine) {
  // Number in 2, title centred in 27, date in 8, then 38 blanks and the text.
  std::string heading = "12" + std::string(11, ' ') + "IDEE" + std::string(12, ' ') + "05/03/95";
  ASSERT_EQ(heading.size(), 37U);
  // The heading fills all 37 columns. Of the 38 blanks after it, the first is dropped at the wrap
  // and the other 37 make up the empty second line, so the text starts on the third. With one
  // blank fewer the layout would no longer rest on a full blank line.
  std::vector<std::string> lines = platform::memo_lines(heading + std::string(38, ' ') + "Acheter du pain", 37);
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0], heading);
  EXPECT_EQ(lines[1], std::string(37, ' '));
  EXPECT_EQ(lines[2], "Acheter du pain" + std::string(22, ' '));
}

class Memo : public test::ConsoleTest {
 protected:
  MemoOptions window(bool edit) {
    MemoOptions o;
    // The corners are top, left, bottom, right, both ends included: 12 - 8 + 1 rows and 39 - 28 +
    // 1 columns. The line length of 11 is one less than the width, so wrapped text leaves the last
    // column free.
    o.window = {8, 28, 12, 39};  // five rows of twelve columns
    o.line_length = 11;
    o.edit = edit;
    o.proc = "NEW";
    o.line = 7;
    return o;
  }
  // Rows count from 1 inside the window: shown(1) reads screen row 8, all twelve columns.
  std::string shown(int row) { return screen.row(8 + row - 1, 28, 12); }
};

// The keys are typed from the start of the text; the test itself adds the key that saves.
struct EditCase {
  const char* name;
  std::string text;
  std::vector<int> keys;
  std::string result;
};

TEST_F(Memo, EditingKeys) {
  con::settings().insert = true;
  using namespace keys;
  // Expected texts show which breaks are real: wrapping puts no CR LF in the result. "aaaa bbbb
  // cccc dddd" wraps at 11 after "aaaa bbbb", so End stands on the blank at offset 9 and '!' goes
  // before it, while Down reaches offset 10, the first 'c'. Tab from column 3 adds two blanks.
  const std::vector<EditCase> cases = {
      {"typing inserts", "bc", {'a'}, "abc"},
      {"Enter splits a paragraph", "abcd", {kRight, kRight, kEnter}, "ab\r\ncd"},
      {"Backspace at a line start joins", "ab\r\ncd", {kDown, kBackspace}, "abcd"},
      {"Del at a paragraph end joins", "ab\r\ncd", {kEnd, kDel}, "abcd"},
      {"Ctrl+T deletes the word on the right", "un deux trois", {kCtrlRight, ctrl('t')}, "un trois"},
      {"Ctrl+Y deletes the line", "un\r\ndeux\r\ntrois", {kDown, ctrl('y')}, "un\r\n\r\ntrois"},
      {"Ctrl+Y on an empty line removes it", "un\r\n\r\ntrois", {kDown, ctrl('y')}, "un\r\ntrois"},
      {"Ctrl+N inserts an empty line above", "un\r\ndeux", {kDown, ctrl('n'), 'x'}, "un\r\nx\r\ndeux"},
      {"Tab goes to the next multiple of four", "ab", {kEnd, kTab, 'c'}, "ab  c"},
      {"Ctrl+PgDn then typing appends", "un\r\ndeux", {kCtrlPgDn, '!'}, "un\r\ndeux!"},
      {"Up and Down keep the column", "abcdef\r\nx\r\nabcdef", {kEnd, kDown, kDown, 'Z'}, "abcdef\r\nx\r\nabcdefZ"},
      {"End on a wrapped line stops at the dropped blank", "aaaa bbbb cccc dddd", {kEnd, '!'}, "aaaa bbbb! cccc dddd"},
      {"Down goes to the next wrapped line", "aaaa bbbb cccc dddd", {kDown, '!'}, "aaaa bbbb !cccc dddd"},
      {"Ctrl+Left to the word start", "un deux", {kEnd, kCtrlLeft, '_'}, "un _deux"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k : c.keys) screen.key(k);
    screen.key(kCtrlEnd);  // Ctrl+W
    platform::MemoResult r = platform::memo_edit(c.text, window(true));
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(r.text, c.result);
    EXPECT_EQ(r.last_key, kCtrlEnd);
  }
  // Overwrite: typing replaces, Enter only moves to the next line.
  con::settings().insert = false;
  screen.keys({'X', kEnter, 'Y', kCtrlEnd});
  EXPECT_EQ(platform::memo_edit("abc\r\ndef", window(true)).text, "Xbc\r\nYef");
  // On the last line there is no next line to go to: Enter adds one.
  screen.keys({kEnter, 'Y', kCtrlEnd});
  EXPECT_EQ(platform::memo_edit("abc", window(true)).text, "abc\r\nY");
  // An empty text still has a line to edit, and it is the last one, so both Enters add a break
  // even in overwrite mode.
  screen.keys({kEnter, kEnter, 'Z', kCtrlEnd});
  EXPECT_EQ(platform::memo_edit("", window(true)).text, "\r\n\r\nZ");
}

TEST_F(Memo, TextWrapsInTheWindowWhileTyping) {
  con::settings().insert = true;
  colour::set("B/W");
  screen.type("Un texte qui passe la ligne");
  screen.keys({keys::kEsc});
  platform::MemoResult r = platform::memo_edit("", window(true));
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.text, "");  // Escape gives back the text it was given
  EXPECT_EQ(shown(1), "Un texte    ");
  EXPECT_EQ(shown(2), "qui passe   ");  // "qui passe la" would take twelve columns of eleven
  EXPECT_EQ(shown(3), "la ligne    ");
  EXPECT_EQ(screen.attr_run(8, 28, 39), "B/W");
  // Column 40 is the first one right of the window.
  EXPECT_EQ(screen.row(8, 40, 1), " ");
}

TEST_F(Memo, TheCallbackSeesTheModesInOrderAndItsAnswersDecide) {
  con::settings().insert = true;
  std::vector<std::string> calls;
  int on_f5 = 0;
  MemoOptions o = window(true);
  o.hook = [&](MemoMode mode, int line, int column) {
    // Each call is logged as mode@line:column, with line and column counted from 1.
    calls.push_back(std::to_string(static_cast<int>(mode)) + "@" + std::to_string(line) + ":" + std::to_string(column));
    if (mode == MemoMode::kKeyUnchanged || mode == MemoMode::kKeyChanged) {
      // The hook is given no key, so it asks the console. on_f5 is captured by reference, which
      // lets the later runs change the answer without a new hook.
      if (con::last_key() == keys::f(5)) return on_f5;
      if (con::last_key() == keys::kEsc)
        return mode == MemoMode::kKeyChanged ? platform::kMemoIgnore : platform::kMemoDefault;
    }
    return platform::kMemoDefault;
  };
  // F2 unchanged, a letter, F2 changed, Escape ignored, then the default Ctrl+W.
  screen.keys({keys::f(2), 'a', keys::f(2), keys::kEsc, keys::kDown, keys::kCtrlEnd});
  platform::MemoResult r = platform::memo_edit("x\r\ny", o);
  // Mode 3 is the start, 1 and 2 a key before and after a change, 0 idle. The letter and Down
  // bring only an idle call, at their new positions 1:2 and 2:2; F2 and the ignored Escape bring a
  // key call and then an idle one.
  std::vector<std::string> expected = {"3@1:1", "1@1:1", "0@1:1", "0@1:2", "2@1:2",
                                       "0@1:2", "2@1:2", "0@1:2", "0@2:2", "2@2:2"};
  EXPECT_EQ(calls, expected);
  EXPECT_TRUE(r.saved);
  EXPECT_EQ(r.text, "ax\r\ny");

  struct AnswerCase {
    int answer;
    bool saved;
    std::string text;
  };
  // Both runs type 'b' before the "x". Saving on F5 returns "bx"; abandoning returns the text as
  // it was given.
  for (const AnswerCase& c :
       std::vector<AnswerCase>{{platform::kMemoSave, true, "bx"}, {platform::kMemoAbandon, false, "x"}}) {
    SCOPED_TRACE(c.answer);
    on_f5 = c.answer;
    screen.keys({'b', keys::f(5)});
    r = platform::memo_edit("x", o);
    EXPECT_EQ(r.saved, c.saved);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.last_key, keys::f(5));
  }
  // An ignored key is dropped; Escape with no change takes the default: abandon.
  on_f5 = platform::kMemoIgnore;
  screen.keys({keys::f(5), keys::kEsc});
  r = platform::memo_edit("x", o);
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.last_key, keys::kEsc);
}

TEST_F(Memo, ViewModeWithTypedAheadKeysFromTheCallback) {
  // As the help viewer: Home and End jump to the ends through the keyboard
  // buffer, a command letter ends the display with Ctrl+W.
  std::string text;
  // CR LF goes between the lines only; a closing one would add an empty thirteenth line.
  for (int i = 1; i <= 12; ++i) text += (i > 1 ? "\r\n" : "") + std::string("ligne ") + std::to_string(i);
  std::vector<int> lines;
  char command = 0;
  MemoOptions o = window(false);
  o.hook = [&](MemoMode mode, int line, int) {
    lines.push_back(line);
    // No key has been read yet in this display, so last_key() must not be acted on here.
    if (mode == MemoMode::kStart) return 0;
    int key = con::last_key();
    if (key == 'x' || key == 'X') {
      command = 'X';
      con::push_key(keys::kCtrlEnd);
    }
    if (key == keys::kEnd) con::push_key(keys::kCtrlPgDn);
    if (key == keys::kHome) con::push_key(keys::kCtrlPgUp);
    return 0;
  };
  screen.at_wait([] {});
  screen.at_wait([] {});
  screen.at_wait([&] { EXPECT_EQ(shown(5), "ligne 12    "); });  // after End
  screen.keys({keys::kDown, keys::kEnd, keys::kHome, 'q', 'x'});
  platform::MemoResult r = platform::memo_edit(text, o);
  EXPECT_EQ(command, 'X');
  // In view mode Ctrl+W ends the display without counting as a save.
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.text, text);
  // Start, Down, End (then Ctrl+PgDn), Home (then Ctrl+PgUp), 'q' (a key and
  // the idle call after it), 'x' and the Ctrl+W it pushed.
  std::vector<int> expected = {1, 2, 2, 12, 12, 1, 1, 1, 1, 1};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(shown(1), "ligne 1     ");
}

TEST_F(Memo, HotKeysRunAndInsFlipsTheMode) {
  con::settings().insert = true;
  std::string seen;
  con::set_hot_key(keys::kF1, [&](const std::string& proc, int line, const std::string& var) {
    seen = proc + "-" + std::to_string(line) + "[" + var + "]";
    // The message runs over all twelve columns of the first row, so the last check fails if any
    // part of that row is not redrawn.
    con::say(8, 28, "help over the text");
  });
  screen.keys({keys::kF1, keys::kIns, 'Z', keys::kCtrlEnd});
  platform::MemoResult r = platform::memo_edit("abc", window(true));
  EXPECT_EQ(seen, "NEW-7[]");
  // Ins turned insert off before the 'Z', which therefore replaces the 'a'.
  EXPECT_EQ(r.text, "Zbc");
  EXPECT_FALSE(con::settings().insert);
  EXPECT_EQ(con::cursor_shape(), con::CursorShape::kBlock);
  EXPECT_EQ(shown(1), "Zbc         ");  // the window is drawn again after the handler
}

TEST_F(Memo, ShowDrawsTheFirstLinesAndReturns) {
  colour::set("B/W");
  con::say(10, 28, "old text here");
  // No keys are queued, since showing does not wait for any. The text wraps to three lines at 11,
  // "texte d'une" filling the second exactly; "carte" has no row left and must not spill onto row
  // 10.
  platform::memo_show("Premier texte d'une carte", {8, 28, 9, 39}, 11);
  EXPECT_EQ(shown(1), "Premier     ");
  EXPECT_EQ(shown(2), "texte d'une ");
  EXPECT_EQ(screen.row(10, 28, 8), "old text");  // nothing below the window
  EXPECT_EQ(screen.attr(9, 35), "B/W");
}

}  // namespace
