/*
 * Checks how colour strings become attribute bytes and back, first for a single piece, then for a
 * comma-separated list filling five slots, and last for the current setting of the console. Piece
 * and list parsing take their fallback as an argument and need no console. The setting tests run
 * on the console fixture, because colour::set changes shared state.
 */
#include "platform/console/colour.h"

#include <gtest/gtest.h>

#include <string>

#include "support/console_fixture.h"

using namespace quillor;

namespace {

struct PieceCase {
  const char* piece;
  int attr;
};

TEST(ColourPiece, StringsAndTheirAttributes) {
  const PieceCase table[] = {
      {"W/B", 0x17},
      {"W+/B", 0x1F},
      {"GR+/BG", 0x3E},
      {"BG+*/R", 0xCB},
      {"N/W", 0x70},
      {"RB/GR", 0x65},
      {"G/N", 0x02},
      {"R+/N", 0x0C},
      {"B/W", 0x71},
      {"W*/B", 0x97},
      {"N+/N", 0x08},
      {"GR+*/RB", 0xDE},
      {"w+/b", 0x1F},
      {"bg+/r", 0x4B},
      {" W+ / B ", 0x1F},
      {"W", 0x07},
      {"GR+", 0x0E},
      {"/B", 0x10},
      {"/W", 0x70},
      {"N", 0x00},
      {"I", 0x70},
      {"i", 0x70},
      // Underlined: blue on black, whatever the background asked.
      {"U", 0x01},
      {"u+", 0x09},
      {"U+/W", 0x09},
      {"U*", 0x81},
  };
  // The fallback 0x42 is no row's expected value, so a piece that fails to parse cannot pass.
  for (const PieceCase& c : table) EXPECT_EQ(colour::parse_piece(c.piece, 0x42), c.attr) << "\"" << c.piece << "\"";
}

TEST(ColourPiece, EmptyBlankAndUnknownPiecesGiveTheFallback) {
  // One bad half spoils the whole piece: "W/Q" gives 0x5A and not white on black.
  for (const char* piece : {"", " ", "   ", "X/B", "W/Q", "BLUE", "W//B"})
    EXPECT_EQ(colour::parse_piece(piece, 0x5A), 0x5A) << "\"" << piece << "\"";
}

TEST(ColourPiece, FormatAndParseRoundTripForEveryAttribute) {
  for (int a = 0; a < 256; ++a) {
    const auto attr = static_cast<colour::Attr>(a);
    const std::string text = colour::format(attr);
    // A fallback unlike the attribute: a parse failure cannot pass.
    EXPECT_EQ(colour::parse_piece(text, static_cast<colour::Attr>(~a)), attr) << text;
  }
  // The round trip accepts whatever spelling parses back, so these three fix the exact text, with
  // "+" before "*".
  EXPECT_EQ(colour::format(0xCB), "BG+*/R");
  EXPECT_EQ(colour::format(0x17), "W/B");
  EXPECT_EQ(colour::format(0x08), "N+/N");
}

struct ListCase {
  const char* list;
  colour::Setting expected;
};

TEST(ColourList, PiecesFillTheFiveSlotsAndEmptyOnesKeepTheirValue) {
  const colour::Setting start{0x07, 0x70, 0x01, 0x02, 0x03};
  // Commas count positions: in "W/B,,,,N/R" the second colour lands in the fifth slot. A piece
  // that cannot be read acts like an empty one, and its slot keeps the value from start.
  const ListCase table[] = {
      {"W+/B, GR+/BG", {0x1F, 0x3E, 0x01, 0x02, 0x03}},
      {"W/B,N/W,R/N,B/N,GR/N", {0x17, 0x70, 0x04, 0x01, 0x06}},
      {",N/R", {0x07, 0x40, 0x01, 0x02, 0x03}},
      {"W/B,,,,N/R", {0x17, 0x70, 0x01, 0x02, 0x40}},
      {"W/B,", {0x17, 0x70, 0x01, 0x02, 0x03}},
      {", ,  ,", {0x07, 0x70, 0x01, 0x02, 0x03}},
      {"", {0x07, 0x70, 0x01, 0x02, 0x03}},
      {"N/W,N/W,N/W,N/W,N/W,W/R", {0x70, 0x70, 0x70, 0x70, 0x70}},  // a sixth piece is ignored
      {"I,W+/B", {0x70, 0x1F, 0x01, 0x02, 0x03}},
      {"junk,GR/B", {0x07, 0x16, 0x01, 0x02, 0x03}},
  };
  for (const ListCase& c : table) EXPECT_EQ(colour::parse_list(c.list, start), c.expected) << "\"" << c.list << "\"";
}

class ColourSetting : public test::ConsoleTest {};

TEST_F(ColourSetting, SetReturnsThePreviousStringAndItRestores) {
  const std::string initial = colour::get();
  std::string old = colour::set("W+/B, GR+/BG,,N/N");
  EXPECT_EQ(old, initial);
  EXPECT_EQ(colour::standard(), 0x1F);
  EXPECT_EQ(colour::enhanced(), 0x3E);
  // The third and fifth pieces were not given, so N/N and N/W here come from the fixture's
  // starting colours.
  EXPECT_EQ(colour::get(), "W+/B,GR+/BG,N/N,N/N,N/W");
  std::string mid = colour::set(",BG+*/R");
  EXPECT_EQ(mid, "W+/B,GR+/BG,N/N,N/N,N/W");
  EXPECT_EQ(colour::standard(), 0x1F);  // empty first piece: kept
  EXPECT_EQ(colour::enhanced(), 0xCB);
  // The returned string has all five pieces filled in, which is why setting it again restores the
  // slots changed since.
  colour::set(mid);
  EXPECT_EQ(colour::enhanced(), 0x3E);
  colour::set(old);
  EXPECT_EQ(colour::get(), initial);
}

}  // namespace
