/*
 * Feeds terminal byte sequences to the key decoder and compares the key codes that come out. The
 * tables go through decode_keys, which takes a whole burst at once; the later tests drive a
 * KeyDecoder with feed and next and pass the time in themselves, so delays are tested without
 * sleeping. The decoder holds back bytes that may be the start of a longer sequence until more
 * arrive or the delay runs out. The last test ties the two ways together by cutting one burst at
 * each inner position.
 */
#include "platform/console/keydecode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/keys.h"

using namespace quillor;
using platform::decode_keys;
using platform::KeyDecoder;

namespace {

struct Case {
  const char* what;
  std::string bytes;
  std::vector<int> keys;
};

// Makes the bytes readable in a failure message, one item per byte: 0x1B becomes "ESC" and 0xC3
// becomes "\xC3". The loop variable is unsigned because a signed char from 0x80 up would be
// negative, and its shifted value could not index the digit string.
std::string printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1B) out += "ESC ";
    else if (c < 0x20 || c >= 0x7F)
      out += "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15] + " ";
    else out += std::string(1, static_cast<char>(c)) + " ";
  }
  return out;
}

// decode_keys also settles what is left at the end of the bytes, so a row may end in a lone ESC
// and still expect a key.
void check_table(const std::vector<Case>& table) {
  for (const Case& c : table) EXPECT_EQ(decode_keys(c.bytes), c.keys) << c.what << ": " << printable(c.bytes);
}

using namespace std::string_literals;

TEST(KeyDecode, CursorAndEditingKeysOfXtermTmuxAndTheLinuxConsole) {
  // The number after the semicolon is 1 plus the modifier bits, Shift 1, Alt 2 and Ctrl 4: 5 is
  // Ctrl, 6 is Ctrl with Shift, 2 is Shift and 3 is Alt. Just the Ctrl bit changes a key here, and
  // a key without a Ctrl form, such as Up, falls back to the plain one.
  check_table({
      {"xterm arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {keys::kUp, keys::kDown, keys::kRight, keys::kLeft}},
      {"application-mode arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {keys::kUp, keys::kDown, keys::kRight, keys::kLeft}},
      {"xterm Home End", "\x1b[H\x1b[F\x1bOH\x1bOF", {keys::kHome, keys::kEnd, keys::kHome, keys::kEnd}},
      {"tmux, screen, Linux Home End", "\x1b[1~\x1b[4~", {keys::kHome, keys::kEnd}},
      {"rxvt Home End", "\x1b[7~\x1b[8~", {keys::kHome, keys::kEnd}},
      {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {keys::kIns, keys::kDel, keys::kPgUp, keys::kPgDn}},
      {"Shift-Tab", "\x1b[Z", {keys::kShiftTab}},
      {"Ctrl arrows", "\x1b[1;5D\x1b[1;5C", {keys::kCtrlLeft, keys::kCtrlRight}},
      {"Ctrl Home End", "\x1b[1;5H\x1b[1;5F", {keys::kCtrlHome, keys::kCtrlEnd}},
      {"Ctrl PgUp PgDn", "\x1b[5;5~\x1b[6;5~", {keys::kCtrlPgUp, keys::kCtrlPgDn}},
      {"Ctrl+Shift counts as Ctrl", "\x1b[1;6D\x1b[6;6~", {keys::kCtrlLeft, keys::kCtrlPgDn}},
      {"Shift and Alt arrows stay arrows", "\x1b[1;2D\x1b[1;3C", {keys::kLeft, keys::kRight}},
      {"Ctrl Up has no code of its own", "\x1b[1;5A", {keys::kUp}},
      {"rxvt Ctrl arrows and PgUp", "\x1bOd\x1bOc\x1b[5^", {keys::kCtrlLeft, keys::kCtrlRight, keys::kCtrlPgUp}},
      {"SS3 with a modifier digit", "\x1bO5D", {keys::kCtrlLeft}},
      {"keypad Enter and digits", "\x1bOM\x1bOp\x1bOy\x1bOk", {keys::kEnter, '0', '9', '+'}},
  });
}

TEST(KeyDecode, FunctionKeysInEveryForm) {
  std::vector<int> f1_f10;
  for (int n = 1; n <= 10; ++n) f1_f10.push_back(keys::f(n));
  // Kept as written: the formatter puts each piece of a cut literal on a line.
  // clang-format off
  check_table({
      {"xterm F1-F4 (SS3)", "\x1bOP\x1bOQ\x1bOR\x1bOS", {keys::kF1, keys::f(2), keys::f(3), keys::f(4)}},
      {"screen F1-F10", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", f1_f10},
      {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {keys::kF1, keys::f(2), keys::f(3), keys::f(4), keys::f(5)}},
      {"modified F1 and F5", "\x1b[1;2P\x1b[15;5~", {keys::kF1, keys::f(5)}},
      {"Alt-1 ... Alt-0", "\x1b" "1\x1b" "2\x1b" "3\x1b" "4\x1b" "5\x1b" "6\x1b" "7\x1b" "8\x1b" "9\x1b" "0", f1_f10},
      {"F11 F12 make no key", "\x1b[23~\x1b[24~x", {'x'}},
  });
  // clang-format on
}

TEST(KeyDecode, ControlAndAltLetters) {
  // Kept as written: the formatter puts each piece of a cut literal on a line.
  // clang-format off
  check_table({
      {"Enter as CR and as LF", "\r\n", {keys::kEnter, keys::kEnter}},
      {"Backspace as DEL and BS", "\x7f\x08", {keys::kBackspace, keys::kBackspace}},
      {"Tab", "\t", {keys::kTab}},
      {"Ctrl-A Ctrl-Q Ctrl-Z", "\x01\x11\x1a", {1, 17, 26}},
      {"Ctrl-C reads as PgDn, as on the PC", "\x03", {keys::kPgDn}},
      {"NUL and Ctrl+\\ ] ^ _ make no key", "\x00\x1c\x1d\x1e\x1fz"s, {'z'}},
      {"Alt-O Alt-P Alt-C", "\x1bo\x1bp\x1b" "c", {280, 281, keys::alt('c')}},
      {"Alt with Shift is the same Alt key", "\x1bP\x1bQ", {281, keys::alt('q')}},
      {"Alt-O alone (ESC O) after the delay", "\x1bO", {280}},
      {"Alt-O followed by a non-sequence byte", "\x1bO ", {280, ' '}},
      {"printable ASCII", "aZ ~", {'a', 'Z', ' ', '~'}},
  });
  // clang-format on
}

TEST(KeyDecode, EscapeAloneAndOddSequences) {
  // What is given back depends on how far a sequence got: ESC [ alone becomes two keys, while one
  // cut off after its digits is dropped. In the over-long row 30 of the 40 digits vanish with the
  // ESC [, 32 bytes in all, and the rest reads as typed text.
  check_table({
      {"lone ESC", "\x1b", {keys::kEsc}},
      {"ESC ESC is two Escapes", "\x1b\x1b", {keys::kEsc, keys::kEsc}},
      {"ESC then an arrow (Alt+arrow)", "\x1b\x1b[A", {keys::kEsc, keys::kUp}},
      {"ESC [ alone: Esc then the bracket", "\x1b[", {keys::kEsc, '['}},
      {"ESC then a space", "\x1b ", {keys::kEsc, ' '}},
      {"unfinished CSI is dropped", "\x1b[1;5", {}},
      {"unknown CSI is skipped", "\x1b[99~a", {'a'}},
      {"private replies are skipped", "\x1b[?1;2c\x1b[<0;1;1Mb", {'b'}},
      {"a control byte breaks a sequence off", "\x1b[1\r", {keys::kEnter}},
      {"bracketed paste markers vanish", "\x1b[200~hi\x1b[201~", {'h', 'i'}},
      {"over-long sequence",
       "\x1b[" + std::string(40, '1') + "~z",
       {'1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '~', 'z'}},
  });
}

TEST(KeyDecode, Utf8LettersArriveAsCodePage437) {
  // Kept as written: the formatter puts each piece of a cut literal on a line.
  // clang-format off
  check_table({
      {"é à ç", "\xc3\xa9\xc3\xa0\xc3\xa7", {0x82, 0x85, 0x87}},
      {"ü ù û É", "\xc3\xbc\xc3\xb9\xc3\xbb\xc3\x89", {0x81, 0x97, 0x96, 0x90}},
      {"£ ░ (three bytes)", "\xc2\xa3\xe2\x96\x91", {0x9C, 0xB0}},
      {"a character without a byte", "\xe2\x82\xac" "a", {'a'}},  // euro sign
      {"a glyph of a control byte is not a control key", "\xe2\x86\x90\xe2\x98\xba" "b", {'b'}},  // ← ☺
      {"stray continuation bytes", "\x80\xbf" "c", {'c'}},
      {"overlong form", "\xc0\xa9" "d", {'d'}},
      {"cut short by ASCII", "\xc3" "e", {'e'}},
      {"cut short at the end", "\xe2\x96", {}},
      {"Alt+é is Esc then é", "\x1b\xc3\xa9", {keys::kEsc, 0x82}},
  });
  // clang-format on
}

TEST(KeyDecode, LoneEscapeWaitsForTheDelay) {
  KeyDecoder d(0.035);
  d.feed("\x1b", 10.0);
  EXPECT_EQ(d.next(10.0), 0);
  EXPECT_EQ(d.next(10.02), 0);
  EXPECT_TRUE(d.pending());
  // Of the 35 ms, 20 have passed since the ESC was fed, so 15 are left. The tolerance is for
  // rounding in the subtraction.
  EXPECT_NEAR(d.settle_in(10.02), 0.015, 1e-9);
  EXPECT_EQ(d.next(10.04), keys::kEsc);
  EXPECT_FALSE(d.pending());
  // A negative result means nothing is waiting, so there is no time to wait for.
  EXPECT_LT(d.settle_in(10.04), 0);
}

TEST(KeyDecode, SequenceSplitAcrossReadsWithinTheDelay) {
  KeyDecoder d(0.035);
  d.feed("\x1b", 0);
  EXPECT_EQ(d.next(0.01), 0);
  d.feed("[", 0.02);
  EXPECT_EQ(d.next(0.03), 0);
  d.feed("5;5", 0.04);
  EXPECT_EQ(d.next(0.05), 0);
  d.feed("~", 0.06);
  // The sequence took 60 ms, longer than the delay, but no gap between two feeds was over 20 ms.
  EXPECT_EQ(d.next(0.06), keys::kCtrlPgUp);
  // The delay counts from the last byte: ESC O typed as Alt-O...
  d.feed("\x1bO", 1.0);
  EXPECT_EQ(d.next(1.03), 0);
  EXPECT_EQ(d.next(1.04), keys::alt('o'));
  // ...and a UTF-8 letter split in two still arrives whole.
  d.feed("\xc3", 2.0);
  EXPECT_EQ(d.next(2.0), 0);
  d.feed("\xa8", 2.01);
  EXPECT_EQ(d.next(2.01), 0x8A);
}

TEST(KeyDecode, KeysQueuedBehindOneReadComeOneByOne) {
  KeyDecoder d;
  d.feed("a\x1b[Bb\x1b", 5.0);
  EXPECT_EQ(d.next(5.0), 'a');
  EXPECT_EQ(d.next(5.0), keys::kDown);
  EXPECT_EQ(d.next(5.0), 'b');
  // The ESC at the end may still begin a sequence, so it is held back while the keys before it are
  // handed out.
  EXPECT_EQ(d.next(5.0), 0);
  EXPECT_EQ(d.next(6.0), keys::kEsc);
  d.feed("\x1b[", 7.0);
  d.reset();
  EXPECT_FALSE(d.pending());
  // Without the reset the ESC [ would have settled by now, two seconds after it was fed, and come
  // out as keys.
  EXPECT_EQ(d.next(9.0), 0);
}

// Reads split at any byte give the keys of the whole burst.
TEST(KeyDecode, SplittingABurstChangesNothing) {
  // Kept as written: the formatter puts each piece of a cut literal on a line.
  // clang-format off
  const std::string burst = "x\x1b[1;5D\xc3\xa9\x1bOP\x1b[[C\x1bo\x1b[6~\r\x1b" "5\x7f";
  // clang-format on
  const std::vector<int> whole = decode_keys(burst);
  // One key per item: x, Ctrl-Left, é, F1, F3, Alt-O, PgDn, Enter, F5 from Alt-5, and Backspace.
  // The count keeps the loop below from comparing against a wrongly decoded burst.
  ASSERT_EQ(whole.size(), 10u);
  for (std::size_t cut = 1; cut < burst.size(); ++cut) {
    // A new decoder for each cut, so nothing held back from one round reaches the next.
    KeyDecoder d;
    std::vector<int> got;
    // The two halves come 2 ms apart, and next is asked in between, so a sequence cut in the
    // middle must stay held and not settle early.
    d.feed(burst.substr(0, cut), 0);
    while (int k = d.next(0.001)) got.push_back(k);
    d.feed(burst.substr(cut), 0.002);
    while (int k = d.next(0.003)) got.push_back(k);
    // At time 1 the delay is long over, so whatever is still held settles and the loop can end.
    while (d.pending())
      if (int k = d.next(1)) got.push_back(k);
    EXPECT_EQ(got, whole) << "cut at " << cut;
  }
}

}  // namespace
