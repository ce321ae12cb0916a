// The error handler on the headless console: what it settles silently,
// the recovery dialog's lines, buttons and keys, and what each choice does.
#include "diag/handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "diag/probes.h"
#include "diag/program_dir.h"
#include "diag/report.h"
#include "platform/base/cp437.h"
#include "platform/base/error.h"
#include "platform/console/colour.h"
#include "platform/console/keys.h"
#include "platform/table/areas.h"
#include "platform/table/table.h"
#include "support/console_fixture.h"
#include "support/other_process.h"
#include "support/temp_dir.h"

namespace quillor::test {
namespace {

using namespace quillor::literals;
using platform::Answer;
using platform::ErrorRecord;

// A file that could not be opened, on its first try, with both retry and default allowed. Tests
// start from this record and change only the fields they are about.
ErrorRecord open_error() {
  ErrorRecord e;
  e.severity = 2;
  e.generic_code = platform::generic::kOpen;
  e.description = "Open error";
  e.operation = "LIT_INIT_N";
  e.file_name = "/tmp/AIDE.NG";
  e.os_code = 2;
  e.can_retry = true;
  e.can_default = true;
  e.tries = 1;
  return e;
}

// A row of the kept dialog between two columns, as UTF-8.
std::string cells(const std::vector<std::string>& dump, int row, int from, int count) {
  // The dump rows are UTF-8; the dialog's rows hold few non-ASCII
  // characters, so walk characters rather than bytes.
  const std::string& text = dump.at(static_cast<std::size_t>(row));
  std::string out;
  int column = 0;
  for (std::size_t i = 0; i < text.size();) {
    // The first byte of a UTF-8 character tells its length: a plain letter takes 1 byte, é takes 2
    // and a frame character such as │ takes 3. Stepping by characters keeps `column` equal to the
    // screen column.
    std::size_t len = 1;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    if (column >= from && column < from + count) out += text.substr(i, len);
    ++column;
    i += len;
  }
  return out;
}

// Counts characters by leaving out continuation bytes, whose top two bits are 10. " Problème ! "
// has 13 bytes but takes 12 columns.
int u8len(std::string_view s) {
  int n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Only trailing blanks go. The indentation at the start of a message row is part of what the tests
// compare.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Most tests queue keys and a look at the screen, call handle_error directly and then check its
// answer, or the exception it leaves by. Those that go through platform::guarded,
// platform::recover or a table install the handler first.
class Handler : public ConsoleTest {
 protected:
  Handler() {
    diag::reset_handler();
    diag::reset_report();
    // The program's own directory is the temporary one, with its closing slash, so the report
    // ERREUR.LOG is written there.
    diag::set_program_places({home.path() + "/", "", ""});
  }
  ~Handler() override {
    diag::reset_handler();
    diag::reset_report();
    // The platform's error state is reset too, since several tests install the handler there.
    platform::reset_errors();
  }

  // Keeps the screen of the next key wait, and the settings then in force.
  void keep_dialog() {
    // Good for one wait only, so it must be called before each handle_error whose dialog is to be
    // kept.
    screen.at_wait([this] {
      dialog = screen.dump();
      cancel_during = con::settings().break_key;
    });
  }
  // The kept dialog's message rows `first` to `last`, left of the buttons.
  std::vector<std::string> message_rows(int first, int last) const {
    std::vector<std::string> rows;
    for (int r = first; r <= last; ++r) rows.push_back(trimmed(cells(dialog, r, 7, 42)));
    // Columns 7 to 48, which stops short of the buttons at column 50.
    return rows;
  }

  TempDir home;
  std::vector<std::string> dialog;
  // Starts true, so a test that expects the key to be off also fails when the look was never
  // taken.
  bool cancel_during = true;
};

TEST_F(Handler, ADivisionByZeroGivesZeroWithoutADialog) {
  ErrorRecord e;
  e.generic_code = platform::generic::kZeroDivision;
  e.can_substitute = true;
  con::say(10, 10, "sous le dialogue");
  // The handler answers by itself with 0 as the result. No key is waited for and no tone sounds,
  // so the program goes on unnoticed.
  const Answer a = diag::handle_error(e);
  EXPECT_EQ(a.kind, Answer::Kind::kSubstitute);
  EXPECT_EQ(a.value.number(), 0);
  EXPECT_EQ(screen.waits(), 0);
  EXPECT_TRUE(screen.tones().empty());

  // Through the platform: the failed division yields 0.
  diag::install_error_handler();
  // The operation reports failure, so `ok` cannot come from it. The result has to be the handler's
  // substitute.
  const platform::Guarded g = platform::guarded(e, [](ErrorRecord&) { return false; });
  EXPECT_TRUE(g.substituted);
  EXPECT_EQ(g.value.number(), 0);
}

TEST_F(Handler, TheTitleFollowsTheSeverity) {
  struct Case {
    int severity;
    std::string_view title;
  };
  for (const Case& c :
       {Case{0, " Problème ! "}, Case{1, " Problème ! "}, Case{2, " Erreur ! "}, Case{3, " Erreur ! "}}) {
    ErrorRecord e = open_error();
    e.severity = c.severity;
    keep_dialog();
    screen.keys({'a'});
    EXPECT_EQ(diag::handle_error(e).kind, Answer::Kind::kDefault) << c.severity;
    // The title starts at column 35 of the top edge. Its width is counted in characters, since è
    // is two bytes long.
    EXPECT_EQ(cells(dialog, 3, 35, u8len(c.title)), c.title) << c.severity;
  }
}

TEST_F(Handler, TheMessageOfAMissingFileWithItsDescription) {
  ErrorRecord e = open_error();
  std::string colour_of_last, colour_of_first, colour_of_title;
  // Colours have to be read while the dialog is up, because the screen beneath is back once
  // handle_error has ended.
  screen.at_wait([&] {
    dialog = screen.dump();
    colour_of_first = screen.attr_run(5, 7, 35);
    colour_of_last = screen.attr_run(14, 7, 40);
    colour_of_title = screen.attr_run(3, 35, 44);
  });
  screen.keys({'s'});
  EXPECT_THROW(diag::handle_error(e), platform::Break);
  const std::vector<std::string> expected = {
      "+ Description de l'erreur DOS",
      "   -> Fichier introuvable",
      "+ Description de l'erreur interne",
      "   -> Ouverture",
      "",
      "+ Fichier incriminé",
      "   -> /tmp/AIDE.NG",
      "",
      "",
      "     <<< CHOISISSEZ UNE ACTION... >>>",
      "",  // nothing after the call to action
  };
  // Eleven rows from row 5 on: the call to action is the tenth, at row 14, which is also the row
  // of its colour check above.
  EXPECT_EQ(message_rows(5, 15), expected);
  EXPECT_EQ(colour_of_first, "W+/R");
  EXPECT_EQ(colour_of_last, "G+/R") << "the call to action in green";
  EXPECT_EQ(colour_of_title, "BG+*/R") << "the title blinks";
  EXPECT_EQ(cells(dialog, 3, 5, 1), "┌");
  EXPECT_EQ(cells(dialog, 16, 73, 1), "┘");
}

TEST_F(Handler, WithoutFileTheOperationIsNamedAndWithoutCodesTheirLinesAreLeftOut) {
  // No system code, no description and no file name are set. The message then has neither
  // description section, and the operation takes the place of the file.
  ErrorRecord e;
  e.severity = 2;
  e.generic_code = platform::generic::kWrite;
  e.operation = "ECRIT_TITR";
  e.can_default = true;
  keep_dialog();
  screen.keys({'a'});
  diag::handle_error(e);
  EXPECT_EQ(message_rows(5, 10), (std::vector<std::string>{"", "+ Opération fautive", "   -> ECRIT_TITR", "", "",
                                                           "     <<< CHOISISSEZ UNE ACTION... >>>"}));
}

TEST_F(Handler, ButtonsTheirCaptionsAndTheTone) {
  ErrorRecord error = open_error();
  keep_dialog();
  screen.keys({'s'});
  EXPECT_THROW(diag::handle_error(error), platform::Break);
  // Buttons are three rows apart and 23 columns wide with their frame. The captions are centred in
  // the 21 columns inside, which "Quitter l'application" fills completely.
  EXPECT_EQ(cells(dialog, 5, 50, 23), "│      Réessayer      │");
  EXPECT_EQ(cells(dialog, 8, 50, 23), "│  Action par défaut  │");
  EXPECT_EQ(cells(dialog, 11, 50, 23), "│ Stopper l'opération │");
  EXPECT_EQ(cells(dialog, 14, 50, 23), "│Quitter l'application│");
  ASSERT_EQ(screen.tones().size(), 1u);
  EXPECT_EQ(screen.tones()[0].frequency, 80);
  EXPECT_EQ(screen.tones()[0].ticks, 12);
}

// What a letter does for an error that can or cannot be retried or
// defaulted; the keys after an ignored one end the dialog.
TEST_F(Handler, DisabledChoicesAreSunkAndTheirLettersIgnored) {
  struct Case {
    const char* what;
    bool can_retry;
    int tries;
    bool can_default;
    std::vector<int> keys;
    int answer;  // 1 retry, 2 default, 3 break
    // Whether the button is drawn sunken, in the colour that marks a choice not on offer.
    bool retry_sunk, default_sunk;
    int os_code = 2;
  };
  // Retry is still taken at 3 tries and refused at 4. Codes 32 and 33, for something held by
  // another program, lift that limit, as waiting for the other program can help, but they do not
  // bring back a retry that can_retry rules out.
  const Case cases[] = {
      {"retry allowed", true, 1, true, {'r'}, 1, false, false},
      {"retry allowed, upper case", true, 3, true, {'R'}, 1, false, false},
      {"no retry: R does nothing", false, 1, true, {'r', 'R', 'a'}, 2, true, false},
      {"four tries: no more retry", true, 4, true, {'R', 'A'}, 2, true, false},
      {"a table another program holds: retry however many tries", true, 9, true, {'r'}, 1, false, false, 32},
      {"a lock another program holds: the same", true, 4, true, {'R'}, 1, false, false, 33},
      {"held elsewhere, but no retry possible", false, 1, true, {'r', 'a'}, 2, true, false, 32},
      {"no default: A does nothing", true, 1, false, {'a', 'A', 's'}, 3, false, true},
      {"Enter, Escape and arrows are ignored",
       true,
       1,
       true,
       {keys::kEnter, keys::kEsc, keys::kDown, keys::kUp, keys::kF1, 'x', 'S'},
       3,
       false,
       false},
  };
  for (const Case& c : cases) {
    ErrorRecord e = open_error();
    e.can_retry = c.can_retry;
    e.tries = c.tries;
    e.can_default = c.can_default;
    e.os_code = c.os_code;
    std::string retry_colour, default_colour, stop_colour;
    screen.at_wait([&] {
      // Column 51 is the first one inside a button's frame, and rows 5, 8 and 11 are the caption
      // rows of the first three buttons.
      retry_colour = screen.attr(5, 51);
      default_colour = screen.attr(8, 51);
      stop_colour = screen.attr(11, 51);
    });
    for (int k : c.keys) screen.key(k);
    // The screen counts waits over the whole test, so each case compares with the count before it.
    const int waits_before = screen.waits();
    int answer = 0;
    try {
      const Answer a = diag::handle_error(e);
      answer = a.kind == Answer::Kind::kRetry ? 1 : 2;
    } catch (const platform::Break& b) {
      answer = 3;
      // The break carries the error that led to it, so the recovery point can tell what failed.
      ASSERT_TRUE(b.error.has_value()) << c.what;
      EXPECT_EQ(b.error->file_name, e.file_name) << c.what;
    }
    EXPECT_EQ(answer, c.answer) << c.what;
    EXPECT_EQ(retry_colour, c.retry_sunk ? "R+/R" : "W+/R") << c.what;
    EXPECT_EQ(default_colour, c.default_sunk ? "R+/R" : "W+/R") << c.what;
    EXPECT_EQ(stop_colour, "W+/R") << c.what;
    // Ignored keys take a wait each but no answer. For {'r', 'R', 'a'} that makes three waits for
    // keys and one more after the choice, four in all.
    EXPECT_EQ(screen.waits() - waits_before, static_cast<int>(c.keys.size()) + 1)
        << c.what << ": every key read, then the half-second wait";
    EXPECT_EQ(screen.pending(), 0u) << c.what;
  }
}

TEST_F(Handler, TheChosenButtonIsShownPressedAndEverythingIsGivenBack) {
  ErrorRecord error = open_error();
  // Text under the box, a colour, a cursor shape and place, and the cancel key: all of these are
  // changed or covered by the dialog and must be as before when it is gone.
  con::say(6, 10, "texte sous la boîte"_cp);
  colour::set("W/B");
  con::set_cursor_shape(con::CursorShape::kUnderline);
  con::set_cursor(6, 12);
  con::settings().break_key = true;
  const std::vector<std::string> before = screen.dump();
  std::string stop_after_choice;
  screen.keys({'s'});
  // The first look belongs to the wait for the letter. The second falls in the half-second wait,
  // while the dialog is still up with the chosen button pressed.
  screen.at_wait([] {});
  screen.at_wait([&] { stop_after_choice = screen.attr(11, 51); });
  screen.key(0);  // taken by the half-second wait
  EXPECT_THROW(diag::handle_error(error), platform::Break);
  // The pressed button takes the same colour as one that is not on offer.
  EXPECT_EQ(stop_after_choice, "R+/R");
  // The break must not pass before the screen is given back, so the text at row 6 has to be there
  // again.
  EXPECT_EQ(screen.dump(), before);
  EXPECT_EQ(colour::get().substr(0, 3), "W/B");
  EXPECT_EQ(con::cursor_shape(), con::CursorShape::kUnderline);
  EXPECT_EQ(con::cursor_row(), 6);
  EXPECT_EQ(con::cursor_col(), 12);
  EXPECT_TRUE(con::settings().break_key);
}

TEST_F(Handler, TheDialogIsShownInTheMiddleOfAHeldRedraw) {
  struct Case {
    int key;
    int holds_after;  // retry and default go on with the redraw; a stop unwinds it
  };
  for (const Case& c : {Case{'r', 2}, Case{'a', 2}, Case{'s', 0}}) {
    // Two holds, so that a handler that releases just one, or puts just one back, would be caught.
    con::hold();
    con::hold();
    const int presents_before = screen.presents();
    int presents_at_wait = 0;
    // The count is taken inside the wait, because a dialog presented only after the answer would
    // come too late for the user.
    screen.at_wait([&] { presents_at_wait = screen.presents(); });
    screen.key(c.key);
    ErrorRecord error = open_error();
    try {
      diag::handle_error(error);
    } catch (const platform::Break&) {
    }
    EXPECT_GT(presents_at_wait, presents_before) << c.key << ": the user sees the dialog";
    // Retry and default return into the held redraw, which will release its two holds itself.
    // After a stop nobody is left to release them, so the depth has to be 0.
    EXPECT_EQ(con::hold_depth(), c.holds_after) << c.key;
    // Drops what is left of the holds, so the next case starts from depth 0.
    con::set_hold_depth(0);
  }
}

TEST_F(Handler, WithoutAKeyboardNothingWaitsForAnAnswer) {
  // With no backend there is no screen and no keyboard, and a dialog could never be answered.
  con::set_backend(nullptr);
  ErrorRecord soft = open_error();
  const Answer a = diag::handle_error(soft);
  ErrorRecord hard = open_error();
  // The default is the answer when the error allows it. Without it the handler raises a break, as
  // if the operation had been stopped.
  hard.can_default = false;
  bool broke = false;
  try {
    diag::handle_error(hard);
  } catch (const platform::Break&) {
    broke = true;
  }
  // The Break is caught above, so this line is reached and the fixture's screen is in place again
  // for the rest of the test.
  con::set_backend(&screen);
  EXPECT_EQ(a.kind, Answer::Kind::kDefault);
  EXPECT_TRUE(broke);
  EXPECT_EQ(screen.waits(), 0);
}

TEST_F(Handler, TheCancelKeyIsOffWhileTheDialogIsOpen) {
  ErrorRecord error = open_error();
  con::settings().break_key = true;
  keep_dialog();
  screen.keys({'r'});
  diag::handle_error(error);
  // Read during the wait: the cancel key is off only for as long as the dialog is open, and the
  // caller's setting is on again afterwards.
  EXPECT_FALSE(cancel_during);
  EXPECT_TRUE(con::settings().break_key);
}

// A break from inside the open dialog (an action run from a key while it
// waits) unwinds through it: the cancel key, the colour and the cursor are
// the caller's again when the break reaches its recovery point.
TEST_F(Handler, ABreakThroughTheOpenDialogGivesBackTheCancelKeyColourAndCursor) {
  ErrorRecord error = open_error();
  con::settings().break_key = true;
  colour::set("W/B");
  con::set_cursor(5, 7);
  con::set_cursor_shape(con::CursorShape::kBlock);
  const std::string colour_before = colour::get();
  // Raised as the dialog waits for its letter, so the handler is left before a choice is made and
  // has no normal way to tidy up.
  screen.at_wait([] { platform::raise_break(); });
  screen.keys({'r'});
  // recover catches the break, so the checks below see the state as the caller would find it at
  // its recovery point.
  const platform::Recovered run = platform::recover([&] { diag::handle_error(error); });
  EXPECT_TRUE(run.broke);
  EXPECT_TRUE(con::settings().break_key);
  EXPECT_EQ(colour::get(), colour_before);
  EXPECT_EQ(con::cursor_row(), 5);
  EXPECT_EQ(con::cursor_col(), 7);
  EXPECT_EQ(con::cursor_shape(), con::CursorShape::kBlock);
}

TEST_F(Handler, RetryAsksTheOperationAgainUntilItSucceeds) {
  diag::install_error_handler();
  // Two failures need two letters. The 0 between them is taken by the half-second wait of the
  // first dialog, which would otherwise swallow the second 'r'.
  screen.keys({'r', 0, 'r'});  // each choice is followed by its half-second wait
  int calls = 0;
  const platform::Guarded g = platform::guarded(open_error(), [&](ErrorRecord& e) {
    e.os_code = 2;
    // The first two calls fail and the third succeeds, so guarded must return without opening a
    // third dialog.
    return ++calls == 3;
  });
  EXPECT_TRUE(g.ok);
  EXPECT_EQ(calls, 3);
}

// Another process holds a table, as a second copy of the program with its
// Post-It open does: each "Réessayer" tries its lock again, past the fourth
// try, and the opening succeeds once the other process has let go.
TEST_F(Handler, RetryOpensATableOnceAnotherProcessLetsGo) {
  const std::string path = home.path() + "/NOTES.DBF";
  ASSERT_TRUE(table::Table::create(path, {{"TITRE", 'C', 20, 0}}));
  std::unique_ptr<table::Table> held;  // in the other process only
  // The table is opened for exclusive use, so every opening from this process is refused while the
  // other one holds it.
  OtherProcess other([&] { return (held = table::Table::open(path, {.exclusive = true})) != nullptr; });
  // Goes on only if the lock is really held. Otherwise the opening would succeed at once and the
  // test would prove nothing.
  ASSERT_TRUE(other.taken());
  diag::install_error_handler();
  // More than the four tries after which other errors lose their retry.
  constexpr int kRefusals = 6;
  // Each dialog reads its letter, then waits half a second; the other
  // process lets go while the last dialog waits for its letter.
  for (int i = 0; i <= kRefusals; ++i) screen.keys({'r', 0});
  // Each dialog has two waits, one for the letter and one of half a second. Six refused dialogs
  // use waits 1 to 12, so the look after these empty ones falls on wait 13, the letter of the
  // seventh dialog.
  for (int wait = 1; wait < 2 * kRefusals + 1; ++wait) screen.at_wait([] {});
  screen.at_wait([&] { other.let_go(); });
  // Returns the number of the work area, or 0 if the table was not opened.
  const int area = table::use_table(path, {"NOTES", true, false, true});
  EXPECT_NE(area, 0) << screen.dump().at(7);
  EXPECT_EQ(screen.pending(), 0u) << "every retry asked for was made";
  // Closes the table while the temporary directory that holds it still exists.
  table::close_all();
}

TEST_F(Handler, StopReachesTheInnermostRecoveryPoint) {
  diag::install_error_handler();
  screen.keys({'s'});
  bool after_error = false;
  platform::Recovered outer, inner;
  outer = platform::recover([&] {
    // Two recovery points, one inside the other: the stop must end at the inner one, and the outer
    // block must then finish normally.
    inner = platform::recover([&] {
      platform::guarded(open_error(), [](ErrorRecord&) { return false; });
      // Not reached, as the break leaves guarded as an exception and skips the rest of the inner
      // block.
      after_error = true;
    });
  });
  EXPECT_TRUE(inner.broke);
  EXPECT_FALSE(outer.broke);
  EXPECT_FALSE(after_error);
  // The recovery point keeps the error that caused the break, so its code can still be read after
  // the unwinding.
  ASSERT_TRUE(inner.caught.error.has_value());
  EXPECT_EQ(inner.caught.error->generic_code, platform::generic::kOpen);
}

TEST_F(Handler, AnExceptionGetsTheDialogAtItsRecoveryPoint) {
  diag::install_error_handler();
  keep_dialog();
  // The code that threw is already gone when the dialog opens, so there is nothing to resume. The
  // first two letters are ignored and only 's' ends the dialog.
  screen.keys({'r', 'a', 's'});  // retry and default are not offered
  const platform::Recovered r = platform::recover([] {
    // Names the running operation. It is unwound before the exception is caught, yet the dialog
    // still has to give MAKE_LIST as the operation at fault.
    platform::Activation op("MAKE_LIST");
    throw std::bad_alloc();
  });
  EXPECT_TRUE(r.broke);
  // An exception brings no system code and no file, so the message holds the internal description
  // and the operation only.
  EXPECT_EQ(message_rows(5, 9),
            (std::vector<std::string>{"+ Description de l'erreur interne", "   -> Mémoire insuffisante", "",
                                      "+ Opération fautive", "   -> MAKE_LIST"}));
}

TEST_F(Handler, QuitWritesTheReportShowsWhereAndEndsTheProgram) {
  ErrorRecord error = open_error();
  std::vector<std::string> closing;
  // 'q' chooses the button and the 0 is taken by the half-second wait after it. The Enter queued
  // further down is for the closing box.
  screen.keys({'q', 0});
  screen.at_wait([] {});
  screen.at_wait([] {});
  // Third wait: the first is for the letter, the second is the half-second wait, and this one is
  // the closing box that says where the report is.
  screen.at_wait([&] { closing = screen.dump(); });
  screen.keys({keys::kEnter});
  int code = 0;
  try {
    diag::handle_error(error);
    // handle_error must not come back from this choice. Without this line a return would only show
    // up as a wrong exit code.
    ADD_FAILURE() << "the program goes on";
  } catch (const platform::ProgramEnd& end) {
    code = end.code;
  }
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(read_bytes(home.file("ERREUR.LOG")).empty());
  bool named = false;
  // The path stands in quotes and must fit on one row of the box, as each row is searched by
  // itself.
  for (const std::string& row : closing)
    named = named || row.find("'" + home.file("ERREUR.LOG") + "'") != std::string::npos;
  EXPECT_TRUE(named);
  // The program leaves an empty screen behind, with neither the dialog nor the closing box.
  for (int row = 0; row < con::kRows; ++row) EXPECT_EQ(trimmed(screen.row(row)), "") << row;
}

TEST_F(Handler, NearlyNoMemoryWritesTheReportWithoutTheDialog) {
  ErrorRecord error = open_error();
  // The handler asks this function how much memory is free. At 32 KB it goes straight to the
  // report and ends the program, and at 33 KB, further down, the dialog opens as usual.
  diag::handler_state().free_memory = [] { return std::int64_t{32 * 1024}; };
  std::vector<std::string> first;
  // If the dialog had opened after all, this first look would show it instead of the closing box,
  // whose button reads " Quitter ".
  screen.at_wait([&] { first = screen.dump(); });
  screen.keys({keys::kEnter});
  EXPECT_THROW(diag::handle_error(error), platform::ProgramEnd);
  bool closing_box = false;
  for (const std::string& row : first) closing_box = closing_box || row.find(" Quitter ") != std::string::npos;
  EXPECT_TRUE(closing_box) << "the first wait is the closing box";
  EXPECT_FALSE(read_bytes(home.file("ERREUR.LOG")).empty());

  // The same error again, just above the limit: the letter 'a' is answered as in any other dialog.
  diag::handler_state().free_memory = [] { return std::int64_t{33 * 1024}; };
  screen.keys({'a'});
  EXPECT_EQ(diag::handle_error(error).kind, Answer::Kind::kDefault);
}

// What the reporting keeps between errors goes back with every other
// module's state, so that no test inherits another's places, kernel tree
// or memory figure.
TEST(DiagStates, TheResetOfEveryModuleReachesThem) {
  // Every value set here differs from what the reset leaves, so a field that the reset passes over
  // makes a check below fail.
  diag::set_program_places({"/elsewhere/", "/elsewhere/", "/elsewhere/"});
  diag::probe_state().proc = "/elsewhere/proc";
  diag::probe_state().console_fd = 7;
  diag::handler_state().network_error = true;
  diag::handler_state().free_memory = [] { return std::int64_t{1}; };
  reset_all();
  // The places after a reset are not fixed here, only that the one set above is gone.
  EXPECT_NE(diag::program_places().own, "/elsewhere/");
  EXPECT_EQ(diag::probe_state().proc, "/proc");
  EXPECT_EQ(diag::probe_state().console_fd, 0);
  EXPECT_FALSE(diag::handler_state().network_error);
  // An empty function, so the handler no longer gets its figure from a test.
  EXPECT_FALSE(diag::handler_state().free_memory);
}

TEST(FormatVar, EachKindInWords) {
  using platform::Value;
  const std::string forty(40, 'x');
  struct Case {
    Value value;
    // Among these cases it matters for an empty value only: plain gives "NIL", otherwise the text
    // says that the value may also not suit the operator.
    bool plain;
    std::string text;
  };
  // Strings of up to 30 characters are shown whole. Longer ones keep 27 and get "...", which makes
  // 30 again, so 31 characters are cut and 30 are not. Memos follow the same rule with 26 and 23.
  // The length given is always the full one.
  const Case cases[] = {
      {Value(forty), true, "Car. (40) '" + std::string(27, 'x') + "...'"},
      {Value(std::string(30, 'y')), true, "Car. (30) '" + std::string(30, 'y') + "'"},
      {Value(std::string(31, 'y')), true, "Car. (31) '" + std::string(27, 'y') + "...'"},
      {Value(""), true, "Car. (0) ''"},
      {Value(true), true, "Logique (Oui)"},
      {Value(false), false, "Logique (Non)"},
      {Value::array({1, 2, 3}), true, std::string("Tableau de 3 éléments"_cp)},
      {Value::array(), true, std::string("Tableau de 0 éléments"_cp)},
      {Value(), false, std::string("NIL ou non valable pour l'opérateur"_cp)},
      {Value(), true, "NIL"},
      {Value(42), true, std::string("Numérique (42)"_cp)},
      {Value(2.5), true, std::string("Numérique (2.5)"_cp)},
      {Value::memo(std::string(26, 'm')), true, "Memo de 26 car. (" + std::string(26, 'm') + ")"},
      {Value::memo(std::string(27, 'm')), true, "Memo de 27 car. (" + std::string(23, 'm') + "...)"},
      {Value::callable([](const Value::Array&) { return Value(); }), true, "Code block"},
      {Value::object("GET"), true, "Objet"},
      {Value(platform::Date::from_ymd(2024, 3, 9)), true, "Date (09/03/24)"},
  };
  // The date case expects a two-digit year, so a century setting left by another test must not
  // reach it.
  platform::reset_dates();
  for (const Case& c : cases) EXPECT_EQ(diag::describe_value(c.value, c.plain), c.text);
}

}  // namespace
}  // namespace quillor::test
