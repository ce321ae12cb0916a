// Moving through a table, in record order and through an index: the
// phantom record past the end, both ends, duplicates, partial and soft
// seeks, and the flags after each move.
#include <gtest/gtest.h>

#include <functional>

#include "platform/table/areas.h"
#include "platform/table/table.h"
#include "platform/table/table_error.h"
#include "table_fixture.h"

namespace quillor::test {

namespace {

using platform::Value;
using table::Table;

// One move and the state the table must be in after it. The move itself must return true, so a
// refused move cannot be written as a step and is checked outside these lists.
struct Step {
  const char* move;
  std::function<bool(Table&)> act;
  std::uint32_t recno;
  bool eof, bof, found;
};

// The steps share one table and each starts where the previous one stopped, so adding, removing or
// reordering a step changes what the later ones must expect. The checks do not stop at a failure;
// the move's label tells which step went wrong.
void run_steps(Table& t, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    EXPECT_TRUE(s.act(t)) << s.move;
    EXPECT_EQ(t.recno(), s.recno) << s.move;
    EXPECT_EQ(t.eof(), s.eof) << s.move;
    EXPECT_EQ(t.bof(), s.bof) << s.move;
    EXPECT_EQ(t.found(), s.found) << s.move;
  }
}

auto top() {
  return [](Table& t) { return t.go_top(); };
}
auto bottom() {
  return [](Table& t) { return t.go_bottom(); };
}
// The count is captured by value because the returned function runs long after this call has
// ended.
auto skip(long n) {
  return [n](Table& t) { return t.skip(n); };
}
auto go(std::uint32_t n) {
  return [n](Table& t) { return t.go_to(n); };
}
// Only the pointer is copied, not the characters, so the key must outlive the step list; the
// string literals passed here do. The Value is built when the step runs.
auto seek(const char* key, bool soft) {
  return [=](Table& t) { return t.seek(Value(key), soft); };
}

class TableNavTest : public TableTest {
 protected:
  // Records 1-5: PIVOINE, ANCOLIE, ZINNIA, LYS, ANCOLIE; NOM.NTX on NOM.
  std::unique_ptr<Table> flowers() {
    // Only NOM is given values, which leaves RANG blank. The order of the names fixes the record
    // numbers that the tests spell out, so a new flower belongs at the end and still moves the
    // phantom record.
    auto t = create_open("FLEURS.DBF", {{"NOM", 'C', 10, 0}, {"RANG", 'N', 3, 0}});
    append_values(*t, "NOM", {Value("PIVOINE"), Value("ANCOLIE"), Value("ZINNIA"), Value("LYS"), Value("ANCOLIE")});
    return t;
  }
};

TEST_F(TableNavTest, RecordOrderStopsAtBothEnds) {
  auto t = flowers();
  // With five records the phantom is number 6, and moves are held at it: skip 9 from record 2
  // gives 6, not 11. Going back counts from there, so skip -3 gives 3. Running into the top stays
  // on record 1 and raises bof, which the next successful move clears. Numbers outside 1 to 5 lead
  // to the phantom and still return true.
  run_steps(*t, {
                    {"go top", top(), 1, false, false, false},
                    {"skip -1 at the top", skip(-1), 1, false, true, false},
                    {"skip 1", skip(1), 2, false, false, false},
                    {"skip past the end", skip(9), 6, true, false, false},
                    {"skip on the phantom", skip(1), 6, true, false, false},
                    {"back from the phantom", skip(-1), 5, false, false, false},
                    {"three back from the phantom", [](Table& table) { return table.go_to(0) && table.skip(-3); }, 3,
                     false, false, false},
                    {"go bottom", bottom(), 5, false, false, false},
                    {"far back", skip(-50), 1, false, true, false},
                    {"go to 0", go(0), 6, true, false, false},
                    {"go to 7", go(7), 6, true, false, false},
                    {"go to 4", go(4), 4, false, false, false},
                    {"skip 0", skip(0), 4, false, false, false},
                });
  // The last step left the pointer on record 4. Text comes back at the full field width, here LYS
  // and seven spaces.
  EXPECT_EQ(t->get("NOM").text(), "LYS       ");
  ASSERT_TRUE(t->go_to(0));
  EXPECT_EQ(t->get("NOM").text(), std::string(10, ' ')) << "the phantom record reads blank";
  EXPECT_DOUBLE_EQ(t->get("RANG").number(), 0);
  EXPECT_TRUE(take_errors().empty());
}

// Without records the phantom is number 1, and eof and bof are both set after each move, whatever
// its direction.
TEST_F(TableNavTest, AnEmptyTableIsAlwaysOnThePhantomRecord) {
  auto t = create_open("VIDE.DBF", {{"NOM", 'C', 10, 0}});
  ASSERT_TRUE(t->create_index(path("VIDE.NTX"), "NOM"));
  // The first pass runs before the index is opened and the second after it, so both ways of moving
  // must give the same answers.
  for (int order : {0, 1}) {
    if (order == 1) {
      ASSERT_TRUE(t->open_index(path("VIDE.NTX")));
    }
    run_steps(*t, {
                      {"go top", top(), 1, true, true, false},
                      {"skip 1", skip(1), 1, true, true, false},
                      {"skip -1", skip(-1), 1, true, true, false},
                      {"go bottom", bottom(), 1, true, true, false},
                      {"go to 1", go(1), 1, true, true, false},
                  });
  }
  // Either answer is accepted from the seek itself, refused or merely without a match; what counts
  // is that nothing is found and the pointer is at the end.
  EXPECT_FALSE(t->seek(Value("A"), true) && t->found());
  EXPECT_TRUE(t->eof());
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(TableNavTest, IndexOrderWithDuplicatesAndBothEnds) {
  auto t = flowers();
  ASSERT_TRUE(t->create_index(path("NOM.NTX"), "FIELD->NOM"));
  ASSERT_TRUE(t->open_index(path("NOM.NTX")));
  EXPECT_EQ(t->order(), 1);
  // The index order is ANCOLIE 2, ANCOLIE 5, LYS 4, PIVOINE 1, ZINNIA 3. Equal keys follow their
  // record numbers, and skips count index entries: skip 2 from record 5 passes 4 and stops on 1. A
  // go_to by number also sets the place in the index, so 4 followed by one skip gives 1.
  run_steps(
      *t, {
              {"go top", top(), 2, false, false, false},
              {"duplicate in record order", skip(1), 5, false, false, false},
              {"skip 2", skip(2), 1, false, false, false},
              {"skip 1", skip(1), 3, false, false, false},
              {"past the end", skip(1), 6, true, false, false},
              {"back from the phantom", skip(-1), 3, false, false, false},
              {"far back", skip(-10), 2, false, true, false},
              {"go bottom", bottom(), 3, false, false, false},
              {"go to then skip", [](Table& table) { return table.go_to(4) && table.skip(1); }, 1, false, false, false},
              {"skip -2", skip(-2), 5, false, false, false},
              {"skip -1 to the first", skip(-1), 2, false, false, false},
              {"skip -1 at the first", skip(-1), 2, false, true, false},
          });
  // Order 0 walks record numbers again, from where the pointer stands.
  ASSERT_TRUE(t->set_order(0));
  // The pointer stood on record 2. The next record by number is 3, whereas the index would have
  // led to 5.
  run_steps(*t, {{"record order", skip(1), 3, false, false, false}});
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(TableNavTest, SeekWithPartialAndSoftSearches) {
  auto t = flowers();
  ASSERT_TRUE(t->create_index(path("NOM.NTX"), "NOM"));
  ASSERT_TRUE(t->open_index(path("NOM.NTX")));
  // A seek returns true even when nothing matches; found() tells the outcome. M falls between LYS
  // and PIVOINE, so a soft seek stops on record 1 and a hard one goes to the phantom, 6. Lower
  // case sorts after the capitals, which is why a soft seek of lys also ends at 6.
  run_steps(*t,
            {
                {"whole key", seek("LYS", false), 4, false, false, true},
                {"partial key", seek("PIV", false), 1, false, false, true},
                {"first of duplicates", seek("ANCOLIE", false), 2, false, false, true},
                {"empty key finds the top", seek("", false), 2, false, false, true},
                {"padded key", seek("LYS       ", false), 4, false, false, true},
                {"missing, soft", seek("M", true), 1, false, false, false},
                {"missing, hard", seek("M", false), 6, true, false, false},
                {"above every key, soft", seek("ZZ", true), 6, true, false, false},
                {"longer than the key is cut to it", seek("ZINNIA    EN PLUS", false), 3, false, false, true},
                {"case counts", seek("lys", true), 6, true, false, false},
                {"found is cleared by a move",
                 [](Table& table) { return table.seek(Value("LYS"), false) && table.skip(1); }, 1, false, false, false},
            });
  // The setting of the work areas applies to the one-argument seek.
  table::set_soft_seek(true);
  ASSERT_TRUE(t->seek(Value("M")));
  EXPECT_EQ(t->recno(), 1u);
  // The same key with the setting off must now end on the phantom instead of record 1.
  table::set_soft_seek(false);
  ASSERT_TRUE(t->seek(Value("M")));
  EXPECT_TRUE(t->eof());
  EXPECT_TRUE(take_errors().empty());

  // A seek needs an index and a value of the key's type.
  EXPECT_FALSE(t->seek(Value(3), true));
  ASSERT_TRUE(t->set_order(0));
  EXPECT_FALSE(t->seek(Value("LYS"), true));
  // One index is open, so 2 is not an order that can be chosen.
  EXPECT_FALSE(t->set_order(2));
  EXPECT_EQ(take_errors(), (std::vector<int>{platform::generic::kDataType, table::kNoOrder, table::kNoOrder}));
}

TEST_F(TableNavTest, NumberDateAndLogicalKeys) {
  auto t = create_open("MESURES.DBF", {{"VALEUR", 'N', 7, 2}, {"JOUR", 'D', 0, 0}, {"FAIT", 'L', 0, 0}});
  const double values[] = {12.5, -3.25, 0, -100, 7};
  const int days[] = {3, 1, 4, 1, 5};
  // Records 1, 3 and 5 get true, 2 and 4 false. Records 2 and 4 also share the first of January,
  // which gives the date index a duplicate.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(t->append_blank());
    ASSERT_TRUE(t->put("VALEUR", Value(values[i])));
    ASSERT_TRUE(t->put("JOUR", Value(platform::Date::from_ymd(2025, 1, days[i]))));
    ASSERT_TRUE(t->put("FAIT", Value(i % 2 == 0)));
  }
  ASSERT_TRUE(t->create_index(path("VALEUR.NTX"), "VALEUR"));
  ASSERT_TRUE(t->create_index(path("JOUR.NTX"), "JOUR"));
  ASSERT_TRUE(t->create_index(path("FAIT.NTX"), "FAIT"));
  // The order of opening gives the order numbers 1, 2 and 3, and the first index opened stays in
  // control.
  for (const char* ix : {"VALEUR.NTX", "JOUR.NTX", "FAIT.NTX"}) ASSERT_TRUE(t->open_index(path(ix)));

  std::vector<std::uint32_t> walk;
  for (t->go_top(); !t->eof(); t->skip()) walk.push_back(t->recno());
  EXPECT_EQ(walk, (std::vector<std::uint32_t>{4, 2, 3, 5, 1})) << "negative numbers first";
  ASSERT_TRUE(t->seek(Value(-3.25), false));
  EXPECT_EQ(t->recno(), 2u);
  // No value equals 1, so the soft seek stops on the next higher one, 7, in record 5.
  ASSERT_TRUE(t->seek(Value(1.0), true));
  EXPECT_FALSE(t->found());
  EXPECT_EQ(t->recno(), 5u);

  ASSERT_TRUE(t->set_order(2));
  ASSERT_TRUE(t->seek(Value(platform::Date::from_ymd(2025, 1, 1)), false));
  EXPECT_EQ(t->recno(), 2u);
  ASSERT_TRUE(t->skip());
  EXPECT_EQ(t->recno(), 4u);
  ASSERT_TRUE(t->set_order(3));
  // Three records hold true; the seek must stop on the lowest of them.
  ASSERT_TRUE(t->seek(Value(true), false));
  EXPECT_EQ(t->recno(), 1u);
  EXPECT_TRUE(take_errors().empty());
  // index_path gives a full path, so the folder and the separator after it are cut off before
  // comparing.
  for (int order = 1; order <= 3; ++order)
    EXPECT_EQ(t->index_path(order).substr(dir.path().size() + 1), std::string(order == 1   ? "VALEUR.NTX"
                                                                              : order == 2 ? "JOUR.NTX"
                                                                                           : "FAIT.NTX"));
  EXPECT_EQ(t->index_expression(2), "JOUR");
}

}  // namespace

}  // namespace quillor::test
