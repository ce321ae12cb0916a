// The primitive readers: unscrambling, numbers, plain strings, text lines
// with their codes, and the file position each leaves behind.
#include "guide/decode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guide_fixture.h"

namespace quillor::test {
namespace {

using guide::read_text_lines;

// Builds small files with known bytes, runs the low-level guide readers over them, and compares
// both the decoded values and the file position left behind. Plain bytes go in through
// open_scrambled, so a case states what the reader should see; the first two tests write scrambled
// bytes themselves. The position matters as much as the text, because fields are read one after
// another from one handle and a reader that stops a byte off spoils what follows. Several tests
// therefore end on a marker word, stored as 34 12, and expect 0x1234.
std::string xs(int n, char c = 'x') { return std::string(static_cast<std::size_t>(n), c); }
std::string run(int n) { return GuideBuilder::run(n); }
const std::string kEnd(1, '\0');

class Readers : public GuideTest {};

// Bytes 5B 58 come back as 41 42, which fits an exclusive or with 1A. The two missing bytes must
// be 00, so the zero fill cannot itself go through the unscrambling.
TEST_F(Readers, BufferUnscramblesAndZeroesWhatTheFileDoesNotDeliver) {
  std::string p = write_bytes({0x5B, 0x58}, "ab.bin");
  file::Handle h = file::open(p, file::Mode::kRead);
  ASSERT_NE(h, file::kNoHandle);
  unsigned char buffer[4] = {9, 9, 9, 9};
  guide::read_block(h, buffer, 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), bytes("AB\0\0"));
  file::close(h);
}

// The low byte comes first: 2E 08 unscrambles to 34 12 and reads as 0x1234, while E5 E5 becomes FF
// FF, which is -1 only if the word is taken as signed.
TEST_F(Readers, WordsAndLongsAreLittleEndianAndSigned) {
  std::string p = write_bytes({0x2E, 0x08, 0xE5, 0xE5}, "words.bin");
  file::Handle h = file::open(p, file::Mode::kRead);
  ASSERT_NE(h, file::kNoHandle);
  EXPECT_EQ(guide::read_next_word(h), 0x1234);
  EXPECT_EQ(guide::read_next_word(h), -1);
  EXPECT_EQ(guide::read_next_word(h), 0) << "past the end reads as 0";
  file::close(h);

  file::Handle l = open_scrambled(bytes("\x78\x56\x34\x12\xFF\xFF\xFF\xFF\x00\x00\x00\x80\x10\x00"));
  EXPECT_EQ(guide::read_next_long(l), 0x12345678);
  EXPECT_EQ(guide::read_next_long(l), -1);
  EXPECT_EQ(guide::read_next_long(l), INT32_MIN);
  // Just 10 00 is left for the fourth long; the two absent high bytes count as zero, giving
  // 0x00000010.
  EXPECT_EQ(guide::read_next_long(l), 0x10) << "a long cut short keeps the bytes it has";
}

// The layout is 8 bytes to skip, then for each item a 2-byte gap and a 4-byte position, so three
// items end at 8 + 3 * 6 = 26.
TEST_F(Readers, ItemPositionsSkipTheirGapsAndClearTheMarks) {
  std::string plain = xs(8, '?');
  for (std::int32_t t : {1000, -1, 0x010203}) {
    plain += "??";
    for (int s = 0; s < 32; s += 8) plain.push_back(static_cast<char>((t >> s) & 0xFF));
  }
  plain += bytes("\x34\x12");
  file::Handle h = open_scrambled(plain);
  std::vector<guide::Position> targets(3, 7);
  std::vector<std::string> marks(3, std::string(guide::kMark));
  guide::read_item_positions(h, targets, 3, &marks);
  EXPECT_EQ(targets, (std::vector<guide::Position>{1000, -1, 0x010203}));
  EXPECT_EQ(marks, std::vector<std::string>(3, ""));
  EXPECT_EQ(guide::read_next_word(h), 0x1234);

  // Without marks, into a list shorter than the count: the extra store is skipped.
  file::seek(h, 0, file::Whence::kStart);
  std::vector<guide::Position> two(2, 7);
  guide::read_item_positions(h, two, 3, nullptr);
  EXPECT_EQ(two, (std::vector<guide::Position>{1000, -1}));
  // The count, not the size of the list, decides how far to read: the third position is consumed
  // and dropped, leaving 26 rather than 20.
  EXPECT_EQ(file::tell(h), 26);
}

// Unlike item positions, these have nothing to skip: two longs take exactly 8 bytes before the
// marker.
TEST_F(Readers, SeeAlsoPositionsAreLongsInARow) {
  file::Handle h = open_scrambled(bytes("\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x34\x12"));
  std::vector<guide::Position> targets(2);
  guide::read_link_targets(h, targets, 2);
  EXPECT_EQ(targets, (std::vector<guide::Position>{1, -1}));
  EXPECT_EQ(guide::read_next_word(h), 0x1234);
}

struct NameCase {
  const char* what;
  std::string plain;
  bool ok;
  std::string stored;  // element 2 afterwards
  long position;       // file position afterwards
};

// The reader takes 20 bytes at a time, so it may have read beyond the terminator and must seek
// back to the byte after it: "ab" leaves 3, not 20. Storage stops at 78 characters but the search
// goes on, so 100 characters still leave 101. Text and terminator must fit in 180 bytes, nine
// windows: 179 characters pass, 180 fail and leave the old text.
TEST_F(Readers, PlainNamesAndTheCorrectiveSeek) {
  const std::vector<NameCase> cases = {
      {"ends at the third byte of the window", bytes("ab\0") + xs(30), true, "ab", 3},
      {"ends at the last byte of the window", xs(19, 'n') + kEnd + xs(30), true, xs(19, 'n'), 20},
      {"ends at the first byte of the second window", xs(20, 'n') + kEnd + xs(30), true, xs(20, 'n'), 21},
      {"empty", kEnd + xs(30), true, "", 1},
      {"100 characters keep their first 78", xs(100, 'p') + kEnd + xs(30), true, xs(78, 'p'), 101},
      {"179 characters", xs(179, 'p') + kEnd, true, xs(78, 'p'), 180},
      {"180 characters overrun", xs(180, 'p') + kEnd + xs(30), false, "old", 180},
      {"cut short by the end of the file", bytes("abc"), true, "abc", 3},
  };
  for (const auto& c : cases) {
    file::Handle h = open_scrambled(c.plain);
    guide::MenuRecord pair{5, "old"};
    EXPECT_EQ(guide::read_prompt_name(h, pair), c.ok) << c.what;
    EXPECT_EQ(pair.text, c.stored) << c.what;
    EXPECT_EQ(pair.position, 5) << c.what;
    EXPECT_EQ(file::tell(h), c.position) << c.what;
  }
}

TEST_F(Readers, SeveralNamesShareOneWindow) {
  // The first two names take 5 bytes, so the third, 25 characters long, ends at offset 30, in the
  // second 20-byte window. The marker stands at 31.
  file::Handle h = open_scrambled(bytes("a\0bb\0") + xs(25, 'c') + kEnd + bytes("\x34\x12") + xs(40));
  std::vector<std::string> names(3);
  EXPECT_TRUE(guide::read_link_names(h, names, 3));
  EXPECT_EQ(names, (std::vector<std::string>{"a", "bb", xs(25, 'c')}));
  EXPECT_EQ(guide::read_next_word(h), 0x1234);

  // An overrun ends the call: earlier names are kept, later ones untouched.
  file::Handle o = open_scrambled(bytes("a\0") + xs(200, 'z') + kEnd + bytes("c\0"));
  std::vector<std::string> kept(3, "old");
  EXPECT_FALSE(guide::read_link_names(o, kept, 3));
  EXPECT_EQ(kept, (std::vector<std::string>{"a", "old", "old"}));
  // The 180-byte allowance starts afresh with each name: 2 bytes for the first, then a full 180
  // for the one that overran.
  EXPECT_EQ(file::tell(o), 2 + 180);

  // A list shorter than the count: the names beyond it are read, not stored.
  file::Handle s = open_scrambled(bytes("a\0b\0\x34\x12"));
  std::vector<std::string> one(1);
  EXPECT_TRUE(guide::read_link_names(s, one, 2));
  EXPECT_EQ(one, std::vector<std::string>{"a"});
  EXPECT_EQ(guide::read_next_word(s), 0x1234);
}

struct LineCase {
  const char* what;
  std::string plain;  // the lines with their terminators
  // Nonzero asks for control bytes, those below 0x20 and 0x7F, to be shown as 0xF9; a ^C00 is a
  // blank either way.
  int replace;
  std::vector<std::string> lines;
};

// Every case is followed by a marker word, which must be the next thing read.
TEST_F(Readers, TextCodesDecodeAsTheFormatSays) {
  // ^C needs two hex digits: 4a gives 0x4A, the letter J. Without them its two characters are
  // shown and decoding resumes right after, so "^C/^Break" gives ^C, a slash, nothing for ^B, then
  // "reak". ^A drops the two bytes after it, so "^A1Fx" shows x alone.
  const std::vector<LineCase> cases = {
      {"^C with two digits", bytes("^C41\0"), 0, {"A"}},
      {"^C00 is a blank", bytes("^C00\0"), 0, {" "}},
      {"^C00 is a blank with replacement too", bytes("^C00\0"), 1, {" "}},
      {"^C07 kept", bytes("^C07\0"), 0, {"\x07"}},
      {"^C07 replaced", bytes("^C07\0"), 1, {"\xF9"}},
      {"^C7F replaced", bytes("^C7F\0"), 1, {"\xF9"}},
      {"^CFF", bytes("^CFF\0"), 1, {"\xFF"}},
      {"lower-case ^c", bytes("^c41\0"), 0, {"A"}},
      {"lower-case digits keep their value", bytes("^C4a^Cab\0"), 0, {"J\xAB"}},
      {"^C without two digits shows as written", bytes("^CG1^CZZ^c4z\0"), 0, {"^CG1^CZZ^c4z"}},
      {"^C then a code read as usual", bytes("Note: ^C/^Break\0"), 0, {"Note: ^C/reak"}},
      {"^C before a quote", bytes("Disable \"^C\" display\0"), 0, {"Disable \"^C\" display"}},
      {"^C then a code of ^C", bytes("^C^C41\0"), 0, {"^CA"}},
      {"^^ is a caret", bytes("a^^b\0"), 0, {"a^b"}},
      {"^B and ^N show nothing", bytes("a^Bb^Nc\0"), 0, {"abc"}},
      {"^A skips two bytes", bytes("^A1Fx^a70y\0"), 0, {"xy"}},
      {"control bytes kept", bytes("\x07\x1F\x7F\x80\0"), 0, {"\x07\x1F\x7F\x80"}},
      {"control bytes replaced", bytes("\x07\x1F\x7F\x80\0"), 1, {"\xF9\xF9\xF9\x80"}},
      {"a run of blanks", 'a' + run(5) + 'b' + kEnd, 0, {"a     b"}},
      {"an empty line", kEnd, 0, {""}},
      {"several lines", bytes("un\0\0trois\0"), 0, {"un", "", "trois"}},
      {"controls replaced across windows", xs(50, '\x07') + "a" + kEnd, 1, {xs(50, '\xF9') + "a"}},
      {"controls replaced up to column 78", xs(90, '\x01') + kEnd, 1, {xs(78, '\xF9')}},
  };
  for (const auto& c : cases) {
    file::Handle h = open_scrambled(c.plain + bytes("\x34\x12"));
    std::vector<std::string> lines(c.lines.size(), "old");
    EXPECT_TRUE(read_text_lines(h, static_cast<int>(c.lines.size()), lines, c.replace)) << c.what;
    EXPECT_EQ(lines, c.lines) << c.what;
    EXPECT_EQ(guide::read_next_word(h), 0x1234) << c.what;
  }
}

// Once 78 columns are filled, the rest is just searched for its terminator, and codes or runs
// there are not decoded. A run is all or nothing: 73 + 5 blanks reach 78 and stay, while 75 + 5
// would reach 80 and are dropped, along with the abc behind them, though those three would fit. A
// ^C shown as written can be split, leaving ^ alone on column 78.
TEST_F(Readers, LinesAreCutAt78Columns) {
  const std::vector<LineCase> cases = {
      {"a run that fits", xs(70) + run(5) + kEnd, 0, {xs(70) + xs(5, ' ')}},
      {"a run that ends on column 78", xs(73) + run(5) + "abc" + kEnd, 0, {xs(73) + xs(5, ' ')}},
      {"a run past column 78 is dropped whole", xs(75) + run(5) + "abc" + kEnd, 0, {xs(75)}},
      {"80 characters keep 78", xs(80) + kEnd + "y" + kEnd, 0, {xs(78), "y"}},
      {"a full line does not read codes", xs(78) + "^C41" + kEnd + "z" + kEnd, 0, {xs(78), "z"}},
      {"a full line does not read runs", xs(78) + "\xFF" + kEnd + "z" + kEnd, 0, {xs(78), "z"}},
      {"a full line ends at its terminator", xs(78) + "^" + kEnd + "z" + kEnd, 0, {xs(78), "z"}},
      {"codes do not count", xs(77) + "^bX^b" + kEnd, 0, {xs(77) + "X"}},
      {"^C as written takes two columns", xs(75) + "^Cx" + "yz" + kEnd, 0, {xs(75) + "^Cx"}},
      {"^C as written on the last column", xs(77) + "^Cx" + kEnd, 0, {xs(77) + "^"}},
      {"179 bytes", xs(179) + kEnd + "z" + kEnd, 0, {xs(78), "z"}},
      {"runs far past 180 columns", run(200) + run(200) + "x" + kEnd + "z" + kEnd, 0, {"", "z"}},
  };
  for (const auto& c : cases) {
    file::Handle h = open_scrambled(c.plain + bytes("\x34\x12"));
    std::vector<std::string> lines(c.lines.size());
    EXPECT_TRUE(read_text_lines(h, static_cast<int>(c.lines.size()), lines, 0)) << c.what;
    EXPECT_EQ(lines, c.lines) << c.what;
    EXPECT_EQ(guide::read_next_word(h), 0x1234) << c.what;
  }
}

// A code cut by the terminator ends the line there: real guides hold lines
// such as "  ^bINTRODUCTION^", and the next line must not be joined to it.
TEST_F(Readers, ACodeCutByTheTerminatorEndsTheLine) {
  const std::vector<LineCase> cases = {
      {"caret", bytes("  ^bINTRODUCTION^\0suite\0"), 0, {"  INTRODUCTION", "suite"}},
      {"run", bytes("ab\xFF\0cd\0"), 0, {"ab", "cd"}},
      {"^C without digits shows as written", bytes("ab^C\0cd\0"), 0, {"ab^C", "cd"}},
      {"^C with one digit shows as written", bytes("ab^C4\0cd\0"), 0, {"ab^C4", "cd"}},
      {"^A with one byte", bytes("ab^A1\0cd\0"), 0, {"ab", "cd"}},
  };
  for (const auto& c : cases) {
    file::Handle h = open_scrambled(c.plain + bytes("\x34\x12"));
    // Two lines are asked for because a terminator swallowed as an operand would spoil the second.
    std::vector<std::string> lines(2);
    EXPECT_TRUE(read_text_lines(h, 2, lines, 0)) << c.what;
    EXPECT_EQ(lines, c.lines) << c.what;
    EXPECT_EQ(guide::read_next_word(h), 0x1234) << c.what;
  }
}

// The limit of 180 counts bytes in the file, not columns: ninety ^B codes show nothing yet use it
// up, whereas two runs of 200 blanks pass because they take few bytes.
TEST_F(Readers, ALineWithout180BytesOfTerminatorFails) {
  struct Case {
    const char* what;
    std::string plain;
  };
  const std::vector<Case> cases = {
      {"180 characters", xs(180) + kEnd},
      {"180 bytes of codes",
       [] {
         std::string s;
         for (int i = 0; i < 90; ++i) s += "^B";
         return s + kEnd;
       }()},
  };
  for (const auto& c : cases) {
    file::Handle h = open_scrambled(bytes("premier\0") + c.plain + bytes("dernier\0"));
    std::vector<std::string> lines(3, "old");
    EXPECT_FALSE(read_text_lines(h, 3, lines, 0)) << c.what;
    EXPECT_EQ(lines, (std::vector<std::string>{"premier", "old", "old"})) << c.what;
    EXPECT_EQ(file::tell(h), 8 + 180) << c.what;
  }
}

TEST_F(Readers, LinesLeaveThePositionAfterTheLastTerminator) {
  // The last terminator falls before, on and after the end of a 40-byte window.
  for (int last : {38, 39, 40, 41, 79}) {
    std::string one = xs(last, 'c') + kEnd;
    std::string two = xs(50, 'a') + kEnd + one;  // the same line over two windows
    for (const std::string& p : {one, two}) {
      file::Handle h = open_scrambled(p + xs(100, '?'));
      int count = p == one ? 1 : 2;
      std::vector<std::string> lines(static_cast<std::size_t>(count));
      ASSERT_TRUE(read_text_lines(h, count, lines, 0)) << last;
      EXPECT_EQ(file::tell(h), static_cast<long>(p.size())) << last;
      EXPECT_EQ(lines.back(), xs(std::min(last, 78), 'c')) << last;
    }
  }
}

// The file layer reads in blocks of 16 KB: a line, its codes and their
// operands read the same whichever of their bytes the end of a block falls
// on, and so does a line ending just before it.
TEST_F(Readers, ALineAcrossTheEndOfABlockReadsTheSame) {
  constexpr int kBlock = 16384;
  const std::string line = "ab" + run(5) + bytes("cd^C41^A1Fz^Bq^^") + kEnd;
  const std::string shown = "ab     cdAzq^";
  // Each step moves the block boundary one byte further into the line; the 20 extra steps carry it
  // past the terminator and the marker word.
  for (int before = 1; before <= static_cast<int>(line.size()) + 20; ++before) {
    // Lines of 100 bytes up to `before` bytes ahead of the end of the block.
    std::vector<std::string> expected;
    std::string plain;
    while (static_cast<int>(plain.size()) < kBlock - before) {
      // The last filler line is shortened so that the filler ends exactly where wanted. For before
      // = 1 the target is 16383: 163 lines of 100 bytes, then the 83 bytes left give n = 82. A
      // single byte left gives n = 0, an empty line.
      const int n = std::min(99, kBlock - before - static_cast<int>(plain.size()) - 1);
      plain += xs(n, 'f') + kEnd;
      expected.push_back(xs(std::min(n, 78), 'f'));
    }
    ASSERT_EQ(static_cast<int>(plain.size()), kBlock - before);
    expected.push_back(shown);
    file::Handle h = open_scrambled(plain + line + bytes("\x34\x12"));
    std::vector<std::string> lines(expected.size());
    ASSERT_TRUE(read_text_lines(h, static_cast<int>(lines.size()), lines, 0)) << before;
    EXPECT_EQ(lines.back(), shown) << before;
    EXPECT_EQ(lines, expected) << before;
    EXPECT_EQ(guide::read_next_word(h), 0x1234) << before;
  }
}

TEST_F(Readers, NoLinesReadNothingAndSucceed) {
  file::Handle h = open_scrambled(bytes("abc\0"));
  std::vector<std::string> none;
  EXPECT_TRUE(read_text_lines(h, 0, none, 0));
  EXPECT_EQ(file::tell(h), 0);
}

// Bytes past the end read as zero, so they terminate "cd" and then supply an empty third line;
// running out of file is not a failure here.
TEST_F(Readers, LinesCutByTheEndOfTheFileEndThere) {
  file::Handle h = open_scrambled(bytes("ab\0cd"));
  std::vector<std::string> lines(3, "old");
  EXPECT_TRUE(read_text_lines(h, 3, lines, 0));
  EXPECT_EQ(lines, (std::vector<std::string>{"ab", "cd", ""}));
  EXPECT_EQ(file::tell(h), 5) << "the zeros past the end are not given back";
}

}  // namespace
}  // namespace quillor::test
