// Reading the record on screen: short entries and their pages, long
// entries with see-also and navigation links, and the questions asked
// about the record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guide/guide.h"
#include "guide_fixture.h"
#include "platform/base/cp437.h"

namespace quillor::test {
namespace {

using namespace quillor::literals;
using guide::Action;

// Builds guides with GuideBuilder, opens them, reads records through read_at and checks what is
// then held for the screen: an item list, or text lines with their links. That state carries over
// from one read to the next, so the order of reads matters: the action passed and the record read
// before decide which page appears and whether a back link is added. Numbered items get the text
// "Item i" and the target 100000 + i, so a shift by one shows in both. Looped cases close their
// guide before the next opens.
std::string item_text(int i) { return "Item " + std::to_string(i); }
guide::Position item_target(int i) { return 100000 + i; }

// A guide with one list of `n` items, reached from its menu.
struct ListGuide {
  explicit ListGuide(int n) {
    list = g.short_entry();
    for (int i = 1; i <= n; ++i) g.item(list, item_text(i), Target::at(item_target(i)));
    g.prompt(g.menu("Menu"), "Liste", list);
  }
  GuideBuilder g;
  EntryRef list;
};

class Entries : public GuideTest {
 protected:
  // Checks the list on screen holds items first..last, with the
  // continuation item when `continued`.
  void expect_items(int first, int last, bool continued) {
    const guide::EntryList* list = guide::entry_list();
    ASSERT_NE(list, nullptr);
    std::size_t n = static_cast<std::size_t>(last - first + 1) + (continued ? 1 : 0);
    ASSERT_EQ(list->texts.size(), n);
    ASSERT_EQ(list->targets.size(), n);
    ASSERT_EQ(list->marks.size(), n);
    for (int i = first; i <= last; ++i) {
      auto k = static_cast<std::size_t>(i - first);
      EXPECT_EQ(list->texts[k], item_text(i));
      EXPECT_EQ(list->targets[k], item_target(i));
      EXPECT_EQ(list->marks[k], "");
    }
    if (continued) {
      EXPECT_EQ(list->texts.back(), "Suite des entrées..."_cp);
      EXPECT_EQ(list->targets.back(), guide::kContinuation);
    }
  }
};

TEST_F(Entries, AShortEntryFillsTheListAndTheParentFields) {
  GuideBuilder g;
  auto top = g.short_entry();
  auto sub = g.short_entry();
  g.item(top, "vers la liste", sub);
  g.item(sub, "un", Target::at(1234));
  g.item(sub, "^bdeux^b", Target());
  g.prompt(g.menu("Menu"), "Haut", top);
  g.prompt(1, "Bas", Target::at(1));
  open(g);
  int type = -1;
  ASSERT_TRUE(read_at(g.position(sub), Action::kItem, &type));
  EXPECT_EQ(type, 0);
  const guide::EntryList* list = guide::entry_list();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->texts, (std::vector<std::string>{"un", "deux"}));
  EXPECT_EQ(list->targets, (std::vector<guide::Position>{1234, -1}));
  EXPECT_EQ(guide::see_also_list(), nullptr);
  EXPECT_EQ(guide::paging_state(), nullptr);
  guide::VisitPosition v = guide::visit_position_or_default();
  EXPECT_EQ(v.position, g.position(sub));
  EXPECT_EQ(v.previous, g.position(sub)) << "the record just read";
  EXPECT_EQ(v.parent, g.position(top));
  EXPECT_EQ(v.parent_menu, 0);
  EXPECT_EQ(v.parent_prompt, 0);
  EXPECT_EQ(v.line, 1) << "line 0 of its parent, plus one";

  ASSERT_TRUE(read_at(g.position(top), Action::kBack));
  v = guide::visit_position_or_default();
  EXPECT_EQ(v.parent, -1);
  EXPECT_EQ(v.line, 1) << "no parent line reads as 1";
}

// A page holds 250 items. The list object keeps just the page, while shown counts from the start
// of the list to the page's last item and total covers all 251.
TEST_F(Entries, APagedListOf251Items) {
  ListGuide l(251);
  open(l.g);
  guide::Position at = l.g.position(l.list);
  ASSERT_TRUE(read_at(at, Action::kShow));
  expect_items(1, 250, true);
  ASSERT_NE(guide::paging_state(), nullptr);
  EXPECT_EQ(guide::paging_state()->shown, 250);
  EXPECT_EQ(guide::paging_state()->total, 251);
  EXPECT_EQ(guide::entry_item_count(), 251);

  ASSERT_TRUE(read_at(at, Action::kNextPage));
  expect_items(251, 251, false);
  EXPECT_EQ(guide::paging_state()->shown, 251);

  ASSERT_TRUE(read_at(at, Action::kBack));
  expect_items(251, 251, false);
}

// Two exact pages: with 500 of 500 shown there must be no continuation item leading to an empty
// third page.
TEST_F(Entries, APagedListOf500Items) {
  ListGuide l(500);
  open(l.g);
  guide::Position at = l.g.position(l.list);
  ASSERT_TRUE(read_at(at, Action::kShow));
  expect_items(1, 250, true);
  ASSERT_TRUE(read_at(at, Action::kNextPage));
  expect_items(251, 500, false);
  ASSERT_TRUE(read_at(at, Action::kBack));
  expect_items(251, 500, false);
}

TEST_F(Entries, APagedListOf600ItemsComesBackToThePageOnScreen) {
  ListGuide l(600);
  auto text = l.g.long_entry({"texte"});
  open(l.g);
  guide::Position at = l.g.position(l.list);
  ASSERT_TRUE(read_at(at, Action::kShow));
  expect_items(1, 250, true);
  ASSERT_TRUE(read_at(at, Action::kBack));
  expect_items(1, 250, true);

  ASSERT_TRUE(read_at(at, Action::kNextPage));
  expect_items(251, 500, true);
  EXPECT_EQ(guide::paging_state()->shown, 500);
  // An item of the page is opened, then the user comes back.
  ASSERT_TRUE(read_at(l.g.position(text), Action::kItem));
  ASSERT_NE(guide::paging_state(), nullptr) << "kept while a text is read";
  // The paging state still says 500 shown, which stands for items 251 to 500. Coming back must not
  // advance it, since the kNextPage below expects 501 to 600.
  ASSERT_TRUE(read_at(at, Action::kBack));
  expect_items(251, 500, true);

  ASSERT_TRUE(read_at(at, Action::kNextPage));
  expect_items(501, 600, false);
  ASSERT_TRUE(read_at(at, Action::kBack));
  expect_items(501, 600, false);

  // A first display starts again from the first page.
  ASSERT_TRUE(read_at(at, Action::kShow));
  expect_items(1, 250, true);
}

// A list of 300 items leaves a paging state behind; one that fits on a single page must drop it,
// and the item count must become that of the new list, 1.
TEST_F(Entries, ASmallListClearsThePagingState) {
  ListGuide l(300);
  auto small = l.g.short_entry();
  l.g.item(small, "seul", Target::at(5));
  open(l.g);
  ASSERT_TRUE(read_at(l.g.position(l.list), Action::kShow));
  ASSERT_NE(guide::paging_state(), nullptr);
  ASSERT_TRUE(read_at(l.g.position(small), Action::kItem));
  EXPECT_EQ(guide::paging_state(), nullptr);
  EXPECT_EQ(guide::entry_item_count(), 1);
}

// Counts are signed words of at most 1000: 0x8000 reads as -32768 and 0xFFFE as -2, and both are
// refused. The records really hold no items, so the 1000 case also shows that a count larger than
// the data is no error in itself.
TEST_F(Entries, DamagedRecordsCannotBeRead) {
  struct Case {
    const char* what;
    bool long_entry;
    int count;  // written count word, 0 = as built
    int type;   // written type word, -1 = as built
  };
  const std::vector<Case> cases = {
      {"1001 items", false, 1001, -1},
      {"1000 items is the limit", false, 1000, -1},
      {"negative item count", false, 0x8000, -1},
      {"1001 lines", true, 1001, -1},
      {"negative line count", true, 0xFFFE, -1},
      {"unknown type", false, 0, 3},
  };
  for (const auto& c : cases) {
    GuideBuilder g;
    g.short_entry();  // a sound first record, for the opening
    auto e = c.long_entry ? g.long_entry() : g.short_entry();
    if (c.count) g.count(e, c.count);
    if (c.type >= 0) g.type(e, c.type);
    open(g);
    bool limit = c.count == 1000;
    int type = -1;
    EXPECT_EQ(read_at(g.position(e), Action::kShow, &type), limit) << c.what;
    // The type is handed back even when the read fails: 1001 items still give 0, 1001 lines give
    // 1, and an unknown type gives the 3 that was written.
    EXPECT_EQ(type, c.type >= 0 ? c.type : c.long_entry ? 1 : 0) << c.what;
    if (!limit) {
      EXPECT_EQ(guide::last_error_text(), "Données incorrectes"_cp) << c.what;
    }
    guide::close_guide_file();
  }
}

TEST_F(Entries, AnUnreachablePositionIsNoRecord) {
  GuideBuilder g;
  g.short_entry();
  open(g);
  EXPECT_FALSE(read_at(-5, Action::kLink));
}

// Labels are cut at 78 characters, as lines are. After the two stored links comes one that the
// reader adds: \x19, a down arrow in code page 437, leading to b, the item after a in their list.
TEST_F(Entries, ALongEntryReadsItsLinesAndSeeAlso) {
  GuideBuilder g;
  auto list = g.short_entry();
  auto a = g.long_entry({"^bTitre^b", "", "ligne " + GuideBuilder::run(3) + "fin"});
  auto b = g.long_entry({"b"});
  g.item(list, "A", a);
  g.item(list, "B", b);
  g.see_also(a, "Voir B", b);
  g.see_also(a, std::string(100, 'n'), Target::at(77));
  g.prompt(g.menu("Menu"), "Liste", list);
  open(g);
  int type = -1;
  ASSERT_TRUE(read_at(g.position(a), Action::kItem, &type));
  EXPECT_EQ(type, 1);
  ASSERT_NE(guide::text_lines(), nullptr);
  EXPECT_EQ(*guide::text_lines(), (std::vector<std::string>{"Titre", "", "ligne    fin"}));
  EXPECT_EQ(guide::entry_list(), nullptr);
  const guide::SeeAlsoList* links = guide::see_also_list();
  ASSERT_NE(links, nullptr);
  EXPECT_EQ(links->labels, (std::vector<std::string>{"Voir B", std::string(78, 'n'), "\x19"}));
  EXPECT_EQ(links->targets, (std::vector<guide::Position>{g.position(b), 77, g.position(b)}));
  guide::VisitPosition v = guide::visit_position_or_default();
  EXPECT_EQ(v.parent, g.position(list));
  EXPECT_EQ(v.line, 1);
}

// There are no stored links, no neighbours and no record read earlier in the visit, so nothing can
// be added, and the list is absent rather than empty.
TEST_F(Entries, TheFirstTextOfAVisitWithoutNeighboursHasNoLinks) {
  GuideBuilder g;
  auto a = g.long_entry({"seul"});
  g.prompt(g.menu("Menu"), "Texte", a);
  open(g);
  guide::begin_visit();
  int type = -1;
  ASSERT_TRUE(guide::read_visit_record(type, Action::kShow));
  EXPECT_EQ(guide::see_also_list(), nullptr);
  EXPECT_EQ(guide::shown_entry_kind(), 1);
}

// Added links keep one order after the stored ones: back, previous, next. The back link goes to
// the record read before, and is left out when that record is already a neighbour, as b is for c.
TEST_F(Entries, NavigationLinksFollowTheSeeAlsoLinks) {
  GuideBuilder g;
  auto list = g.short_entry();
  auto a = g.long_entry({"a"});
  auto b = g.long_entry({"b"});
  auto c = g.long_entry({"c"});
  auto far = g.long_entry({"far"});
  for (auto e : {a, b, c}) g.item(list, "x", e);
  g.item(list, "far", far);
  g.see_also(b, "Loin", far);
  g.see_also(far, "Retour", b);
  g.prompt(g.menu("Menu"), "Liste", list);
  open(g);
  auto labels = [] {
    const guide::SeeAlsoList* links = guide::see_also_list();
    return links ? links->labels : std::vector<std::string>{};
  };

  // From its own list: no back link to the list, arrows to both neighbours.
  guide::begin_visit().position = g.position(list);
  ASSERT_TRUE(read_at(g.position(list), Action::kShow));
  ASSERT_TRUE(read_at(g.position(b), Action::kItem));
  EXPECT_EQ(labels(), (std::vector<std::string>{"Loin", std::string("Précèdent"_cp), "\x18", "\x19"}));
  EXPECT_EQ(guide::see_also_list()->targets[1], g.position(list));

  // Reached from a neighbour: the arrow already leads back.
  ASSERT_TRUE(read_at(g.position(c), Action::kLink));
  EXPECT_EQ(labels(), (std::vector<std::string>{"\x18", "\x19"}));
  EXPECT_EQ(guide::see_also_list()->targets, (std::vector<guide::Position>{g.position(b), g.position(far)}));

  // Through a see-also link from an entry that is no neighbour.
  ASSERT_TRUE(read_at(g.position(b), Action::kLink));
  // Reading b first makes it the record before far. The one neighbour of far is c, so b needs a
  // back link of its own, and no \x19 follows because far is last in the list.
  ASSERT_TRUE(read_at(g.position(far), Action::kLink));
  EXPECT_EQ(labels(), (std::vector<std::string>{"Retour", std::string("Précèdent"_cp), "\x18"}));
  EXPECT_EQ(guide::see_also_list()->targets[1], g.position(b));
}

// The test is on range alone: size - 1 gets a link although a whole type word would not fit there.
TEST_F(Entries, ANextPositionOutsideTheFileGetsNoLink) {
  struct Case {
    const char* what;
    long beyond;  // next position minus the file size
    bool link;
  };
  const std::vector<Case> cases = {{"inside", -1, true}, {"at the size", 0, false}, {"beyond", 100, false}};
  for (const auto& c : cases) {
    GuideBuilder g;
    auto a = g.long_entry({"a"});
    g.next(a, Target::at(0));
    auto size = static_cast<std::int32_t>(g.build().size());
    g.next(a, Target::at(static_cast<std::int32_t>(size + c.beyond)));
    open(g);
    ASSERT_TRUE(read_at(g.position(a), Action::kShow)) << c.what;
    EXPECT_EQ(guide::see_also_list() != nullptr, c.link) << c.what;
    guide::close_guide_file();
  }
}

// The count is looked for right after the last line and must lie between 1 and 20; otherwise
// nearby places are tried, among them 2 bytes before and 1 or 2 after. With a shift of -2 the word
// 03 00 starts early, so its 03 joins the last line and its 00 ends it. The reader then finds the
// low word of the first position where the count should be, 0x0300 or 768, refuses it, and goes
// back 2 bytes to find 3.
TEST_F(Entries, TheSeeAlsoCountIsLookedForAroundTheEndOfTheLines) {
  struct Case {
    const char* what;
    int shift;  // where the count really is
    int count;  // count word written, -1 = the number of links
    int first;  // position of the first link
    int links;  // links found
    std::string last_line;
  };
  const std::vector<Case> cases = {
      {"in place", 0, -1, 1000, 3, "fin"},
      {"reads 0x0300, right 2 bytes before", -2, -1, 0x0300, 3, "fin\x03"},
      {"1 byte after", 1, -1, 1000, 3, "fin"},
      {"2 bytes after", 2, -1, 1000, 3, "fin"},
      {"3 bytes after is not found", 3, -1, 1000, 0, "fin"},
      {"a count of 0", 0, 0, 1000, 0, "fin"},
      {"a count of 21", 0, 21, 1000, 0, "fin"},
  };
  for (const auto& c : cases) {
    GuideBuilder g;
    auto a = g.long_entry({"debut", "fin"});
    g.see_also(a, "un", Target::at(c.first));
    g.see_also(a, "deux", Target::at(2000));
    g.see_also(a, "trois", Target::at(3000));
    g.see_also_shift(a, c.shift);
    if (c.count >= 0) g.see_also_count(a, c.count);
    open(g);
    ASSERT_TRUE(read_at(g.position(a), Action::kShow)) << c.what;
    EXPECT_EQ(guide::text_lines()->back(), c.last_line) << c.what;
    const guide::SeeAlsoList* links = guide::see_also_list();
    EXPECT_EQ(links ? links->targets.size() : 0u, static_cast<std::size_t>(c.links)) << c.what;
    if (c.links == 3) {
      EXPECT_EQ(links->labels, (std::vector<std::string>{"un", "deux", "trois"})) << c.what;
      EXPECT_EQ(links->targets[0], c.first) << c.what;
    }
    guide::close_guide_file();
  }
}

// If the final caret took the terminator as its operand, the line would run on into the count word
// and the link after it would be lost or misread.
TEST_F(Entries, ACaretEndingTheLastLineLeavesTheSeeAlsoCountInPlace) {
  GuideBuilder g;
  auto a = g.long_entry({"debut", "  ^bINTRODUCTION^"});
  g.see_also(a, "un", Target::at(1000));
  open(g);
  ASSERT_TRUE(read_at(g.position(a), Action::kShow));
  EXPECT_EQ(guide::text_lines()->back(), "  INTRODUCTION");
  ASSERT_NE(guide::see_also_list(), nullptr);
  EXPECT_EQ(guide::see_also_list()->labels, std::vector<std::string>{"un"});
}

// One overrun makes the whole read fail. In the first case a line has 180 bytes before its
// terminator; in the second the lines are sound and a link label has them.
TEST_F(Entries, AnOverrunningLineOrNameMakesTheTextUnreadable) {
  for (bool in_name : {false, true}) {
    GuideBuilder g;
    auto a = g.long_entry({"a", in_name ? "b" : std::string(180, 'b')});
    g.see_also(a, in_name ? std::string(180, 'n') : "n", Target::at(1000));
    open(g);
    EXPECT_FALSE(read_at(g.position(a), Action::kShow)) << in_name;
    EXPECT_EQ(guide::last_error_text(), "Données incorrectes"_cp);
    guide::close_guide_file();
  }
}

// Both texts have a next item in the list, so it is the page that decides. Item 249 is followed by
// 250 on the same page; item 250 is followed by 251, which is not on it, so the arrow to the
// previous text, \x18, comes last. The vector index is the item number less one.
TEST_F(Entries, TheLastItemOfAPageHasNoNextLink) {
  GuideBuilder g;
  auto list = g.short_entry();
  std::vector<EntryRef> texts;
  for (int i = 1; i <= 300; ++i) {
    texts.push_back(g.long_entry({'t' + std::to_string(i)}));
    g.item(list, "x", texts.back());
  }
  g.prompt(g.menu("Menu"), "Liste", list);
  open(g);
  ASSERT_TRUE(read_at(g.position(list), Action::kShow));
  ASSERT_TRUE(read_at(g.position(texts[248]), Action::kItem));
  EXPECT_EQ(guide::see_also_list()->labels.back(), "\x19") << "item 249";
  ASSERT_TRUE(read_at(g.position(texts[249]), Action::kLink));
  EXPECT_EQ(guide::see_also_list()->labels.back(), "\x18") << "item 250: its next lies on the next page";
}

// The text starts 26 bytes into the record, so the cut leaves 6 characters, "premie". The line
// count lies before the cut, which is why two lines are still returned, the second one empty.
TEST_F(Entries, ARecordCutShortReadsItsMissingBytesAsZero) {
  GuideBuilder g;
  auto a = g.long_entry({"premiere ligne", "seconde ligne"});
  g.cut(a, 26 + 6);
  open(g);
  ASSERT_TRUE(read_at(g.position(a), Action::kShow));
  EXPECT_EQ(*guide::text_lines(), (std::vector<std::string>{"premie", ""}));
}

// Both bytes of the type word must lie inside the file. Filling with zeros, as is done for the
// rest of a record, would not do here: a missing type would read as 0 and pass for a short entry.
TEST_F(Entries, APositionWhoseTypeWordTheFileDoesNotHoldIsNoRecord) {
  struct Case {
    const char* what;
    int cut;     // the file ends this many bytes into the last record (0: not cut)
    int offset;  // read at the file's end plus this
    bool ok;
    int type;
  };
  const std::vector<Case> cases = {
      {"at the end", 0, 0, false, -1},
      {"past the end", 0, 1000, false, -1},
      {"the type word's first byte only", 0, -1, false, -1},
      {"a record cut inside its type word", 1, 0, false, -1},
      {"a record cut right after its type word", 2, 0, true, 1},
  };
  for (const auto& c : cases) {
    GuideBuilder g;
    auto first = g.long_entry({"texte"});
    g.prompt(g.menu("Menu"), "Texte", first);
    auto last = g.long_entry({"dernier"});
    if (c.cut) g.cut(last, c.cut);
    open(g);
    long end = guide::guide_header()->size;
    guide::Position at = c.cut ? g.position(last) : static_cast<guide::Position>(end + c.offset);
    int type = 5;
    EXPECT_EQ(read_at(at, Action::kLink, &type), c.ok) << c.what;
    EXPECT_EQ(type, c.type) << c.what;
    if (c.ok) {
      EXPECT_EQ(guide::text_lines()->size(), 0u) << c.what << ": its missing bytes read as 0";
    } else {
      EXPECT_EQ(guide::last_error_text(), "Données incorrectes"_cp) << c.what;
    }
    ASSERT_TRUE(read_at(g.position(first), Action::kLink)) << c.what << ": the guide reads on";
    guide::close_guide_file();
  }
}

TEST_F(Entries, ARecordIsReadInBlocksNotByteByByte) {
  GuideBuilder g;
  auto a = g.long_entry();
  for (int i = 0; i < 200; ++i) g.line(a, "ligne ^b" + std::to_string(i) + "^b " + std::string(40, 'x'));
  for (int k = 0; k < 20; ++k) g.see_also(a, "voir " + std::to_string(k), Target::at(1000 + k));
  open(g);
  long before = file::os_reads();
  ASSERT_TRUE(read_at(g.position(a), Action::kShow));
  ASSERT_EQ(guide::text_lines()->size(), 200u);
  ASSERT_EQ(guide::see_also_list()->targets.size(), 20u);
  // About 11 KB of record: one or two blocks of the file layer.
  EXPECT_LE(file::os_reads() - before, 2);
}

TEST_F(Entries, WhatPageAndTheMarks) {
  ListGuide l(3);
  auto text = l.g.long_entry({"t"});
  open(l.g);
  ASSERT_TRUE(read_at(l.g.position(l.list), Action::kShow));
  EXPECT_EQ(guide::shown_entry_kind(), 0);
  EXPECT_EQ(guide::entry_item_count(), 3);
  EXPECT_EQ(guide::marked_item_count(), 0);
  guide::Position target = 0;
  EXPECT_FALSE(guide::is_item_marked(2, target));
  // Slot 1 is item 2, since the query functions number items from 1; 0 and 4 therefore lie outside
  // this list of 3.
  guide::entry_list()->marks[1] = std::string(guide::kMark);
  // Nothing was read since the kind was 0, so the answer depends on the marks as they stand when
  // it is asked for: one mark turns 0 into 3.
  EXPECT_EQ(guide::shown_entry_kind(), 3);
  EXPECT_EQ(guide::marked_item_count(), 1);
  EXPECT_TRUE(guide::is_item_marked(2, target));
  EXPECT_EQ(target, item_target(2));
  EXPECT_TRUE(guide::is_paged_item_marked(2, target));
  EXPECT_FALSE(guide::is_paged_item_marked(3, target));
  EXPECT_EQ(target, guide::kNone);
  EXPECT_FALSE(guide::is_item_marked(0, target));
  EXPECT_FALSE(guide::is_item_marked(4, target));

  ASSERT_TRUE(read_at(l.g.position(text), Action::kItem));
  EXPECT_EQ(guide::shown_entry_kind(), 1);
  EXPECT_EQ(guide::marked_item_count(), 0);
}

TEST_F(Entries, MarksOfAPagedListExistOnlyForThePageOnScreen) {
  ListGuide l(600);
  open(l.g);
  guide::Position at = l.g.position(l.list);
  auto mark_all = [] {
    // This marks the continuation slot too, the 251st of a full page. Item 251 on the first page
    // and item 501 on the second must still answer false, so the lookup has to stop at the real
    // items.
    for (auto& m : guide::entry_list()->marks) m = std::string(guide::kMark);
  };
  struct Case {
    int item;
    bool marked;
  };
  auto check = [](const char* page, const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      guide::Position target = 0;
      EXPECT_EQ(guide::is_paged_item_marked(c.item, target), c.marked) << page << " item " << c.item;
      EXPECT_EQ(target, c.marked ? item_target(c.item) : guide::kNone) << page << " item " << c.item;
    }
  };
  ASSERT_TRUE(read_at(at, Action::kShow));
  mark_all();
  check("first", {{1, true}, {250, true}, {251, false}, {300, false}});
  ASSERT_TRUE(read_at(at, Action::kNextPage));
  mark_all();
  // Item 10 must not be taken for the tenth slot of this page, which is item 260. Numbers count
  // through the whole list, and the page starts at 251.
  check("second", {{10, false}, {250, false}, {251, true}, {300, true}, {500, true}, {501, false}});
  ASSERT_TRUE(read_at(at, Action::kNextPage));
  mark_all();
  check("last", {{300, false}, {500, false}, {501, true}, {510, true}, {600, true}});
  EXPECT_EQ(guide::marked_item_count(), 100);
  EXPECT_EQ(guide::entry_item_count(), 600);
}

// The first call creates the list and the second adds to it; targets and labels grow together, so
// one index serves both.
TEST_F(Entries, PrecNxtCreatesTheListOnce) {
  std::optional<guide::SeeAlsoList> list;
  guide::append_link(list, 5, "a");
  guide::append_link(list, 7, "b");
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->targets, (std::vector<guide::Position>{5, 7}));
  EXPECT_EQ(list->labels, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace quillor::test
