/*
 * Drives the console calls and reads the result back from the fixture's screen: cells, colours,
 * the key queue, hot keys and deferred presenting. Keys come from a script and time from the
 * fixture, so a timed wait can be checked by the seconds it reports.
 */
#include "platform/console/console.h"

#include <gtest/gtest.h>

#include "platform/base/cp437.h"
#include "platform/console/keys.h"
#include "support/console_fixture.h"

using namespace quillor;
using namespace quillor::literals;

namespace {

class Console : public test::ConsoleTest {};

TEST_F(Console, SayClipsAtTheEdgeAndUsesTheStandardColour) {
  colour::set("GR+/B");
  // Columns 76 to 79 leave room for four characters, so "ef" is dropped and does not wrap to row
  // 4.
  con::say(3, 76, "abcdef");
  EXPECT_EQ(screen.row(3, 76), "abcd");
  EXPECT_EQ(screen.attr_run(3, 76, 79), "GR+/B");
  EXPECT_EQ(screen.attr(3, 75), "W/N");
  con::say(4, 0, "x", "W+/R, N/W");
  EXPECT_EQ(screen.attr(4, 0), "W+/R");
  EXPECT_EQ(colour::standard(), colour::parse_piece("GR+/B", 0));
}

TEST_F(Console, BoxDrawsFrameAndFill) {
  colour::set("N/W");
  // The first eight characters go clockwise from the top left corner, and the ninth fills the
  // inside. The corners of the rectangle are inclusive: columns 10 to 15 make six cells.
  con::box({2, 10, 5, 15}, "╔═╗║╝═╚║ "_cp);
  EXPECT_EQ(screen.row(2, 10, 6), "╔════╗");
  EXPECT_EQ(screen.row(3, 10, 6), "║    ║");
  EXPECT_EQ(screen.row(5, 10, 6), "╚════╝");
  EXPECT_EQ(screen.attr_run(4, 10, 15), "N/W");
}

TEST_F(Console, SaveAndRestoreGiveBackCellsAndColours) {
  con::say(10, 10, "hello", "W+/B");
  auto saved = con::save({9, 9, 11, 20});
  colour::set("N/R");
  con::clear({0, 0, 24, 79});
  EXPECT_EQ(screen.row(10, 10, 5), "     ");
  con::restore(saved);
  EXPECT_EQ(screen.row(10, 10, 5), "hello");
  EXPECT_EQ(screen.attr(10, 12), "W+/B");
  EXPECT_EQ(screen.attr(9, 9), "W/N");
  // Row 12 is just below the saved rectangle, so it keeps the colour of the clear.
  EXPECT_EQ(screen.attr(12, 9), "N/R");
}

TEST_F(Console, ShadowChangesAttributesOnly) {
  con::say(5, 5, "abc", "W+/B");
  con::set_attr({5, 5, 5, 7}, 8);
  EXPECT_EQ(screen.row(5, 5, 3), "abc");
  EXPECT_EQ(screen.attr_run(5, 5, 7), "N+/N");
}

TEST_F(Console, TypeaheadComesBeforeTheScriptAndAnEmptyScriptFails) {
  screen.keys({'b'});
  con::push_key('a');
  EXPECT_EQ(con::wait_key(), 'a');
  EXPECT_EQ(con::wait_key(), 'b');
  EXPECT_EQ(con::last_key(), 'b');
  // An empty poll returns 0 and leaves the last key alone, as the next line checks.
  EXPECT_EQ(con::poll_key(), 0);
  EXPECT_EQ(con::last_key(), 'b');
  // With no key left, a timed wait gives up with 0 after its full time. The untimed wait below
  // could not end, so it throws instead of hanging the test.
  EXPECT_EQ(con::wait_key(2.5), 0);
  EXPECT_DOUBLE_EQ(screen.elapsed(), 2.5);
  EXPECT_THROW(con::wait_key(), con::ScriptExhausted);
}

TEST_F(Console, HotKeyHandlersGetTheirContext) {
  std::string seen;
  con::set_hot_key(keys::kF1, [&](const std::string& proc, int line, const std::string& var) {
    seen = proc + ":" + std::to_string(line) + ":" + var;
  });
  EXPECT_TRUE(con::run_hot_key(keys::kF1, "DIALOG", 0, ""));
  EXPECT_EQ(seen, "DIALOG:0:");
  con::remove_hot_key(keys::kF1);
  EXPECT_FALSE(con::run_hot_key(keys::kF1, "DIALOG", 0, ""));
}

TEST_F(Console, HoldDefersPresentingUntilTheLastRelease) {
  con::hold();
  con::hold();
  // A flush inside a hold must not present either; the count is still 0 after one of the two
  // releases.
  con::flush();
  con::release();
  int before = screen.presents();
  EXPECT_EQ(before, 0);
  con::release();
  EXPECT_EQ(screen.presents(), 1);
}

}  // namespace
