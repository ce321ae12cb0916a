#include "platform/widgets/fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/date.h"
#include "platform/console/colour.h"
#include "platform/console/keys.h"
#include "support/console_fixture.h"

using namespace quillor;
using platform::Accept;
using platform::Field;
using platform::FieldType;
using platform::Picture;
using platform::ReadOptions;

namespace {

class Fields : public test::ConsoleTest {
 protected:
  // Runs one text field at (5, 10) over `value` with the keys, then Enter.
  std::string edit_text(std::string value, Picture picture, std::string_view typed) {
    std::vector<Field> fields = {{.row = 5, .col = 10, .name = "x", .text = &value, .picture = picture}};
    screen.text(typed);
    screen.keys({keys::kEnter});
    platform::read_fields(fields, {});
    return value;
  }
};

struct PictureCase {
  const char* name;
  std::string initial;
  Picture picture;
  const char* typed;
  std::string stored;
};

TEST_F(Fields, PicturesFilterAndChangeWhatIsTyped) {
  con::settings().confirm = true;
  const std::vector<PictureCase> cases = {
      {"letters only, upper case", "        ", {.accept = Accept::kLetters, .upper = true}, "ab", "AB      "},
      {"digits refused in letters", "        ", {.accept = Accept::kLetters, .upper = true}, "3a-4b", "AB      "},
      {"accented letters made plain capitals",
       "    ",
       {.accept = Accept::kLetters, .upper = true},
       "\x82t\x82",
       "ETE "},
      {"digits only", "    ", {.accept = Accept::kDigits}, "a1b2", "12  "},
      {"letters and digits", "     ", {.accept = Accept::kLettersDigits, .upper = true}, "a-1 b", "A1B  "},
      {"anything", "     ", {}, "a b-", "a b- "},
      {"a full field refuses more with confirm on", "ab", {}, "xyz", "xy"},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(edit_text(c.initial, c.picture, c.typed), c.stored);
  }
}

TEST_F(Fields, NumbersAndDates) {
  // A two-digit number shown left-aligned, blank when zero: the first
  // digit typed replaces the number.
  con::settings().confirm = true;
  long long number = 0;
  Picture two{.length = 2, .left_align = true, .blank_zero = true};
  std::vector<Field> fields = {{.row = 20, .col = 10, .type = FieldType::kNumber, .number = &number, .picture = two}};
  screen.at_wait([&] { EXPECT_EQ(screen.row(20, 10, 2), "  "); });
  screen.keys({'1', '2', keys::kEnter});
  platform::read_fields(fields, {});
  EXPECT_EQ(number, 12);
  EXPECT_EQ(screen.row(20, 10, 2), "12");
  number = 5;
  screen.keys({'3', keys::kEnter});
  platform::read_fields(fields, {});
  EXPECT_EQ(number, 3);
  screen.keys({'x', keys::kEnter});  // letters refused
  platform::read_fields(fields, {});
  EXPECT_EQ(number, 3);

  // Dates: the separators are skipped; a date that does not exist keeps the
  // cursor in the field; all blanks are the empty date.
  std::string date;
  std::vector<Field> d = {{.row = 21, .col = 10, .type = FieldType::kDate, .text = &date}};
  screen.at_wait([&] { EXPECT_EQ(screen.row(21, 10, 8), "  /  /  "); });
  ASSERT_EQ(screen.pending(), 0U);
  screen.type("050395");
  screen.keys({keys::kEnter});
  platform::read_fields(d, {});
  EXPECT_EQ(date, "05/03/95");
  screen.type("310495");  // 31 April: refused until mended
  screen.keys({keys::kEnter, keys::kHome, '3', '0', keys::kEnter});
  platform::read_fields(d, {});
  EXPECT_EQ(date, "30/04/95");
  // A field that says why it refuses is told what was typed, each time.
  std::vector<std::string> refused;
  d[0].refused = [&refused](const std::string& typed) { refused.push_back(typed); };
  screen.keys({keys::kHome, '3', '1', keys::kEnter, keys::kEnter, keys::kHome, '3', '0', keys::kEnter});
  platform::read_fields(d, {});
  EXPECT_EQ(date, "30/04/95");
  EXPECT_EQ(refused, (std::vector<std::string>{"31/04/95", "31/04/95"}));
  d[0].refused = {};
  // A two-digit year lies where the epoch puts it: 00 is 2000, a leap year.
  screen.keys({keys::kHome});
  screen.type("290200");
  screen.keys({keys::kEnter});
  platform::read_fields(d, {});
  EXPECT_EQ(date, "29/02/00");
  screen.keys({keys::ctrl('y'), keys::kEnter});
  platform::read_fields(d, {});
  EXPECT_EQ(date, "");
  std::string long_date = "28/02/1900";
  std::vector<Field> y = {
      {.row = 21, .col = 10, .type = FieldType::kDate, .text = &long_date, .date_format = "dd/mm/yyyy"}};
  screen.keys({'2', '9', keys::kEnter, keys::kHome, '2', '8', keys::kEnd, keys::kLeft, keys::kLeft, keys::kLeft, '2',
               '0', '0', '0', keys::kHome, '2', '9', keys::kEnter});
  platform::read_fields(y, {});
  EXPECT_EQ(long_date, "29/02/2000");  // 1900 had no 29 February, 2000 had one
}

TEST_F(Fields, ADateFieldWithoutFormatTakesTheConsoleDateSetting) {
  platform::reset_dates();
  const std::string previous = platform::set_date_format("dd/mm/yyyy");
  std::string date = "01/01/2026";
  std::vector<Field> d = {{.row = 3, .col = 10, .type = FieldType::kDate, .text = &date}};
  screen.keys({keys::kEnd, '5', keys::kEnter});  // End stands on the last digit
  platform::read_fields(d, {});
  EXPECT_EQ(d[0].date_format, "dd/mm/yyyy");
  EXPECT_EQ(screen.row(3, 10, 10), "01/01/2025");
  EXPECT_EQ(date, "01/01/2025");
  platform::set_date_format(previous);
  platform::reset_dates();
}

TEST_F(Fields, InsertAndOverwriteFollowTheFormsInsKeyConvention) {
  con::settings().insert = false;
  con::set_cursor_shape(con::CursorShape::kNone);
  std::string value = "abcdef";
  std::vector<Field> fields = {{.row = 5, .col = 10, .name = "x", .text = &value}};
  {
    platform::FormKeys form(true);  // opening flips once: insert, underline
    EXPECT_TRUE(con::settings().insert);
    EXPECT_TRUE(con::settings().confirm);
    EXPECT_EQ(con::cursor_shape(), con::CursorShape::kUnderline);
    screen.at_wait([] {});
    screen.at_wait([] {});
    screen.at_wait([] { EXPECT_EQ(con::cursor_shape(), con::CursorShape::kBlock); });
    screen.keys({'X', keys::kIns, 'Y', keys::kEnter});
    platform::read_fields(fields, {});
    EXPECT_EQ(value, "XYbcde");  // X inserted (f dropped), Y written over a
    EXPECT_FALSE(con::settings().insert);
  }
  EXPECT_FALSE(con::settings().insert);  // the mode stays as the user left it
  EXPECT_FALSE(con::settings().confirm);
  EXPECT_EQ(con::cursor_shape(), con::CursorShape::kNone);
  EXPECT_FALSE(con::hot_key(keys::kIns));

  // Without a form, Ins still flips the mode inside a field.
  screen.keys({keys::kIns, 'Z', keys::kEnter});
  platform::read_fields(fields, {});
  EXPECT_EQ(value, "ZXYbcd");
}

// The print form's first fields: an answer, two fields open only when
// exporting, and the port, open only when printing.
class Form : public Fields {
 protected:
  std::vector<std::string> answers = {"N", "        ", "O", "1"};
  std::vector<std::string> visits;  // the field F1 was pressed in
  std::vector<Field> fields;

  void SetUp() override {
    auto yes_no = [this](int i) { return [this, i] { return answers[i] == "O" || answers[i] == "N"; }; };
    Picture letter{.accept = Accept::kLetters, .upper = true};
    fields = {
        {.row = 6,
         .col = 19,
         .label = "+ Fichier :",
         .name = "aReponses",
         .subscript = 1,
         .text = &answers[0],
         .picture = letter,
         .valid = yes_no(0)},
        {.row = 7,
         .col = 23,
         .label = "- Nom :",
         .name = "aReponses",
         .subscript = 2,
         .text = &answers[1],
         .picture = letter,
         .valid = [this] { return answers[1] != "        "; },
         .when = [this] { return answers[0] == "O"; }},
        {.row = 8,
         .col = 23,
         .label = "- Car. :",
         .name = "aReponses",
         .subscript = 3,
         .text = &answers[2],
         .picture = letter,
         .valid = yes_no(2),
         .when = [this] { return answers[0] == "O"; }},
        {.row = 9,
         .col = 19,
         .label = "+ Port :",
         .name = "aReponses",
         .subscript = 10,
         .text = &answers[3],
         .picture = {.accept = Accept::kLettersDigits},
         .valid = [this] { return answers[3] >= "1" && answers[3] <= "3"; },
         .when = [this] { return answers[0] == "N"; }},
    };
    con::settings().confirm = true;
    con::set_hot_key(keys::kF1, [this](const std::string& proc, int line, const std::string& var) {
      auto active = platform::active_field();
      ASSERT_TRUE(active);
      visits.push_back(proc + "-" + std::to_string(line) + "\\" + var + "-" +
                       std::to_string(active->subscript_or_length) + "-" + active->type);
    });
  }
  int run() { return platform::read_fields(fields, {.proc = "CHOIX_PRIN", .line = 40, .colours = "N/W, W+/BG"}); }
};

TEST_F(Form, AFormOpenedFromAHotKeyGivesTheActiveFieldBack) {
  // F2 opens a form of its own (the help's title field is one), then F1
  // still tells the field the user is on.
  std::string other = "abc";
  con::set_hot_key(keys::f(2), [&other](const std::string&, int, const std::string&) {
    std::vector<Field> inner = {{.row = 20, .col = 1, .name = "cTitre", .text = &other}};
    platform::read_fields(inner, {});
  });
  screen.keys({keys::f(2), keys::kEnter, keys::kF1, keys::kEsc});
  run();
  EXPECT_EQ(visits, std::vector<std::string>{"CHOIX_PRIN-40\\AREPONSES-1-C"});
  EXPECT_FALSE(platform::active_field());
}

TEST_F(Form, EditableWhenSkipsFieldsAndValidityKeepsTheCursor) {
  screen.keys({keys::kF1, keys::kEnter, keys::kF1, keys::kUp, keys::kF1, keys::kRight});
  screen.keys({'O', keys::kEnter, keys::kF1, keys::kEnter, keys::kF1, 'a', 'b', keys::kEnter, keys::kF1, keys::kEnter});
  int last = run();
  EXPECT_EQ(last, keys::kEnter);
  EXPECT_EQ(answers[0], "O");
  EXPECT_EQ(answers[1], "AB      ");
  std::vector<std::string> expected = {
      "CHOIX_PRIN-40\\AREPONSES-1-C",   // first answer
      "CHOIX_PRIN-40\\AREPONSES-10-C",  // "N": straight to the port
      "CHOIX_PRIN-40\\AREPONSES-1-C",   // Up: back over the closed fields
      "CHOIX_PRIN-40\\AREPONSES-2-C",   // "O": the name opens
      "CHOIX_PRIN-40\\AREPONSES-2-C",   // a blank name is refused
      "CHOIX_PRIN-40\\AREPONSES-3-C",   // and the port is now skipped: Enter here ends
  };
  EXPECT_EQ(visits, expected);
  EXPECT_FALSE(platform::active_field());

  // A wrong answer keeps the cursor in its field.
  visits.clear();
  screen.keys({keys::kF1, 'X', keys::kEnter, keys::kF1, keys::kBackspace, 'N', keys::kEnter, '4', keys::kEnter,
               keys::kF1, keys::kBackspace, '2', keys::kEnter});
  run();
  EXPECT_EQ(answers[0], "N");
  EXPECT_EQ(answers[3], "2");
  expected = {"CHOIX_PRIN-40\\AREPONSES-1-C", "CHOIX_PRIN-40\\AREPONSES-1-C", "CHOIX_PRIN-40\\AREPONSES-10-C"};
  EXPECT_EQ(visits, expected);
}

TEST_F(Form, EscapeArrowsAndConfirmEndTheEditingAsTheyShould) {
  // Escape: the field being edited keeps its value, the ones left before keep theirs.
  screen.keys({keys::kBackspace, 'O', keys::kEnter, 'a', 'b', keys::kEsc});
  EXPECT_EQ(run(), keys::kEsc);
  EXPECT_EQ(con::last_key(), keys::kEsc);
  EXPECT_EQ(answers[0], "O");
  EXPECT_EQ(answers[1], "        ");
  EXPECT_EQ(screen.row(7, 31, 8), "        ");

  // Up on the first field and PgDn anywhere end the editing with that key.
  screen.keys({keys::kUp});
  EXPECT_EQ(run(), keys::kUp);
  screen.keys({keys::kEnter, 'c', keys::kPgDn});
  EXPECT_EQ(run(), keys::kPgDn);
  EXPECT_EQ(answers[1], "C       ");

  // Confirm off: filling a field moves on, filling the last one ends.
  con::settings().confirm = false;
  answers = {"N", "        ", "O", "1"};
  screen.keys({'N', '3'});
  EXPECT_EQ(run(), '3');
  EXPECT_EQ(answers[3], "3");
}

TEST_F(Form, LabelsAndFieldsInTheirColours) {
  fields[0].label = "+ Fichier :";
  screen.at_wait([&] {
    EXPECT_EQ(screen.row(6, 19, 13), "+ Fichier : N");
    EXPECT_EQ(screen.attr_run(6, 19, 29), "N/W");
    EXPECT_EQ(screen.attr(6, 31), "W+/BG");
    EXPECT_EQ(screen.attr(9, 28), "W+/BG");
    EXPECT_EQ(con::cursor_row(), 6);
    EXPECT_EQ(con::cursor_col(), 31);
  });
  screen.keys({keys::kEsc});
  run();
  // With a fifth colour the fields not being edited take it.
  screen.at_wait([&] {
    EXPECT_EQ(screen.attr(6, 31), "N/W");
    EXPECT_EQ(screen.attr(9, 28), "W+/BG");
  });
  screen.keys({keys::kEsc});
  platform::read_fields(fields, {.colours = "GR+/BG,N/W,,,W+/BG"});
}

TEST_F(Fields, AScrollingWindowShowsTheEndBeingTyped) {
  std::string criterion(25, ' ');
  std::vector<Field> fields = {
      {.row = 20, .col = 3, .name = "cCritere", .text = &criterion, .picture = {.upper = true, .window = 17}}};
  std::string seen;
  con::set_hot_key(keys::kF1, [&](const std::string&, int, const std::string& var) {
    auto active = platform::active_field();
    seen = var + "-" + std::to_string(active->subscript_or_length) + "-" + active->type;
  });
  screen.type("abcdefghijklmnopqrst");
  screen.keys({keys::kF1, keys::kEnter});
  for (int i = 0; i < 20; ++i) screen.at_wait([] {});
  screen.at_wait([&] {
    EXPECT_EQ(screen.row(20, 3, 17), "EFGHIJKLMNOPQRST ");
    EXPECT_EQ(con::cursor_col(), 19);
  });
  platform::read_fields(fields, {});
  EXPECT_EQ(seen, "CCRITERE-25-C");
  EXPECT_EQ(criterion, "ABCDEFGHIJKLMNOPQRST     ");
  EXPECT_EQ(screen.row(20, 3, 17), "ABCDEFGHIJKLMNOPQ");  // a field left shows its start
  EXPECT_EQ(screen.row(20, 20, 1), " ");                  // nothing past the window
}

}  // namespace
