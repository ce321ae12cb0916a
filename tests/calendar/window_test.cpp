// The calendar window: its layout, the month and year keys, the notes at
// the limits, F1 and the screen given back on Escape.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "calendar_support.h"
#include "month_check.h"
#include "platform/base/date.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"

using namespace quillor;

namespace {

constexpr int kTop = 3;
constexpr int kLeft = 10;

// run_calendar returns only once the window is left, so a test queues its keys and its looks first
// and then runs it. The look for wait n sees the screen after n - 1 keys have been handled.
class Window : public test::CalendarTest {
 protected:
  // Runs `look` when the program waits for its n-th key (1-based).
  void at_wait(int n, std::function<void()> look) {
    // The screen takes one look per wait, in the order queued, so the waits in between get empty
    // ones. With two looks queued, at_wait(5) adds two empty looks for waits 3 and 4. The calls of
    // a test must therefore come with rising n.
    while (static_cast<int>(looks_) < n - 1) {
      screen.at_wait([] {});
      ++looks_;
    }
    screen.at_wait(std::move(look));
    ++looks_;
  }
  std::string title() const { return screen.row(kTop + 1, kLeft + 2, 20); }
  // Compares row by row, so a text that runs over two rows of the screen is not found.
  bool screen_holds(const std::string& text) const {
    for (const std::string& line : screen.dump())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  // Looks queued so far, the empty ones included.
  std::size_t looks_ = 0;
};

TEST_F(Window, LayoutOfTheBox) {
  today_is(15, 3, 2024);
  screen.keys({keys::kEsc});
  at_wait(1, [&] {
    // The box covers columns 10 to 33 and rows 3 to 19.
    EXPECT_EQ(screen.row(3, 10, 24), "┌──────────────────────┐");
    EXPECT_EQ(screen.row(5, 10, 24), "├──────────────────────┤");
    EXPECT_EQ(screen.row(19, 10, 24), "└──────────────────────┘");
    // Week rows are at 8, 10, 12 and so on. Row 11 lies between two of them and shows only the
    // frame.
    EXPECT_EQ(screen.row(11, 10, 24), "│                      │");
    EXPECT_EQ(screen.attr_run(3, 10, 33), "W+/BG");
    EXPECT_EQ(screen.attr_run(5, 10, 33), "W+/BG");
    // The title is centred in 20 columns. The 9 characters of "Mars 2024" leave 11 blanks, and the
    // odd one goes to the right.
    EXPECT_EQ(title(), "     Mars 2024      ");
    EXPECT_EQ(screen.row(6, 12, 2), "Di");
    EXPECT_EQ(screen.attr_run(6, 12, 13), "R+/BG");
    EXPECT_EQ(screen.row(6, 15, 17), "Lu Ma Me Je Ve Sa");
    EXPECT_EQ(screen.attr_run(6, 15, 31), "G+/BG");
    // The shadow: two columns to the right and the row beneath.
    EXPECT_EQ(screen.attr_run(4, 34, 35), "N+/N");
    // The shadow is set off by one row and two columns, so the cells beside the top edge at row 3
    // and those under the left edge up to column 11 keep their colour.
    EXPECT_EQ(screen.attr_run(19, 34, 35), "N+/N");
    EXPECT_EQ(screen.attr_run(20, 12, 35), "N+/N");
    EXPECT_EQ(screen.attr(3, 34), "W/N");
    EXPECT_EQ(screen.attr(20, 11), "W/N");
    // Today, 15 March 2024, a Friday in the third week.
    EXPECT_EQ(screen.row(12, 27, 2), "15");
    // Friday is weekday 5, so its digits start at 10 + 2 + 15 = 27, and the third week is at row 8
    // + 4 = 12.
    EXPECT_EQ(screen.attr_run(12, 27, 28), "GR+/BG");
    EXPECT_EQ(con::cursor_shape(), con::CursorShape::kNone);
  });
  calendar::run_calendar();
}

TEST_F(Window, StatusLine) {
  today_is(15, 3, 2024);
  screen.keys({keys::kEsc});
  at_wait(1, [&] {
    const std::string legend = "Mois : ← →     Année : ↑ ↓     FIN : Esc     Aide : F1";
    EXPECT_NE(screen.row(24).find(legend), std::string::npos) << screen.row(24);
    // The column is looked up, so the colour checks hold wherever the legend starts in the row.
    const int at = static_cast<int>(con::row_text(24).find("Mois"));
    EXPECT_EQ(screen.attr_run(24, at - 1, at + 6), "GR+/BG");  // " Mois : "
    EXPECT_EQ(screen.attr(24, at + 7), "W+/BG");               // the arrow
  });
  calendar::run_calendar();
}

// The month wraps round without touching the year: Right from December 2024 shows January 2024,
// and Left from there shows December 2024 again.
TEST_F(Window, LeftAndRightMoveByMonthWithinTheSameYear) {
  today_is(10, 12, 2024);
  screen.keys({keys::kRight, keys::kLeft, keys::kLeft, keys::kEsc});
  at_wait(1, [&] { EXPECT_TRUE(test::month_shown(screen, 12, 2024, 10)); });
  at_wait(2, [&] { EXPECT_TRUE(test::month_shown(screen, 1, 2024)); });  // December goes to January of 2024
  at_wait(3, [&] { EXPECT_TRUE(test::month_shown(screen, 12, 2024, 10)); });
  at_wait(4, [&] { EXPECT_TRUE(test::month_shown(screen, 11, 2024)); });
  calendar::run_calendar();
}

TEST_F(Window, LeftFromJanuaryGoesToDecemberOfTheSameYear) {
  today_is(2, 1, 2019);
  screen.keys({keys::kLeft, keys::kEsc});
  at_wait(2, [&] { EXPECT_TRUE(test::month_shown(screen, 12, 2019)); });
  calendar::run_calendar();
}

// Down goes to the year before and Up to the year after, so the keys lead through 2023 and 2022
// back to 2023.
TEST_F(Window, UpAndDownMoveByYearAndRecomputeTheFeasts) {
  today_is(20, 4, 2024);
  screen.keys({keys::kDown, keys::kDown, keys::kUp, keys::kEsc});
  at_wait(1, [&] { EXPECT_TRUE(test::month_shown(screen, 4, 2024, 20)); });
  at_wait(2, [&] { EXPECT_TRUE(test::month_shown(screen, 4, 2023)); });
  at_wait(3, [&] {
    EXPECT_TRUE(test::month_shown(screen, 4, 2022));
    // Easter 2022 is 17 April. The state must hold the feasts of the year shown, not those of the
    // year the window opened on.
    EXPECT_EQ(calendar::state().movable.at(calendar::kEasterSunday), (calendar::DayMonth{17, 4}));
  });
  at_wait(4, [&] { EXPECT_TRUE(test::month_shown(screen, 4, 2023)); });
  calendar::run_calendar();
}

TEST_F(Window, UpIn2999ShowsTheNoteAboutTheFutureAndKeepsTheYear) {
  today_is(1, 12, 2998);
  screen.keys({keys::kUp, keys::kUp, keys::kEnter, keys::kEsc});
  // The first Up still moves, from 2998 to 2999, without a note. Only the second one meets the
  // limit.
  at_wait(2, [&] { EXPECT_TRUE(screen.tones().empty()); });
  at_wait(3, [&] {  // the note waits for Enter
    EXPECT_TRUE(screen_holds(" Un peu de futur... "));
    EXPECT_TRUE(screen_holds("En l'année 2999, une nouvelle"));
    EXPECT_TRUE(screen_holds("version de ce programme, comportera une mise"));
    EXPECT_TRUE(screen_holds("à jour du calendrier perpétuel..."));
    EXPECT_TRUE(screen_holds("  Ok  "));
    ASSERT_EQ(screen.tones().size(), 1u);
    EXPECT_EQ(screen.tones()[0].frequency, 300);
    EXPECT_EQ(screen.tones()[0].ticks, 0);
  });
  // Enter went to the note, so the calendar is waiting again, on the same month and year.
  at_wait(4, [&] {
    EXPECT_FALSE(screen_holds("Un peu de futur"));
    EXPECT_TRUE(test::month_shown(screen, 12, 2999));
  });
  calendar::run_calendar();
}

// The first Down reaches 1583 and the second brings the note. The first Escape is read by the note
// and ignored, Enter closes it, and only the last Escape leaves the calendar.
TEST_F(Window, DownIn1583ShowsTheNoteAboutHistoryAndKeepsTheYear) {
  today_is(9, 1, 1584);
  screen.keys({keys::kDown, keys::kDown, keys::kEsc, keys::kEnter, keys::kEsc});
  at_wait(3, [&] {
    const std::vector<std::string> lines = {
        " Un peu d'histoire... ",
        "En Octobre 1582, le pape Grégoire XIII,",
        "introduisit l'emploi du calendrier grégorien.",
        "Cette réforme avait pour but d'améliorer le",
        "calendrier julien qui était responsable d'une",
        "erreur de 3 jours tous les 400 ans par rapport",
        "à l'année tropique des saisons.",
        "Notre calendrier grégorien ne commet, quant à",
        "lui, qu'une erreur théorique de 3 jours tous les",
        "10 000 ans (en pratique 9 jours).",
    };
    for (const std::string& line : lines) EXPECT_TRUE(screen_holds(line)) << line;
    ASSERT_EQ(screen.tones().size(), 1u);
    EXPECT_EQ(screen.tones()[0].frequency, 300);
  });
  at_wait(4, [&] { EXPECT_TRUE(screen_holds("Un peu d'histoire")); });  // Escape does not close it
  at_wait(5, [&] {
    EXPECT_FALSE(screen_holds("Un peu d'histoire"));
    EXPECT_TRUE(test::month_shown(screen, 1, 1583));
  });
  calendar::run_calendar();
}

TEST_F(Window, OtherKeysAreIgnored) {
  today_is(2, 5, 2024);
  screen.keys({keys::kEnter, 'x', keys::kPgDn, keys::kHome, keys::f(2), keys::kEsc});
  // The sixth wait comes after five keys that must leave the month as it was. Nothing pending
  // afterwards shows that the window did not close before its Escape.
  at_wait(6, [&] { EXPECT_TRUE(test::month_shown(screen, 5, 2024, 2)); });
  calendar::run_calendar();
  EXPECT_EQ(screen.pending(), 0u);
}

TEST_F(Window, HotKeysRunWithTheCalendarsContextAndTheBoxIsDrawnAgain) {
  today_is(2, 5, 2024);
  std::vector<std::string> calls;
  // The action gets the name of the program part that was waiting and the name of a variable,
  // which is empty here.
  con::set_hot_key(keys::kF1, [&](const std::string& proc, int, const std::string& var) {
    calls.push_back(proc + "|" + var);
    colour::set("W/N");
    // Wipes the text and the colours, so the frame, the headings, the shadow and the status line
    // all have to be drawn anew.
    con::clear_screen();  // the help covers everything
  });
  screen.keys({keys::kRight, keys::kF1, keys::kEsc});
  at_wait(3, [&] {
    EXPECT_EQ(screen.row(3, 10, 24), "┌──────────────────────┐");
    EXPECT_EQ(screen.attr_run(3, 10, 33), "W+/BG");
    EXPECT_EQ(screen.attr_run(5, 10, 33), "W+/BG");
    EXPECT_EQ(screen.row(6, 12, 2), "Di");
    EXPECT_NE(screen.row(24).find("Aide"), std::string::npos);
    EXPECT_EQ(screen.attr_run(4, 34, 35), "N+/N");
    EXPECT_TRUE(test::month_shown(screen, 6, 2024));  // still the month moved to
  });
  calendar::run_calendar();
  // Exactly one call: Right and Escape do not reach the action.
  EXPECT_EQ(calls, (std::vector<std::string>{"CALENDRIER|"}));
}

TEST_F(Window, EscapeGivesBackTheScreenTheColourAndTheCursor) {
  today_is(31, 3, 2024);
  colour::set("GR+/B, N/W");
  const std::string colour_before = colour::get();
  // Neighbouring rows get different letters, so a row given back in the wrong place would be
  // noticed.
  for (int r = 0; r < con::kRows; ++r) con::say(r, 0, std::string(con::kCols, static_cast<char>('a' + r % 26)));
  con::say_attr(24, 5, "legend", 0x1E);
  con::set_cursor_shape(con::CursorShape::kUnderline);
  const std::vector<std::string> before = screen.dump();
  std::vector<std::string> attrs_before;
  // The dump compares text only, so the colours are collected cell by cell.
  for (int r = 0; r < con::kRows; ++r)
    for (int c = 0; c < con::kCols; ++c) attrs_before.push_back(screen.attr(r, c));

  screen.keys({keys::kRight, keys::kUp, keys::kDown, keys::kEsc});
  calendar::run_calendar();

  EXPECT_EQ(screen.dump(), before);
  std::vector<std::string> attrs_after;
  for (int r = 0; r < con::kRows; ++r)
    for (int c = 0; c < con::kCols; ++c) attrs_after.push_back(screen.attr(r, c));
  EXPECT_EQ(attrs_after, attrs_before);
  EXPECT_EQ(colour::get(), colour_before);
  EXPECT_EQ(con::cursor_shape(), con::CursorShape::kUnderline);
  // The feasts are kept only while the window is open.
  EXPECT_TRUE(calendar::state().movable.empty());
}

TEST_F(Window, TheScreenIsGivenBackWhenAnErrorLeavesTheCalendar) {
  today_is(31, 3, 2024);
  con::say(10, 10, "under the box");
  // With one key in the script, the second wait throws ScriptExhausted from inside the loop, past
  // the normal way out by Escape.
  screen.keys({keys::kRight});  // then the script runs dry
  EXPECT_THROW(calendar::run_calendar(), con::ScriptExhausted);
  EXPECT_EQ(screen.row(10, 10, 13), "under the box");
  EXPECT_TRUE(calendar::state().movable.empty());
}

TEST_F(Window, DateFormatWhileOpenAndAfterwards) {
  struct Case {
    bool century;
    const char* after;
  };
  for (const Case c : {Case{false, "dd/mm/yy"}, Case{true, "dd/mm/yyyy"}}) {
    // Undoes the century setting of the turn before, so each case starts from the same date
    // settings.
    platform::reset_dates();
    platform::set_century(c.century);
    today_is(1, 1, 2024);
    std::string while_open;
    // Queued on the screen itself: at_wait counts the looks of the whole test, while here the
    // window opens once per case.
    screen.at_wait([&] { while_open = platform::date_settings().format; });
    screen.keys({keys::kEsc});
    calendar::run_calendar();
    // Years have four digits while the calendar is open, whatever the century setting. Afterwards
    // the format follows that setting again.
    EXPECT_EQ(while_open, "dd/mm/yyyy");
    EXPECT_EQ(platform::date_settings().format, c.after);
  }
}

TEST_F(Window, AClockOutsideTheCoveredYearsOpensOnTheNearestOne) {
  today_is(14, 7, 3012);
  screen.keys({keys::kEsc});
  // The year is brought down to 2999 and the month kept. No day is yellow, not even the 14th,
  // since today lies in another year.
  at_wait(1, [&] { EXPECT_TRUE(test::month_shown(screen, 7, 2999)); });
  calendar::run_calendar();
}

}  // namespace
