#include "platform/console/guards.h"

#include <gtest/gtest.h>

#include "platform/base/error.h"
#include "support/console_fixture.h"

using namespace quillor;

namespace {

class Guards : public test::ConsoleTest {
 protected:
  // The caller's console: what every guard must give back.
  void set_callers_console() {
    colour::set("W/B, N/W");
    con::set_cursor(5, 7);
    con::set_cursor_shape(con::CursorShape::kBlock);
    con::settings().break_key = true;
    callers_colour = colour::get();
  }
  void expect_callers_console() const {
    EXPECT_EQ(colour::get(), callers_colour);
    EXPECT_EQ(colour::format(colour::current()[colour::kEnhanced]), "N/W");
    EXPECT_EQ(con::cursor_row(), 5);
    EXPECT_EQ(con::cursor_col(), 7);
    EXPECT_EQ(con::cursor_shape(), con::CursorShape::kBlock);
    EXPECT_TRUE(con::settings().break_key);
    EXPECT_EQ(con::hold_depth(), 0);
  }

  std::string callers_colour;
};

// Everything one scope changed of the console, the way the screens do.
void change_everything() {
  colour::set("GR+/R");
  con::set_cursor(20, 60);
  con::set_cursor_shape(con::CursorShape::kUnderline);
}

TEST_F(Guards, EachGivesBackWhatItKeptWhenTheScopeEnds) {
  set_callers_console();
  {
    con::KeepColour kept_colour("GR+/R");
    con::KeepCursor kept_cursor(con::CursorShape::kNone);
    con::KeepBreakKey no_break(false);
    con::HoldRedraw hold;
    EXPECT_EQ(colour::format(colour::standard()), "GR+/R");
    EXPECT_EQ(con::cursor_shape(), con::CursorShape::kNone);
    EXPECT_FALSE(con::settings().break_key);
    EXPECT_EQ(con::hold_depth(), 1);
    change_everything();
  }
  expect_callers_console();
}

// A Stop raised deep inside guarded scopes unwinds to the recovery point
// with the colour, the cursor, the break key, the redraw hold and the error
// handler all given back on the way, not left for the next screen to mend.
TEST_F(Guards, AStopUnwindingThroughThemGivesEverythingBackAtOnce) {
  set_callers_console();
  int callers_handler_calls = 0;
  platform::set_error_handler([&](platform::ErrorRecord&) {
    ++callers_handler_calls;
    return platform::Answer::use_default();
  });
  bool reached_the_end = false;
  const platform::Recovered run = platform::recover([&] {
    con::KeepColourAndCursor colour_and_cursor("GR+/W");
    platform::KeepErrorHandler handler([](platform::ErrorRecord&) { return platform::Answer::retry(); });
    con::KeepBreakKey no_break(false);
    con::HoldRedraw hold;
    {
      con::HoldRedraw inner_hold;
      con::KeepColour inner("N/W");
      change_everything();
      platform::raise_break();
    }
    reached_the_end = true;
  });
  EXPECT_TRUE(run.broke);
  EXPECT_FALSE(reached_the_end);
  expect_callers_console();
  platform::ErrorRecord error;
  error.can_default = true;
  const platform::Answer answer = platform::call_error_handler(error);
  EXPECT_EQ(answer.kind, platform::Answer::Kind::kDefault);
  EXPECT_EQ(callers_handler_calls, 1);
}

// The held screen shows once, when the last hold goes.
TEST_F(Guards, NestedHoldsShowTheScreenWhenTheOuterOneEnds) {
  const int shown_before = screen.presents();
  {
    con::HoldRedraw outer;
    {
      con::HoldRedraw inner;
      con::say(3, 0, "held");
    }
    EXPECT_EQ(con::hold_depth(), 1);
    EXPECT_EQ(screen.presents(), shown_before);
  }
  EXPECT_EQ(con::hold_depth(), 0);
  EXPECT_EQ(screen.presents(), shown_before + 1);
}

}  // namespace
