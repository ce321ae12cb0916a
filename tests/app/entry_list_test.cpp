// The entry list browser on the headless console: layout and colours,
// moves, marks, search, the codes it leaves with, and paged lists.
#include "app/reader/entry_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/reader/table_screen.h"
#include "platform/base/cp437.h"
#include "platform/base/strings.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "support/console_fixture.h"

namespace quillor::app {
namespace {

using namespace quillor::literals;

// Table row r is on screen row kRow0 + r - 1. The 19 table rows therefore fill screen rows 4 to
// 22, which is where the two scroll arrows are expected.
constexpr int kRow0 = 4;  // screen row of table row 1

// "Article 1", "Article 2", ... leading to 1000, 1001, ...
guide::EntryList articles(int n, int first_number = 1) {
  guide::EntryList list;
  for (int i = 0; i < n; ++i) {
    list.marks.emplace_back();
    list.texts.push_back("Article " + std::to_string(first_number + i));
    // The target carries the item's number in the whole list, so a test reads the opened item from
    // position - 1000. With first_number 251, the first item is "Article 251" and leads to 1251.
    list.targets.push_back(1000 + first_number + i);
  }
  return list;
}

void add_continuation(guide::EntryList& list) {
  list.marks.emplace_back();
  list.texts.push_back(std::string("Suite des entrées..."_cp));
  // The continuation is an ordinary row for the cursor, and End lands on it, but its special
  // target keeps it out of the marks and out of the counter.
  list.targets.push_back(guide::kContinuation);
}

// Position 500 is no item's target, so it shows up as unchanged when nothing was opened. With the
// default parent kNone, Escape does not leave the list; a test that ends with Escape must pass a
// parent.
guide::VisitPosition wanted(int line, int row = 1, guide::Position parent = guide::kNone) {
  guide::VisitPosition position;
  position.position = 500;
  position.parent = parent;
  position.line = line;
  position.row = row;
  return position;
}

// Tests drive the real browser with queued keys. A callback given to at_wait runs when the browser
// next waits for a key, so it sees the screen before that key acts. Keys and callbacks have to be
// queued before the browser is called, since it returns only on a key that leaves the list.
class EntryListTest : public test::ConsoleTest {
 protected:
  guide::Action run(guide::EntryList& list, guide::VisitPosition& position, std::initializer_list<int> keys,
                    const guide::PagingState* pages = nullptr) {
    screen.keys(keys);
    return browse_entry_list(list, position, pages);
  }
  // The counter on row 2, without the centring blanks.
  std::string counter() const { return platform::trim_both(screen.row(2)); }
  // Table row (1-based) under the cursor, from the cursor colour.
  int cursor_row() const {
    // The highlight has two possible colours and both count as the cursor. The result is 0 when no
    // table row is highlighted, so callers must not use it as a row unchecked.
    for (int r = 1; r <= kTableRows; ++r)
      if (screen.attr(kRow0 + r - 1, 1) == "N/BG" || screen.attr(kRow0 + r - 1, 1) == "N+/BG") return r;
    return 0;
  }
  // Columns 1 to 78 hold the text; the mark in column 0 and the scroll bar in column 79 are left
  // out. Trimming also drops an item's own leading blanks.
  std::string text_at(int table_row) const { return platform::trim_both(screen.row(kRow0 + table_row - 1, 1, 78)); }
};

TEST_F(EntryListTest, FirstScreenLayoutAndColours) {
  auto list = articles(12);
  list.targets[2] = -1;  // item 3 leads nowhere
  list.marks[1] = std::string(guide::kMark);
  auto position = wanted(8, 3);
  std::string counter_text, status, blank_row;
  int row = 0;
  screen.at_wait([&] {
    counter_text = counter();
    status = screen.row(24);
    row = cursor_row();
    // kRow0 + 12 is table row 13, the first one below the 12 items.
    blank_row = screen.row(kRow0 + 12, 0, 79);
  });
  EXPECT_EQ(run(list, position, {keys::kEnter}), guide::Action::kItem);
  EXPECT_EQ(counter_text, "8/12 Entrées");
  EXPECT_NE(status.find("◄─┘ Texte"), std::string::npos) << status;
  EXPECT_NE(status.find("F10/Alt+Lettre Menu"), std::string::npos) << status;
  EXPECT_EQ(row, 8) << "12 items: the wanted item sits on its own row";
  EXPECT_EQ(text_at(1), "Article 1");
  EXPECT_EQ(screen.attr_run(kRow0, 1, 78), "BG+/B");
  EXPECT_EQ(screen.row(kRow0 + 1, 0, 1), "√");
  EXPECT_EQ(screen.attr(kRow0 + 1, 0), "R+/B");
  EXPECT_EQ(screen.attr_run(kRow0 + 2, 1, 78), "GR+/B") << "an item leading nowhere";
  EXPECT_EQ(blank_row, std::string(79, ' ')) << "rows below the last item stay blank";
  EXPECT_EQ(screen.row(kRow0 - 0, 79, 1), "↑");
  EXPECT_EQ(screen.row(22, 79, 1), "↓");
  EXPECT_EQ(screen.attr(kRow0, 79), "N/W");
  EXPECT_EQ(position.position, 1008);
  EXPECT_EQ(position.row, 8);
}

TEST_F(EntryListTest, ViewPrimingOnALongList) {
  auto list = articles(100);
  // The last page of 100 items starts at 100 - 19 + 1 = 82, so item 90 goes to row 90 - 82 + 1 = 9
  // and the wanted row 5 is given up.
  auto position = wanted(90, 5);
  int row = 0;
  std::string top;
  screen.at_wait([&] {
    row = cursor_row();
    top = text_at(1);
  });
  EXPECT_EQ(run(list, position, {keys::kEnter}), guide::Action::kItem);
  EXPECT_EQ(top, "Article 82");
  EXPECT_EQ(row, 9);
  EXPECT_EQ(position.position, 1090);
  EXPECT_EQ(position.row, 9);
}

TEST_F(EntryListTest, MovesStopAtBothEnds) {
  struct Case {
    const char* name;
    int count, start;
    std::vector<int> keys;
    int want_item;
  };
  // A page is 19 items: from 1, PgDn reaches 20, and from 50, PgUp reaches 31. The first two cases
  // press three keys in a row at an end, and none of them may move off it.
  const Case cases[] = {
      {"Up at the first item", 30, 1, {keys::kUp, keys::kPgUp, keys::kHome}, 1},
      {"Down at the last item", 30, 30, {keys::kDown, keys::kPgDn, keys::kEnd}, 30},
      {"Down twice", 30, 1, {keys::kDown, keys::kDown}, 3},
      {"a page down", 100, 1, {keys::kPgDn}, 20},
      {"a page up", 100, 50, {keys::kPgUp}, 31},
      {"End then Home", 30, 5, {keys::kEnd, keys::kHome}, 1},
      {"End then Up", 30, 1, {keys::kEnd, keys::kUp}, 29},
  };
  for (const auto& c : cases) {
    auto list = articles(c.count);
    auto position = wanted(c.start);
    for (int k : c.keys) screen.key(k);
    // Enter opens the item under the cursor, so the target written back reveals where the moves
    // ended.
    screen.key(keys::kEnter);
    EXPECT_EQ(browse_entry_list(list, position, nullptr), guide::Action::kItem) << c.name;
    EXPECT_EQ(position.position, 1000 + c.want_item) << c.name;
  }
}

TEST_F(EntryListTest, SpaceF8AndF9SetTheMarks) {
  auto list = articles(4);
  list.targets[1] = -1;
  add_continuation(list);
  auto position = wanted(1, 1, 300);
  // Space on item 1, on item 2 (leading nowhere: marked too), on "Suite".
  screen.keys({' ', keys::kDown, ' ', keys::kEnd, ' ', keys::kEsc});
  EXPECT_EQ(browse_entry_list(list, position, nullptr), guide::Action::kBack);
  EXPECT_EQ(list.marks, (std::vector<std::string>{"\xFB", "\xFB", "", "", ""}));
  EXPECT_EQ(screen.row(kRow0, 0, 1), "√");
  EXPECT_EQ(screen.row(kRow0 + 1, 0, 1), "√");

  // Leaving with Escape wrote the parent into position, so it is set up afresh. The list keeps its
  // marks on items 1 and 2, so F9 is also tried on items already marked and must not toggle them
  // off.
  position = wanted(1, 1, 300);
  screen.keys({keys::f(9)});
  std::string after_f9;
  screen.at_wait([] {});  // the wait for F9
  screen.at_wait(
      [&] { after_f9 = screen.row(kRow0, 0, 1) + screen.row(kRow0 + 3, 0, 1) + screen.row(kRow0 + 4, 0, 1); });
  screen.keys({keys::f(8), keys::kEsc});
  EXPECT_EQ(browse_entry_list(list, position, nullptr), guide::Action::kBack);
  EXPECT_EQ(after_f9, "√√ ") << "F9 marks every item but the continuation";
  EXPECT_EQ(list.marks, std::vector<std::string>(5, ""));
  EXPECT_EQ(screen.row(kRow0, 0, 1), " ");
}

TEST_F(EntryListTest, EnterAndEscapeLeaveOnlyWhenTheyLeadSomewhere) {
  auto list = articles(3);
  list.targets[0] = -1;
  add_continuation(list);
  // Enter on a dead item and Escape without parent do nothing; then Enter
  // on the continuation asks for the next page.
  auto position = wanted(1, 1);
  // End lands on row 4, the continuation below the three items. Had one of the first two keys left
  // the list, the result would differ and keys would still be pending.
  screen.keys({keys::kEnter, keys::kEsc, keys::kEnd, keys::kEnter});
  EXPECT_EQ(browse_entry_list(list, position, nullptr), guide::Action::kNextPage);
  EXPECT_EQ(position.position, 500) << "unchanged";
  EXPECT_EQ(position.row, 4);
  EXPECT_EQ(screen.pending(), 0u);

  // With a parent, Escape leaves and the parent's position, 300, replaces 500.
  position = wanted(2, 2, 300);
  screen.keys({keys::kEsc});
  EXPECT_EQ(browse_entry_list(list, position, nullptr), guide::Action::kBack);
  EXPECT_EQ(position.position, 300);
}

TEST_F(EntryListTest, FirstLetterSearch) {
  guide::EntryList list = articles(25);
  list.texts[0] = "Rouge";
  list.texts[1] = "  rose";
  list.texts[20] = "Rubis";
  struct Case {
    const char* name;
    int start, row;
    std::vector<int> keys;
    int want_item, want_row;
  };
  // The search starts after the current item, wraps round, and ignores case and leading blanks:
  // from item 1, R finds 2 ("  rose"), then 21 ("Rubis"), then 1 again. The item found goes on the
  // cursor row, so 21 on row 10 means that item 12 is at the top. Item 1 cannot sit lower than row
  // 1, which pulls the cursor up.
  const Case cases[] = {
      {"next R comes under the cursor", 1, 1, {'r'}, 2, 1},
      {"R three times wraps", 1, 1, {'R', 'R', 'R'}, 1, 1},
      {"a letter no other item begins with", 5, 5, {'z'}, 5, 5},
      {"the cursor row is pulled up to the item", 24, 19, {'R'}, 1, 1},
      {"rows below the table start are kept", 10, 10, {'R'}, 21, 10},
  };
  for (const auto& c : cases) {
    auto position = wanted(c.start, c.row);
    for (int k : c.keys) screen.key(k);
    screen.key(keys::kEnter);
    EXPECT_EQ(browse_entry_list(list, position, nullptr), guide::Action::kItem) << c.name;
    EXPECT_EQ(position.position, 1000 + c.want_item) << c.name;
    EXPECT_EQ(position.row, c.want_row) << c.name;
  }
}

// A list that fits in the window shows every item on its own row whatever
// is found: only the highlight moves (the cursor row rule of longer lists
// would put the item found on the cursor row and blank the rows above).
TEST_F(EntryListTest, AShortListKeepsEveryItemInPlaceAfterASearch) {
  guide::EntryList list;
  for (const char* text : {"Alpha", "Bravo", "Charlie", "Mike", "Zulu"}) {
    list.marks.emplace_back();
    list.texts.push_back(text);
    // The size is read after the text was added, so targets run from 1001, as in articles().
    list.targets.push_back(1000 + static_cast<int>(list.texts.size()));
  }
  struct Seen {
    std::vector<std::string> rows;
    int cursor = 0;
    std::string counter;
  };
  std::vector<Seen> seen;
  const auto look = [&] {
    Seen s{{}, cursor_row(), counter()};
    for (int r = 1; r <= 5; ++r) s.rows.push_back(text_at(r));
    seen.push_back(s);
  };
  // Four keys make four waits, so seen[i] is the screen after i keys, and the last look comes just
  // before Enter.
  for (int i = 0; i < 4; ++i) screen.at_wait(look);
  auto position = wanted(1, 1);
  // The first screen, then M from the first item, Z, and A wrapping back
  // to the top.
  EXPECT_EQ(run(list, position, {'M', 'z', 'a', keys::kEnter}), guide::Action::kItem);
  const std::vector<std::string> all = {"Alpha", "Bravo", "Charlie", "Mike", "Zulu"};
  ASSERT_EQ(seen.size(), 4u);
  const int rows[] = {1, 4, 5, 1};
  const char* counters[] = {"1/5 Entrées", "4/5 Entrées", "5/5 Entrées", "1/5 Entrées"};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].rows, all) << "after " << i << " keys";
    EXPECT_EQ(seen[i].cursor, rows[i]) << "after " << i << " keys";
    EXPECT_EQ(seen[i].counter, counters[i]) << "after " << i << " keys";
  }
  EXPECT_EQ(position.row, 1);
  EXPECT_EQ(position.position, 1001);
}

TEST_F(EntryListTest, PagedListsCountInTheWholeList) {
  struct Case {
    const char* name;
    int first_number, items;
    bool continued;
    guide::PagingState pages;
    int line;
    const char* want_counter;
    const char* want_text;
  };
  // The first two paging values are the number of the page's last item and the count of the whole
  // list. On the second page 500 - 250 = 250 items come before, so item 300 is the 50th here. The
  // continuation is not counted among the 250. A wanted line before the page, as 1 on the page
  // starting at 501, shows the page's first item.
  const Case cases[] = {
      {"second page of 600: item 300 is item 50",
       251,
       250,
       true,
       {500, 600, 0, 0, 0, 0},
       300,
       "300/600 Entrées",
       "Article 300"},
      {"first page of 600", 1, 250, true, {250, 600, 0, 0, 0, 0}, 7, "7/600 Entrées", "Article 7"},
      {"last page of 600", 501, 100, false, {600, 600, 0, 0, 0, 0}, 1, "501/600 Entrées", "Article 501"},
      {"last page of 251: one item", 251, 1, false, {251, 251, 0, 0, 0, 0}, 251, "251/251 Entrées", "Article 251"},
  };
  for (const auto& c : cases) {
    auto list = articles(c.items, c.first_number);
    if (c.continued) add_continuation(list);
    auto position = wanted(c.line, 1);
    std::string counter_text, text;
    screen.at_wait([&] {
      counter_text = counter();
      int r = cursor_row();
      // cursor_row() gives 0 when nothing is highlighted; an empty text then fails the comparison
      // instead of reading the row above the table.
      text = r ? text_at(r) : "";
    });
    screen.key(keys::kEnter);
    EXPECT_EQ(browse_entry_list(list, position, &c.pages), guide::Action::kItem) << c.name;
    EXPECT_EQ(counter_text, c.want_counter) << c.name;
    EXPECT_EQ(text, c.want_text) << c.name;
  }
}

TEST_F(EntryListTest, SingleItemCounterAndEmptyList) {
  auto one = articles(1);
  auto position = wanted(1);
  std::string counter_text;
  // The raw row is kept because counter() would trim the blank that is checked after the word.
  screen.at_wait([&] { counter_text = screen.row(2); });
  screen.keys({'A', ' ', keys::kEnter});
  EXPECT_EQ(browse_entry_list(one, position, nullptr), guide::Action::kItem);
  EXPECT_EQ(platform::trim_both(counter_text), "1/1 Entrée");
  // The character after "Entrée" must be a blank, not a plural s. The offset uses size() because é
  // takes two bytes in UTF-8.
  EXPECT_EQ(counter_text.substr(counter_text.find("Entrée") + std::string("Entrée").size(), 1), " ");

  // An entry without items: nothing to move, mark or open.
  guide::EntryList none;
  position = wanted(1, 1, 300);
  // Only the final Escape can leave, as there is a parent; F9 and Space must not add marks to an
  // empty list.
  screen.keys({keys::kDown, ' ', keys::f(9), 'A', keys::kEnter, keys::kEsc});
  EXPECT_EQ(browse_entry_list(none, position, nullptr), guide::Action::kBack);
  EXPECT_TRUE(none.marks.empty());
}

TEST_F(EntryListTest, F1RunsItsHandlerAndTheListGoesOn) {
  std::string context;
  con::set_hot_key(keys::kF1, [&context](const std::string& proc, int, const std::string&) { context = proc; });
  auto list = articles(3);
  auto position = wanted(1, 1, 300);
  // The handler gets the name of the procedure that was waiting. Down and Enter still act
  // afterwards and open item 2, so F1 neither left the list nor moved the cursor.
  screen.keys({keys::kF1, keys::kDown, keys::kEnter});
  EXPECT_EQ(browse_entry_list(list, position, nullptr), guide::Action::kItem);
  EXPECT_EQ(context, "BROWSE_ENT");
  EXPECT_EQ(position.position, 1002);
}

TEST_F(EntryListTest, RestoresTheColourOnLeaving) {
  colour::set("W/N");
  auto list = articles(3);
  auto position = wanted(1);
  screen.keys({keys::kEnter});
  browse_entry_list(list, position, nullptr);
  // The expected colour goes through parse_list and format, so both sides are compared in the same
  // written form.
  EXPECT_EQ(colour::get(), colour::format(colour::parse_list("W/N", colour::current())));
}

}  // namespace
}  // namespace quillor::app
