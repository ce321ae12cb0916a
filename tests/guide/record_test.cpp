// Whole records, as the print walk reads them, against the browsers'
// reading of the same records: one decoder under both, so they agree on
// every field, whatever the see-also block looks like; and reading a whole
// record leaves the record on screen as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guide/guide.h"
#include "guide_fixture.h"

namespace quillor::test {
namespace {

using Lines = std::vector<std::string>;
using Positions = std::vector<guide::Position>;

class Records : public GuideTest {
 protected:
  // What the browsers read at `at`: every page of a long list joined, the
  // continuation items left out, and the see-also links without the
  // navigation links added after them.
  guide::Record visit(guide::Position at, std::size_t links) {
    // Pages are added to one record until a page comes without a continuation item. A text is
    // whole after one read and returns from inside the loop.
    guide::Record seen;
    guide::Action mode = guide::Action::kShow;
    for (;;) {
      if (!read_at(at, mode, &seen.type)) {
        // A failed read on a later page also ends here, so the type of -1 makes the comparison
        // fail instead of passing a partial list.
        seen.type = -1;
        return seen;
      }
      const guide::VisitPosition position = guide::visit_position_or_default();
      seen.head.parent_menu = position.parent_menu;
      seen.head.parent_prompt = position.parent_prompt;
      // Lines are present only when the record on screen is a text; otherwise the entry list holds
      // what was read.
      if (const Lines* lines = guide::text_lines()) {
        seen.texts = *lines;
        if (const guide::SeeAlsoList* all = guide::see_also_list(); all && links > 0) {
          seen.see_also.emplace();
          // The navigation links come last in the list, so the first `links` entries are the
          // record's own. The caller must not ask for more links than the list holds.
          seen.see_also->labels.assign(all->labels.begin(), all->labels.begin() + static_cast<long>(links));
          seen.see_also->targets.assign(all->targets.begin(), all->targets.begin() + static_cast<long>(links));
        }
        return seen;
      }
      const guide::EntryList& list = *guide::entry_list();
      // When more pages follow, the last item's target is kContinuation. That item is no part of
      // the record, so one is taken off both the texts and the targets.
      bool more = !list.targets.empty() && list.targets.back() == guide::kContinuation;
      std::size_t items = list.texts.size() - (more ? 1 : 0);
      seen.texts.insert(seen.texts.end(), list.texts.begin(), list.texts.begin() + static_cast<long>(items));
      seen.targets.insert(seen.targets.end(), list.targets.begin(), list.targets.begin() + static_cast<long>(items));
      if (!more) return seen;
      // The position stays the same for every page; the mode alone moves the reading on.
      mode = guide::Action::kNextPage;
    }
  }
};

TEST_F(Records, WholeRecordsAgreeWithTheBrowsers) {
  GuideBuilder g;
  auto target = g.long_entry({"Cible"});
  auto small = g.short_entry();
  for (const char* item : {"Un", "Deux", "Trois"}) g.item(small, item, target);
  auto paged = g.short_entry();
  // Odd items lead to the text and even ones nowhere, so targets that slip by one item between
  // pages no longer match.
  for (int i = 0; i < 600; ++i) g.item(paged, "article " + std::to_string(i), i % 2 ? Target(target) : Target());
  struct Case {
    const char* what;
    EntryRef entry;
    std::size_t links;  // see-also links expected
  };
  std::vector<Case> cases = {{"a list of 3 items", small, 0}, {"a list of 600 items", paged, 0}};
  // Adds a text with two links, then alters its see-also block. A shift of 0 or an absent flag
  // leaves the block as built, while a flag of 0 is really written, hence the optional.
  auto text = [&](const char* what, int shift, std::optional<int> flag, std::size_t links) {
    auto t = g.long_entry({std::string(what), "^bdeux^b lignes"});
    g.see_also(t, "Voir A", target);
    g.see_also(t, "Voir B", Target::at(-1));
    if (shift) g.see_also_shift(t, shift);
    if (flag) g.see_also_flag(t, *flag);
    cases.push_back({what, t, links});
  };
  text("two links", 0, std::nullopt, 2);
  text("the count 2 bytes early", -2, std::nullopt, 2);
  text("the count 1 byte late", 1, std::nullopt, 2);
  text("the count 2 bytes late", 2, std::nullopt, 2);
  // The flag only says whether a block follows: real guides write a byte
  // count there, which a text of more than 32 KB would take past 0x7FFF.
  text("a flag read as negative", 0, 0x8000, 2);
  // The two links are still in the file, but a flag of 0 hides them, so neither reading may give a
  // see-also block.
  text("a block without its flag", 0, 0, 0);
  int m = g.menu("Menu");
  g.prompt(m, "Petite", small);
  g.prompt(m, "Longue", paged);
  // The guide is built and written here, so every entry and menu must be added before this line.
  open(g);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    guide::Record whole;
    ASSERT_TRUE(guide::read_record(g.position(c.entry), 0, whole)) << guide::last_error_text();
    guide::Record seen = visit(g.position(c.entry), c.links);
    EXPECT_EQ(whole.type, seen.type);
    EXPECT_EQ(whole.texts, seen.texts);
    EXPECT_EQ(whole.targets, seen.targets);
    EXPECT_EQ(whole.head.parent_menu, seen.head.parent_menu);
    EXPECT_EQ(whole.head.parent_prompt, seen.head.parent_prompt);
    // Both readings are checked against the expected count, not just against each other, and
    // stopping here keeps the lines below from using an empty optional.
    ASSERT_EQ(whole.see_also.has_value(), c.links > 0);
    ASSERT_EQ(seen.see_also.has_value(), c.links > 0);
    if (c.links > 0) {
      // The literal values catch a mistake that both readings would share, as they use one
      // decoder.
      EXPECT_EQ(whole.see_also->labels, (Lines{"Voir A", "Voir B"}));
      EXPECT_EQ(whole.see_also->labels, seen.see_also->labels);
      EXPECT_EQ(whole.see_also->targets, (Positions{g.position(target), -1}));
      EXPECT_EQ(whole.see_also->targets, seen.see_also->targets);
    }
  }
}

TEST_F(Records, AWholeRecordLeavesTheRecordOnScreen) {
  GuideBuilder g;
  auto text = g.long_entry({"Texte"});
  auto list = g.short_entry();
  for (int i = 0; i < 300; ++i) g.item(list, "article " + std::to_string(i), text);
  g.prompt(g.menu("Menu"), "Liste", list);
  open(g);
  ASSERT_TRUE(read_at(g.position(list), guide::Action::kShow));
  // The second page is put on screen so that a whole read which started the paging again would be
  // noticed.
  ASSERT_TRUE(read_at(g.position(list), guide::Action::kNextPage));
  // A copy is needed: a reference would follow any change and compare equal to itself.
  const Lines on_screen = guide::entry_list()->texts;
  const int shown = guide::paging_state()->shown;

  guide::Record whole;
  ASSERT_TRUE(guide::read_record(g.position(list), 1, whole));
  EXPECT_EQ(whole.texts.size(), 300u);
  // A text read while a list is on screen must not publish its lines, which the null text_lines()
  // below checks.
  ASSERT_TRUE(guide::read_record(g.position(text), 1, whole));
  EXPECT_EQ(guide::entry_list()->texts, on_screen);
  EXPECT_EQ(guide::paging_state()->shown, shown);
  EXPECT_EQ(guide::text_lines(), nullptr);
}

TEST_F(Records, WhereNoRecordStandsNoneIsRead) {
  GuideBuilder g;
  auto text = g.long_entry({"Texte"});
  auto odd = g.long_entry({"Autre"});
  // The entry is laid out as a text, but its type is neither 0 (short) nor 1 (long), the two kinds
  // that can be read.
  g.type(odd, 7);
  g.prompt(g.menu("Menu"), "Texte", text);
  open(g);
  const guide::Position end = static_cast<guide::Position>(guide::guide_header()->size);
  struct Case {
    const char* what;
    guide::Position at;
    int type;
  };
  // Where no record can be read the type stays -1. For an unknown kind the type found, 7, is still
  // reported although the read fails.
  const std::vector<Case> cases = {
      {"at the end of the file", end, -1},
      {"past it", end + 100, -1},
      {"before the start", -5, -1},
      {"a record of another type", g.position(odd), 7},
  };
  for (const Case& c : cases) {
    guide::Record whole;
    EXPECT_FALSE(guide::read_record(c.at, 0, whole)) << c.what;
    EXPECT_EQ(whole.type, c.type) << c.what;
    EXPECT_TRUE(whole.texts.empty()) << c.what;
  }
}

}  // namespace
}  // namespace quillor::test
