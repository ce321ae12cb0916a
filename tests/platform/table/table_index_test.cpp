// Indexes of a table: kept up to date on every change, checked by the
// independent checker, deep trees, reindexing, and the key expressions the
// engine refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/base/file.h"
#include "platform/table/ntx.h"
#include "platform/table/table.h"
#include "platform/table/table_error.h"
#include "table_fixture.h"

namespace quillor::test {

namespace {

using platform::Value;
using table::Table;

// The values of `field` met walking the current order from the top, and
// the record numbers.
std::vector<std::string> walk_texts(Table& t, const char* field, std::vector<std::uint32_t>* recnos = nullptr) {
  std::vector<std::string> seen;
  // Each walk restarts from the top, so the position the table had before is lost. The texts come
  // back padded to the field's width, which is why the expected values below carry trailing
  // blanks.
  for (t.go_top(); !t.eof(); t.skip()) {
    seen.push_back(t.get(field).text());
    if (recnos) recnos->push_back(t.recno());
  }
  return seen;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The checker reads the files themselves, so callers first drop or flush the table.
void expect_checked(const std::string& table, const std::vector<std::string>& indexes) {
  const CommandRun check = xbcheck(table, indexes);
  EXPECT_EQ(check.status, 0) << check.output;
}

std::string random_name(std::mt19937& random, int length) {
  // Six letters only, so that keys repeat: three letters give 216 names for 300 records, five give
  // 7776 for 10000.
  std::uniform_int_distribution<int> letter('A', 'F');
  std::string s;
  for (int i = 0; i < length; ++i) s += static_cast<char>(letter(random));
  return s;
}

using TableIndexTest = TableTest;

TEST_F(TableIndexTest, EveryOpenIndexFollowsAppendsAssignmentsAndDeletions) {
  auto t = create_open("PLANTES.DBF", {{"NOM", 'C', 8, 0}, {"LIEU", 'C', 6, 0}, {"NOTE", 'M', 0, 0}});
  ASSERT_TRUE(t->create_index(path("NOM.NTX"), "NOM"));
  ASSERT_TRUE(t->create_index(path("LIEU.NTX"), "FIELD->LIEU"));
  ASSERT_TRUE(t->open_index(path("NOM.NTX")));
  ASSERT_TRUE(t->open_index(path("LIEU.NTX")));
  // The seed is fixed so that runs repeat. The tests compare against the names they recorded, not
  // against a given sequence.
  std::mt19937 random(7);
  std::vector<std::string> names, places;
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(t->append_blank());
    names.push_back(random_name(random, 3) + "     ");
    places.push_back(random_name(random, 2) + "    ");
    ASSERT_TRUE(t->put("NOM", Value(names.back())));
    // Two records in three never get a LIEU and stay in its index under the blank key they were
    // appended with.
    if (i % 3 == 0) {
      ASSERT_TRUE(t->put("LIEU", Value(places.back())));
    } else {
      places.back() = "      ";
    }
    ASSERT_TRUE(t->put("NOTE", Value("note " + std::to_string(i))));
  }
  // Changes through the other order, deletions, a key changed twice.
  ASSERT_TRUE(t->set_order(2));
  // Records 1, 8, 15 and so on up to 295. With LIEU in control, the first put changes the
  // controlling key and the next two change a key of the other index.
  for (std::uint32_t n = 1; n <= 300; n += 7) {
    ASSERT_TRUE(t->go_to(n));
    places[n - 1] = "ZZ    ";
    ASSERT_TRUE(t->put("LIEU", Value(places[n - 1])));
    ASSERT_TRUE(t->put("NOM", Value(std::string("AAA     "))));
    // Only the second name is expected: an AAA entry left in the index would show up in the walk
    // below.
    names[n - 1] = "BBB     ";
    ASSERT_TRUE(t->put("NOM", Value(names[n - 1])));
    // Deleted records keep their index entries, so the expected lists are not shortened.
    if (n % 2) {
      ASSERT_TRUE(t->delete_record());
    }
  }
  EXPECT_EQ(walk_texts(*t, "LIEU"), sorted(places));
  ASSERT_TRUE(t->set_order(1));
  EXPECT_EQ(walk_texts(*t, "NOM"), sorted(names));
  t.reset();
  expect_checked(path("PLANTES.DBF"), {path("NOM.NTX"), path("LIEU.NTX")});
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(TableIndexTest, TenThousandRecordsInAThreeLevelIndex) {
  auto t = create_open("GRAND.DBF", {{"NOM", 'C', 12, 0}});
  std::mt19937 random(11);
  std::vector<std::string> names;
  for (int i = 0; i < 10000; ++i) {
    ASSERT_TRUE(t->append_blank());
    names.push_back(random_name(random, 5) + "       ");
    ASSERT_TRUE(t->put("NOM", Value(names.back())));
  }
  // Built in one go from the finished table, unlike the 500 later appends, which insert into it
  // one at a time.
  ASSERT_TRUE(t->create_index(path("GRAND.NTX"), "NOM"));
  {
    // The block closes this second handle on the file before the table opens the index itself.
    auto ntx = table::NtxIndex::open(path("GRAND.NTX"), file::Mode::kRead);
    ASSERT_TRUE(ntx);
    EXPECT_EQ(ntx->depth(), 3);
  }
  ASSERT_TRUE(t->open_index(path("GRAND.NTX")));
  // Kept for the seeks below: recnos[i] is the record at place i of the index order.
  std::vector<std::uint32_t> recnos;
  EXPECT_EQ(walk_texts(*t, "NOM", &recnos), sorted(names));
  std::vector<std::string> backward;
  // bof() turns true only when a skip goes back past the first record, so that record is still
  // collected.
  for (t->go_bottom(); !t->bof(); t->skip(-1)) backward.push_back(t->get("NOM").text());
  std::vector<std::string> expected = sorted(names);
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(backward, expected);
  // Each key found on its first record in index order.
  for (int i = 0; i < 10000; i += 97) {
    // Four of the five letters, so the seek has to match on the beginning of a key.
    const std::string key = names[static_cast<std::size_t>(i)].substr(0, 4);
    ASSERT_TRUE(t->seek(Value(key), false));
    EXPECT_TRUE(t->found());
    // expected is in descending order by now, so its reverse iterators run upwards as lower_bound
    // requires. The first name not below the key is the first one that begins with it.
    const auto first = std::lower_bound(expected.rbegin(), expected.rend(), key);
    EXPECT_EQ(t->get("NOM").text(), *first);
    // Comparing record numbers tells apart records with the same name, which the text alone
    // cannot.
    EXPECT_EQ(t->recno(), recnos[static_cast<std::size_t>(first - expected.rbegin())]);
  }
  // Appends into the deep tree.
  for (int i = 0; i < 500; ++i) {
    ASSERT_TRUE(t->append_blank());
    // Each append first enters a blank key, and the put then moves it to its place, so the tree
    // sees both removals and insertions.
    names.push_back(random_name(random, 4) + "        ");
    ASSERT_TRUE(t->put("NOM", Value(names.back())));
  }
  EXPECT_EQ(walk_texts(*t, "NOM"), sorted(names));
  t.reset();
  expect_checked(path("GRAND.DBF"), {path("GRAND.NTX")});
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(TableIndexTest, ReindexRebuildsAnIndexLeftBehind) {
  auto t = create_open("PLANTES.DBF", {{"NOM", 'C', 8, 0}});
  append_values(*t, "NOM", {Value("LYS"), Value("IRIS")});
  ASSERT_TRUE(t->create_index(path("NOM.NTX"), "NOM"));
  // Changed while its index was not open: the index no longer matches.
  append_values(*t, "NOM", {Value("ACONIT"), Value("ROSE")});
  ASSERT_TRUE(t->go_to(1));
  ASSERT_TRUE(t->put("NOM", Value("TULIPE")));
  // The checker reads the file from outside, so the changes must be written out first.
  ASSERT_TRUE(t->flush());
  // Shows that the index really is out of step; otherwise the rebuild below would prove nothing.
  if (have_checker()) {
    EXPECT_NE(xbcheck(path("PLANTES.DBF"), {path("NOM.NTX")}).status, 0);
  }
  ASSERT_TRUE(t->open_index(path("NOM.NTX")));
  ASSERT_TRUE(t->reindex());
  // ACONIT was appended third and sorts first.
  EXPECT_EQ(t->recno(), 3u) << "reindex ends on the top record";
  EXPECT_EQ(walk_texts(*t, "NOM"), (std::vector<std::string>{"ACONIT  ", "IRIS    ", "ROSE    ", "TULIPE  "}));
  ASSERT_TRUE(t->flush());
  expect_checked(path("PLANTES.DBF"), {path("NOM.NTX")});
  EXPECT_TRUE(take_errors().empty());
  // Rebuilding needs the table to itself.
  t.reset();
  // Opened without asking for exclusive use, which is enough to open the index but not to rebuild
  // it.
  auto shared = Table::open(path("PLANTES.DBF"));
  ASSERT_TRUE(shared->open_index(path("NOM.NTX")));
  EXPECT_FALSE(shared->reindex());
  EXPECT_EQ(take_errors(), std::vector<int>{platform::generic::kSharing});
}

TEST_F(TableIndexTest, OnlyKeyExpressionsOfOneFieldAreAccepted) {
  auto t = create_open("PLANTES.DBF", {{"NOM", 'C', 8, 0}, {"NOTE", 'M', 0, 0}});
  struct Case {
    const char* expression;
    int generic;
  };
  const Case refused[] = {
      {"UPPER(NOM)", platform::generic::kUnsupported},
      {"NOM+NOM", platform::generic::kUnsupported},
      {"PLANTES->NOM", platform::generic::kUnsupported},
      {"FIELD->", platform::generic::kUnsupported},
      {"", platform::generic::kUnsupported},
      {"FIELD->COULEUR", table::kNoVariable},
      {"NOTE", platform::generic::kDataType},
  };
  for (const Case& c : refused) {
    EXPECT_FALSE(t->create_index(path("X.NTX"), c.expression)) << c.expression;
    EXPECT_EQ(take_errors(), std::vector<int>{c.generic}) << c.expression;
    // The expression is judged before a file is created, or at least none remains.
    EXPECT_FALSE(file::exists(path("X.NTX"))) << c.expression;
  }
  // The case of letters and blanks around the expression do not matter. The same file is created
  // three times, which is allowed as long as the table does not have it open.
  for (const char* accepted : {"nom", " FIELD->NOM ", "field->nom"}) {
    EXPECT_TRUE(t->create_index(path("X.NTX"), accepted)) << accepted;
  }
  // An index written elsewhere on an expression the engine does not read,
  // or on a key of another size than the field, is not opened.
  table::NtxKeyInfo key{"UPPER(NOM)", 8, 0, false, false};
  // Created directly through NtxIndex, since the table's own create_index would refuse this
  // expression.
  ASSERT_TRUE(table::NtxIndex::create(path("UPPER.NTX"), key, {}));
  key = {"NOM", 6, 0, false, false};
  ASSERT_TRUE(table::NtxIndex::create(path("COURT.NTX"), key, {}));
  EXPECT_FALSE(t->open_index(path("UPPER.NTX")));
  EXPECT_FALSE(t->open_index(path("COURT.NTX")));
  EXPECT_EQ(take_errors(), (std::vector<int>{platform::generic::kUnsupported, platform::generic::kCorruption}));
  EXPECT_EQ(t->index_count(), 0);
  ASSERT_TRUE(t->open_index(path("X.NTX")));
  // Once the table has the index open, it can neither be opened again nor created anew.
  EXPECT_FALSE(t->open_index(path("X.NTX")));
  EXPECT_FALSE(t->create_index(path("X.NTX"), "NOM"));
  EXPECT_EQ(take_errors(), (std::vector<int>{platform::generic::kOpen, platform::generic::kCreate}));
}

TEST_F(TableIndexTest, AUniqueIndexKeepsTheFirstRecordOfEachKey) {
  auto t = create_open("PLANTES.DBF", {{"NOM", 'C', 8, 0}});
  append_values(*t, "NOM", {Value("LYS"), Value("IRIS")});
  table::NtxKeyInfo key{"NOM", 8, 0, true, false};
  // The entries are passed in record order, not in key order; the walk below still meets IRIS
  // first.
  ASSERT_TRUE(table::NtxIndex::create(path("UNIQUE.NTX"), key, {{"LYS     ", 1}, {"IRIS    ", 2}}));
  ASSERT_TRUE(t->open_index(path("UNIQUE.NTX")));
  // Record 3 repeats the key LYS, so it is in the table but not in the index. Record 4 enters
  // normally.
  append_values(*t, "NOM", {Value("LYS"), Value("ROSE")});
  std::vector<std::uint32_t> recnos;
  EXPECT_EQ(walk_texts(*t, "NOM", &recnos), (std::vector<std::string>{"IRIS    ", "LYS     ", "ROSE    "}));
  EXPECT_EQ(recnos, (std::vector<std::uint32_t>{2, 1, 4}));
  // The record left out still moves to the place of its key.
  ASSERT_TRUE(t->go_to(3));
  // From record 3 the next one is ROSE, as if it stood at the place of LYS, although the entry
  // there belongs to record 1.
  ASSERT_TRUE(t->skip());
  EXPECT_EQ(t->recno(), 4u);
  EXPECT_TRUE(take_errors().empty());
}

}  // namespace

}  // namespace quillor::test
