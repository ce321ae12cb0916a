// The shared table steps: view priming, array skip and letter search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/entry_list.h"

namespace quillor::app {
namespace {


struct ViewCase {
  int count, rows, item, row;
  int want_top, want_row;
};

TEST(CalcView, PrimesTopItemAndCursorRow) {
  const ViewCase cases[] = {
      {100, 19, 90, 5, 82, 9},   // on the last page: the row follows the item
      {100, 19, 40, 7, 34, 7},   // in the middle: the row is kept
      {12, 19, 8, 3, 1, 8},      // within the first page
      {100, 19, 19, 4, 1, 19},   // last item of the first page
      {100, 19, 20, 4, 17, 4},   // first item past the first page
      {100, 19, 81, 4, 78, 4},   // last item before the last page
      {100, 19, 82, 4, 82, 1},   // first item of the last page
      {100, 19, 100, 4, 82, 19}, // last item
      {100, 19, 101, 4, 1, 1},   // beyond the list: from the top
      {0, 19, 1, 1, 1, 1},       // empty list
      {100, 19, 0, 5, 1, 1},     // an item below 1 is the first
      {100, 19, 50, 0, 50, 1},   // a row below 1 is the first
      {100, 19, 50, 30, 32, 19}, // a row below the table is the last
  };
  for (const auto& c : cases) {
    const ViewStart v = calc_view(c.count, c.rows, c.item, c.row);
    EXPECT_EQ(v.top, c.want_top) << c.count << " items, item " << c.item << ", row " << c.row;
    EXPECT_EQ(v.row, c.want_row) << c.count << " items, item " << c.item << ", row " << c.row;
  }
}

TEST(CalcPos, TurnsTheWantedItemIntoTheTopItem) {
  guide::VisitPosition position;
  position.line = 90;
  position.row = 5;
  CALC_POS(100, 19, position);
  EXPECT_EQ(position.line, 82);
  EXPECT_EQ(position.row, 9);
}

TEST(Selection, MarksEveryRealItem) {
  guide::EntryList list{{"", "", ""}, {"un", "deux", "Suite des entr\x82" "es..."}, {500, -1, guide::kContinuation}};
  SELECTION(list, guide::kMark);
  EXPECT_EQ(list.marks, (std::vector<std::string>{"\xFB", "\xFB", ""})) << "the continuation item stays unmarked";
  SELECTION(list, "");
  EXPECT_EQ(list.marks, (std::vector<std::string>{"", "", ""}));
  guide::EntryList plain{{"", ""}, {"un", "deux"}, {500, 600}};
  SELECTION(plain, guide::kMark);
  EXPECT_EQ(plain.marks, (std::vector<std::string>{"\xFB", "\xFB"}));
}

struct SkipCase {
  int step, index, count;
  int want_moved, want_index;
};

TEST(SkipArray, MovesWithinTheArray) {
  const SkipCase cases[] = {
      {1, 1, 10, 1, 2},   {5, 3, 10, 5, 8},    {5, 8, 10, 2, 10}, {1, 10, 10, 0, 10},
      {-1, 1, 10, 0, 1},  {-4, 6, 10, -4, 2},  {-9, 6, 10, -5, 1}, {0, 4, 10, 0, 4},
      {1, 1, 0, 0, 1},    {-1, 1, 0, 0, 1},    {19, 1, 1, 0, 1},
  };
  for (const auto& c : cases) {
    int index = c.index;
    EXPECT_EQ(SKIPARRAY(c.step, index, c.count), c.want_moved)
        << "step " << c.step << " from " << c.index << " of " << c.count;
    EXPECT_EQ(index, c.want_index) << "step " << c.step << " from " << c.index << " of " << c.count;
  }
}

struct SearchCase {
  const char* name;
  unsigned char letter;
  int from;
  bool want_found;
  int want_index;
};

TEST(Chercher, FindsTheNextItemByItsFirstLetter) {
  const std::vector<std::string> items = {
      "  Rouge",                 // 1: leading blanks do not count
      "rose",                    // 2: lower case matches
      "Bleu",                    // 3
      std::string("\x82", 1) + "t\x82",  // 4: "été" matches E
      "",                        // 5: an empty text never matches
      "Rubis",                   // 6
      "   ",                     // 7: blanks only
  };
  const SearchCase cases[] = {
      {"next R after the current R", 'R', 1, true, 2},
      {"R again", 'R', 2, true, 6},
      {"R wraps to the top", 'R', 6, true, 1},
      {"accented lower case", 'E', 1, true, 4},
      {"no item begins with it", 'Z', 3, false, 3},
      {"only the current item begins with it", 'B', 3, false, 3},
      {"lower-case letter is not upper-cased here", 'r', 1, false, 1},
  };
  for (const auto& c : cases) {
    int index = c.from;
    EXPECT_EQ(CHERCHER(c.letter, index, items), c.want_found) << c.name;
    EXPECT_EQ(index, c.want_index) << c.name;
  }
}

TEST(Chercher, SingleItemIsNeverFound) {
  const std::vector<std::string> one = {"Alpha"};
  int index = 1;
  EXPECT_FALSE(CHERCHER('A', index, one));
  EXPECT_EQ(index, 1);
  const std::vector<std::string> none;
  EXPECT_FALSE(CHERCHER('A', index, none));
}

TEST(Chercher, ReadsRecordsThroughTheirTextAccessor) {
  struct Record {
    std::string mark, title;
  };
  const std::vector<Record> records = {{"", "Alpha"}, {"!", "Beta"}, {"", "Bravo"}};
  int index = 1;
  const auto title = [&records](int i) { return std::string_view(records[static_cast<std::size_t>(i - 1)].title); };
  ASSERT_TRUE(CHERCHER('B', index, 3, title));
  EXPECT_EQ(index, 2);
  ASSERT_TRUE(CHERCHER('B', index, 3, title));
  EXPECT_EQ(index, 3);
  ASSERT_TRUE(CHERCHER('B', index, 3, title));
  EXPECT_EQ(index, 2);
}

}  // namespace
}  // namespace quillor::app
