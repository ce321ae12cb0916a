// Finding a text: the comparison that ignores case and accents as the
// console's upper-casing does, lines matched as displayed (codes removed),
// and the walk that meets every record the menus lead to once, in reading
// order, past records that cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guide/guide.h"
#include "guide_fixture.h"
#include "platform/base/cp437.h"

namespace quillor::test {
namespace {

// Texts of the built guides in code page 437, as guides hold them.
std::string cp(std::string_view utf8) { return cp437::from_utf8(utf8); }
// Converts line by line and keeps the order, so a whole entry can be written in UTF-8 and handed
// to the builder.
std::vector<std::string> cp(std::initializer_list<std::string_view> utf8) {
  std::vector<std::string> lines;
  for (std::string_view line : utf8) lines.push_back(cp(line));
  return lines;
}

// Positions are byte offsets in the converted line. Code page 437 has one byte a character, so
// "ou" in "Là où" is at 3; in UTF-8, where à takes two bytes, it would be at 4.
TEST(Needle, ComparesAsTheConsolesUpperCasing) {
  struct Case {
    std::string_view text, line;
    std::size_t at;
  };
  constexpr auto npos = std::string_view::npos;
  const Case cases[] = {
      {"ecole", "Une école", 4},
      {"ECOLE", "Une école", 4},
      {"école", "Une ECOLE", 4},
      {"école", "une èCOLE", 4},      // è and é are both E
      {"cafe", "Un CAFÉ", npos},      // É is not a letter: it stays as it is
      {"CAFÉ", "Un CAFÉ", 3},         // and finds itself
      {"garcon", "Le garçon", npos},  // ç is not a letter either
      {"ou", "Là où", 3},
      {"", "Tout", npos},  // an empty text finds nothing
      {"longue", "long", npos},
      {"AB", "xabyAb", 1},
  };
  for (const Case& c : cases) {
    const std::string text = cp437::from_utf8(c.text), line = cp437::from_utf8(c.line);
    EXPECT_EQ(guide::Needle(text).find(line), c.at) << c.text << " in " << c.line;
  }
  // The matches start at bytes 1 and 4. Starting at 2 passes the first, and the result still
  // counts from the start of the line: 4, not 2.
  EXPECT_EQ(guide::Needle("ab").find("xabyAb", 2), 4u) << "from a later byte";
}

class Search : public GuideTest {
 protected:
  // Gathers the hits of the open guide in the order they are reported. The walk's counts are
  // copied out only when the caller passes a pointer for them.
  std::vector<guide::Hit> search(std::string_view utf8_text, guide::WalkCount* count = nullptr) {
    std::vector<guide::Hit> hits;
    const guide::WalkCount c =
        guide::search_records(guide::Needle(cp(utf8_text)), [&](guide::Hit h) { hits.push_back(h); });
    if (count) *count = c;
    return hits;
  }
};

TEST_F(Search, LinesMatchAsDisplayedWithTheirCodesRemoved) {
  GuideBuilder g;
  // The space before the run is an ordinary one, so the line shows 1 + 4 = 5 blanks, as many as
  // the case below searches for.
  const std::string spaced = "Une ligne " + GuideBuilder::run(4) + cp("espacée");
  // These three lines, the empty one included, are numbers 1 to 3; the two added next become 4 and
  // 5, as the cases expect.
  auto text = g.long_entry(cp({"Premier paragraphe.", "Le mot ^Bcl^Bé se lit ^A1Fenti^A07er.", ""}));
  g.line(text, spaced);
  g.line(text, "^C41^C42C final");
  auto list = g.short_entry();
  g.item(list, cp("Entrée ^Bgrasse^B"), text);
  g.prompt(g.menu("Sommaire"), "Tout", list);
  open(g);
  struct Case {
    std::string_view text;
    int type, line, column;
    std::string_view shown;
  };
  // Columns count from 0 in the displayed text, lines from 1. In "Le mot clé se lit entier." the c
  // of "clé" is at 7; in the stored line the ^B before it would put it at 9.
  const Case cases[] = {
      {"CLE SE", guide::record::kLong, 2, 7, "Le mot clé se lit entier."},     // split by ^B
      {"entier", guide::record::kLong, 2, 18, "Le mot clé se lit entier."},    // split by an attribute code
      {"ligne     esp", guide::record::kLong, 4, 4, "Une ligne     espacée"},  // a run of blanks
      {"abc final", guide::record::kLong, 5, 0, "ABC final"},                  // the last line, coded characters
      {"entree gr", guide::record::kShort, 1, 0, "Entrée grasse"},             // an item text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto hits = search(c.text);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].type, c.type);
    EXPECT_EQ(hits[0].line, c.line);
    EXPECT_EQ(hits[0].column, c.column);
    EXPECT_EQ(hits[0].text, cp(c.shown));
  }
  EXPECT_TRUE(search("^B").empty()) << "codes are not text";
  EXPECT_TRUE(search("introuvable").empty());
}

TEST_F(Search, EveryRecordOnceInReadingOrderWithHowItWasReached) {
  GuideBuilder g;
  auto a = g.long_entry({"mot dans A"});
  auto b = g.long_entry({"mot dans B"});
  auto c = g.long_entry({"mot dans C"});
  auto orphan = g.long_entry({"mot que rien ne montre"});
  auto first = g.short_entry();
  auto second = g.short_entry();
  g.item(first, "Vers A", a);
  g.item(first, "Vers la seconde liste", second);
  g.item(first, "Encore A", a);  // met once only
  g.item(second, "Vers B", b);
  // Closes a circle between the two lists: a walk that did not remember the records it had met
  // would never end.
  g.item(second, "Retour", first);  // lists that lead to each other
  g.see_also(b, "Lien C", c);
  int m = g.menu("Menu un");
  g.prompt(m, "Premier", first);
  g.prompt(g.menu("Menu deux"), "Seconde", second);
  open(g);
  std::vector<std::string> reached;
  const guide::WalkCount count = guide::walk_records([&](const guide::Reached& r) {
    // Long records add their first text to the label, so a label paired with the wrong record
    // shows in the comparison.
    reached.push_back(r.label + (r.record.type == guide::record::kLong ? " : " + r.record.texts[0] : ""));
  });
  // The second menu is absent because its list was already met from the first; "Encore A" and
  // "Retour" add nothing for the same reason.
  const std::vector<std::string> expected = {"Menu un \xAF Premier", "Vers A : mot dans A", "Vers la seconde liste",
                                             "Vers B : mot dans B", "Lien C : mot dans C"};
  EXPECT_EQ(reached, expected);
  EXPECT_EQ(count.records, 5);
  EXPECT_EQ(count.unreadable, 0);
  EXPECT_FALSE(count.stopped);
  EXPECT_EQ(search("mot").size(), 3u) << "the entry no menu leads to is not reached";
  (void)orphan;
}

// The damaged entry stands before the good one, so the hit in "Sain" shows that the walk went on
// past it. Its text holds "mot" too: reading it in spite of its type would give a second hit.
TEST_F(Search, ARecordThatCannotBeReadIsCountedAndTheWalkGoesOn) {
  GuideBuilder g;
  auto list = g.short_entry();
  auto bad = g.long_entry({"mot perdu"});
  g.type(bad, 7);
  auto good = g.long_entry({"mot lisible"});
  g.item(list, "Abimé", bad);
  g.item(list, "Sain", good);
  g.item(list, "Nulle part", Target::at(900000));
  g.prompt(g.menu("Sommaire"), "Tout", list);
  open(g);
  guide::WalkCount count;
  const auto hits = search("mot", &count);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].label, "Sain");
  EXPECT_EQ(count.unreadable, 2) << "the damaged record and the target past the end";
}

// With no menu to start from, the walk has to begin at the list, which is built first. The text is
// reached through its item, whose words become the label of the hit.
TEST_F(Search, AGuideWithoutMenusIsWalkedFromItsFirstEntry) {
  GuideBuilder g;
  auto list = g.short_entry();
  g.item(list, "Une fiche", g.long_entry(cp({"Le mot cherché"})));
  open(g);
  const auto hits = search("cherche");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].label, "Une fiche");
}

// Eleven records can be reached, the list and ten texts. The progress callback returns true three
// times and false at its fourth call, and the record read by then still counts: four records,
// three hits.
TEST_F(Search, TheWalkStopsWhenAsked) {
  GuideBuilder g;
  auto list = g.short_entry();
  for (int i = 0; i < 10; ++i) g.item(list, "Fiche " + std::to_string(i), g.long_entry({"mot"}));
  g.prompt(g.menu("Sommaire"), "Tout", list);
  open(g);
  std::vector<long> read;
  int hits = 0;
  const guide::WalkCount count = guide::search_records(
      guide::Needle("mot"), [&](guide::Hit) { ++hits; },
      [&](long bytes) {
        read.push_back(bytes);
        return read.size() < 4;
      });
  EXPECT_TRUE(count.stopped);
  EXPECT_EQ(count.records, 4);
  EXPECT_EQ(hits, 3) << "the list, then three texts";
  for (std::size_t i = 1; i < read.size(); ++i) EXPECT_GT(read[i], read[i - 1]) << "bytes read only grow";
}

TEST_F(Search, ReadingAsideLeavesTheOpenGuideAsItWas) {
  // Both above the smallest size a probe takes for a guide.
  const std::vector<std::string> filler(10, std::string(60, '.'));
  // This guide is opened as the one on screen, the other through a Guide object of its own. Their
  // titles and texts differ, so state passing from one to the other would show.
  GuideBuilder shown_guide;
  auto list = shown_guide.short_entry();
  shown_guide.item(list, cp("Article affiché"), shown_guide.long_entry(filler));
  shown_guide.prompt(shown_guide.menu(cp("Affiché")), "Tout", list);
  GuideBuilder other;
  other.title("Autre");
  auto text = other.long_entry(filler);
  other.line(text, "mot de l'autre guide");
  other.prompt(other.menu("Autre"), "Texte", text);
  const std::string other_path = write(other, "autre.ng");
  open(shown_guide);
  // Puts the list on screen first, so that entry_list() holds a record the later checks can
  // compare.
  ASSERT_TRUE(read_at(guide::visit_start(), guide::Action::kShow));
  const file::Handle handle = guide::guide_handle();
  {
    // Lives only in this block, so the checks after it also cover what its destruction does to the
    // open guide.
    guide::Guide aside;
    std::string error, title;
    EXPECT_TRUE(guide::is_guide_file(path("guide.ng"), error, title)) << "the probe beside it";
    ASSERT_TRUE(aside.open_to_read(other_path, error)) << error;
    EXPECT_EQ(aside.header()->title, "Autre");
    std::vector<guide::Hit> hits;
    aside.search(guide::Needle("autre guide"), [&](guide::Hit h) { hits.push_back(h); });
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_EQ(search("autre guide").size(), 0u) << "the guide on screen holds no such text";
    aside.begin_visit();
    int type = -1;
    ASSERT_TRUE(aside.read_visited(type, guide::Action::kShow)) << aside.error();
    // The other guide's only prompt leads straight to its text, so the first record visited is a
    // long one, not a list.
    EXPECT_EQ(type, guide::record::kLong);
    ASSERT_NE(aside.text_lines(), nullptr);
    EXPECT_EQ(guide::entry_list()->texts[0], cp("Article affiché")) << "the record on screen stays";
  }
  EXPECT_EQ(guide::guide_handle(), handle);
  ASSERT_NE(guide::entry_list(), nullptr);
  EXPECT_EQ(guide::entry_list()->texts[0], cp("Article affiché"));
  EXPECT_EQ(guide::guide_menus().front().front().text, cp("Affiché"));
  std::string error, title;
  EXPECT_TRUE(guide::is_guide_file(other_path, error, title));
  EXPECT_TRUE(guide::is_guide_open()) << "a probe while a guide is open leaves it open";
  EXPECT_NE(guide::entry_list(), nullptr);
}

}  // namespace
}  // namespace quillor::test
