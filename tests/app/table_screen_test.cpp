// The steps the table screens share: array skip, letter search and the
// entry counter.
#include "app/reader/table_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/cp437.h"

namespace quillor::app {
namespace {

using namespace quillor::literals;

// Positions are 1-based. `step` is the signed move asked for, `want_moved` the move the call
// returns, and `want_index` the value it leaves in the index passed by reference.
struct SkipCase {
  int step, index, count;
  int want_moved, want_index;
};

TEST(SkipArray, MovesWithinTheArray) {
  // The move is cut at the ends of the array and the return value is what is left of it: a step of
  // 5 from 8 of 10 returns 2 and lands on 10, and -9 from 6 returns -5 and lands on 1. With a
  // count of 0 the index stays at 1 and nothing moves.
  const SkipCase cases[] = {
      {1, 1, 10, 1, 2},  {5, 3, 10, 5, 8},   {5, 8, 10, 2, 10},  {1, 10, 10, 0, 10},
      {-1, 1, 10, 0, 1}, {-4, 6, 10, -4, 2}, {-9, 6, 10, -5, 1}, {0, 4, 10, 0, 4},
      {1, 1, 0, 0, 1},   {-1, 1, 0, 0, 1},   {19, 1, 1, 0, 1},
  };
  for (const auto& c : cases) {
    int index = c.index;
    EXPECT_EQ(skip_array_index(c.step, index, c.count), c.want_moved)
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

// The search starts after the current item, goes round past the end and stops short of the item it
// left. From 6, R finds item 1; from 3, B fails because "Bleu" is itself the current item. Item
// texts are folded to upper case without accent before the comparison, but the letter given is
// not.
TEST(Chercher, FindsTheNextItemByItsFirstLetter) {
  const std::vector<std::string> items = {
      "  Rouge",                         // 1: leading blanks do not count
      "rose",                            // 2: lower case matches
      "Bleu",                            // 3
      std::string("\x82", 1) + "t\x82",  // 4: "été" matches E
      "",                                // 5: an empty text never matches
      "Rubis",                           // 6
      "   ",                             // 7: blanks only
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
    EXPECT_EQ(find_by_first_letter(c.letter, index, items), c.want_found) << c.name;
    // A failed search must leave the index where it was, so the cursor does not jump when a letter
    // matches nothing.
    EXPECT_EQ(index, c.want_index) << c.name;
  }
}

// The current item is no candidate, so a list of one has nothing to offer even when its letter
// matches. The empty list checks that index 1, which points at no item there, is not read.
TEST(Chercher, SingleItemIsNeverFound) {
  const std::vector<std::string> one = {"Alpha"};
  int index = 1;
  EXPECT_FALSE(find_by_first_letter('A', index, one));
  EXPECT_EQ(index, 1);
  const std::vector<std::string> none;
  EXPECT_FALSE(find_by_first_letter('A', index, none));
}

TEST(Chercher, ReadsRecordsThroughTheirTextAccessor) {
  struct Record {
    std::string mark, title;
  };
  const std::vector<Record> records = {{"", "Alpha"}, {"!", "Beta"}, {"", "Bravo"}};
  int index = 1;
  // The accessor is called with 1-based positions, hence the `i - 1`. Only the title is handed
  // over, so the "!" in `mark` plays no part in the match.
  const auto title = [&records](int i) { return std::string_view(records[static_cast<std::size_t>(i - 1)].title); };
  ASSERT_TRUE(find_by_first_letter('B', index, 3, title));
  EXPECT_EQ(index, 2);
  ASSERT_TRUE(find_by_first_letter('B', index, 3, title));
  EXPECT_EQ(index, 3);
  // From 3 the search wraps, passes over "Alpha" and comes back to "Beta" at 2.
  ASSERT_TRUE(find_by_first_letter('B', index, 3, title));
  EXPECT_EQ(index, 2);
}

TEST(CountText, RightAlignsTheNumberAndKeepsALongerOne) {
  struct Case {
    int index, count;
    std::string_view text;
  };
  // Only the index is padded, to three columns; the count follows the slash at its own width.
  const Case cases[] = {
      {3, 12, "  3/12 Entrées"_cp},
      {1, 1, "  1/1 Entrée "_cp},  // the singular keeps the width of the plural
      {250, 250, "250/250 Entrées"_cp},
      {1234, 5000, "1234/5000 Entrées"_cp},  // past three digits nothing is cut
  };
  for (const Case& c : cases) EXPECT_EQ(count_text(c.index, c.count), c.text) << c.index << "/" << c.count;
}

}  // namespace
}  // namespace quillor::app
