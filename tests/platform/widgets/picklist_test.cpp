#include "platform/widgets/picklist.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/console/keys.h"
#include "support/console_fixture.h"

using namespace quillor;
using platform::PickAnswer;
using platform::PickList;
using platform::PickMode;

namespace {

class PickListTest : public test::ConsoleTest {
 protected:
  // The finder's sort box, the current key's item (1) unavailable.
  PickList sort_box() {
    PickList list;
    list.rect = {10, 32, 14, 46};
    list.items = {" Par le titre  ", " Par le nom    ", " Par la taille ", " par la date   "};
    list.available = {false, true, true, true};
    list.colours = "N/W, W+/B,,,N+/W";
    return list;
  }
  // The Post-It menu with its two blank items.
  PickList menu() {
    PickList list;
    list.rect = {3, 6, 13, 13};
    list.items = {"Nouveau", "Ouvrir",   "Naviguer", "Chercher", "        ", "Effacer",
                  "Trier",   "Exporter", "Imprimer", "        ", "Quitter"};
    list.available = {true, true, true, true, false, true, true, true, true, false, true};
    list.colours = "W+/BG,GR+/BG,,,N+/BG";
    return list;
  }
};

TEST_F(PickListTest, UnavailableItemsAreShownInTheFifthColourAndSkipped) {
  PickList list = sort_box();
  screen.keys({keys::kUp, keys::kHome, keys::kDown, keys::kEnter});
  EXPECT_EQ(platform::pick_list(list), 3);
  EXPECT_EQ(screen.row(10, 32, 15), " Par le titre  ");
  EXPECT_EQ(screen.attr_run(10, 32, 46), "N+/W");
  EXPECT_EQ(screen.attr_run(11, 32, 46), "N/W");
  EXPECT_EQ(screen.attr_run(12, 32, 46), "W+/B");  // the chosen item stays highlighted

  // The last item unavailable: End stops on the one before it.
  list.available = {true, true, true, false};
  screen.keys({keys::kEnd, keys::kDown, keys::kEnter});
  EXPECT_EQ(platform::pick_list(list), 3);

  screen.keys({keys::kDown, keys::kEsc});
  EXPECT_EQ(platform::pick_list(list), 0);
}

TEST_F(PickListTest, ALetterMovesToTheNextItemBeginningWithIt) {
  PickList list = sort_box();
  list.available = {true, true, true, true};
  // "p" matches every item (leading blanks aside, any case): it walks them
  // in order and wraps after the last.
  screen.keys({'p', 'p', 'p', 'p', keys::kEnter});
  EXPECT_EQ(platform::pick_list(list), 1);
  screen.keys({'x', keys::kEnter});  // no item: the highlight stays
  EXPECT_EQ(platform::pick_list(list), 1);

  PickList m = menu();
  screen.keys({'e', 'E', 'e', keys::kEnter});
  EXPECT_EQ(platform::pick_list(m), 6);  // Effacer, Exporter, then Effacer again
}

TEST_F(PickListTest, TheHookSeesEveryModeAndItsAnswersDecide) {
  // The Post-It menu's hook: Escape abandons, Enter selects, a character
  // moves and pushes a blank so that the legend follows.
  PickList list = menu();
  std::vector<std::pair<PickMode, int>> calls;
  list.hook = [&](PickMode mode, int item, int row) {
    calls.emplace_back(mode, item);
    EXPECT_EQ(row, item);  // the list fits its rectangle
    con::say(24, 0, "legend " + std::to_string(item) + "  ");
    if (mode != PickMode::kKey) return PickAnswer::kContinue;
    int key = con::last_key();
    if (key == keys::kEsc) return PickAnswer::kAbort;
    if (key == keys::kEnter) return PickAnswer::kSelect;
    if (key >= 33) {
      con::push_key(' ');
      return PickAnswer::kGoto;
    }
    return PickAnswer::kContinue;
  };
  screen.keys({keys::kUp, 'E', 'E', keys::kEnd, keys::kDown, keys::kF1, keys::kEnter});
  EXPECT_EQ(platform::pick_list(list), 11);
  using M = PickMode;
  // Idle comes after a move only when no typed-ahead key waits: the pushed
  // blank is what lets the hook see the item reached by a letter.
  std::vector<std::pair<PickMode, int>> expected = {
      {M::kIdle, 1},  {M::kTopHit, 1},     {M::kKey, 1},                  // Up on the first item, 'E' from Nouveau
      {M::kKey, 6},   {M::kKey, 6},                                       // the pushed blank, then 'E' on Effacer
      {M::kKey, 8},                                                       // the blank on Exporter
      {M::kIdle, 11}, {M::kBottomHit, 11}, {M::kKey, 11}, {M::kKey, 11},  // End, Down, F1, Enter
  };
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(screen.row(24, 0, 9), "legend 11");
  EXPECT_EQ(screen.row(7, 6, 8), "        ");
  EXPECT_EQ(screen.attr_run(7, 6, 13), "N+/BG");

  calls.clear();
  screen.keys({keys::kEsc});
  EXPECT_EQ(platform::pick_list(list), 0);

  // No item available: the hook hears it once and the answer is 0.
  list.available.assign(11, false);
  calls.clear();
  EXPECT_EQ(platform::pick_list(list), 0);
  ASSERT_EQ(calls.size(), 1U);
  EXPECT_EQ(calls[0].first, PickMode::kNoItem);
}

TEST_F(PickListTest, HotKeysRunWithTheListsOperationName) {
  PickList list = menu();
  list.proc = "POSTIT";
  list.line = 12;
  std::string seen;
  con::set_hot_key(keys::kF1, [&](const std::string& proc, int line, const std::string& var) {
    seen = proc + "-" + std::to_string(line) + "[" + var + "]";
  });
  screen.keys({keys::kF1, keys::kDown, keys::kEnter});
  EXPECT_EQ(platform::pick_list(list), 2);
  EXPECT_EQ(seen, "POSTIT-12[]");
}

TEST_F(PickListTest, ALongListScrollsInItsRectangle) {
  PickList list;
  list.rect = {5, 10, 9, 19};  // five rows
  for (int i = 1; i <= 30; ++i) list.items.push_back("choice " + std::to_string(i));
  list.colours = "W/B, N/W";
  list.initial = 12;  // shown on the bottom row
  screen.at_wait([&] {
    EXPECT_EQ(screen.row(5, 10, 10), "choice 8  ");
    EXPECT_EQ(screen.row(9, 10, 10), "choice 12 ");
    EXPECT_EQ(screen.attr_run(9, 10, 19), "N/W");
  });
  screen.keys({keys::kEnd, keys::kPgUp, keys::kUp, keys::kEnter});
  EXPECT_EQ(platform::pick_list(list), 24);
  EXPECT_EQ(screen.row(5, 10, 10), "choice 24 ");
  EXPECT_EQ(screen.row(9, 10, 10), "choice 28 ");
}

}  // namespace
