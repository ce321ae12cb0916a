// The first view of an entry list and the marking of a whole list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/reader/entry_list.h"

namespace quillor::app {
namespace {

struct ViewCase {
  int count, rows, item, row;
  int want_top, want_row;
};

TEST(CalcView, PrimesTopItemAndCursorRow) {
  const ViewCase cases[] = {
      {100, 19, 90, 5, 82, 9},    // on the last page: the row follows the item
      {100, 19, 40, 7, 34, 7},    // in the middle: the row is kept
      {12, 19, 8, 3, 1, 8},       // within the first page
      {100, 19, 19, 4, 1, 19},    // last item of the first page
      {100, 19, 20, 4, 17, 4},    // first item past the first page
      {100, 19, 81, 4, 78, 4},    // last item before the last page
      {100, 19, 82, 4, 82, 1},    // first item of the last page
      {100, 19, 100, 4, 82, 19},  // last item
      {100, 19, 101, 4, 1, 1},    // beyond the list: from the top
      {0, 19, 1, 1, 1, 1},        // empty list
      {100, 19, 0, 5, 1, 1},      // an item below 1 is the first
      {100, 19, 50, 0, 50, 1},    // a row below 1 is the first
      {100, 19, 50, 30, 32, 19},  // a row below the table is the last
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
  place_entry_list_view(100, 19, position);
  EXPECT_EQ(position.line, 82);
  EXPECT_EQ(position.row, 9);
}

TEST(Selection, MarksEveryRealItem) {
  guide::EntryList list{{"", "", ""},
                        {"un", "deux",
                         "Suite des entr\x82"
                         "es..."},
                        {500, -1, guide::kContinuation}};
  set_all_marks(list, guide::kMark);
  EXPECT_EQ(list.marks, (std::vector<std::string>{"\xFB", "\xFB", ""})) << "the continuation item stays unmarked";
  set_all_marks(list, "");
  EXPECT_EQ(list.marks, (std::vector<std::string>{"", "", ""}));
  guide::EntryList plain{{"", ""}, {"un", "deux"}, {500, 600}};
  set_all_marks(plain, guide::kMark);
  EXPECT_EQ(plain.marks, (std::vector<std::string>{"\xFB", "\xFB"}));
}

}  // namespace
}  // namespace quillor::app
