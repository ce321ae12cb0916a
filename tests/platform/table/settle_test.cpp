// What an interrupted run leaves beside a table, and how the next opening
// deals with it: a pending replacement settled before the table's presence
// is told, work files without an intent removed, a creation that never
// replaces files unasked, deletions made in one replacement, records
// appended in one write, and indexes checked against their table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/file.h"
#include "platform/base/memory_backend.h"
#include "platform/table/areas.h"
#include "platform/table/replace.h"
#include "platform/table/table.h"
#include "table_fixture.h"

namespace quillor::test {
namespace {

using platform::Value;
using table::Table;

const std::vector<table::FieldDef> kFields = {{"TITRE", 'C', 20, 0}, {"CLE", 'C', 10, 0}, {"TEXTE", 'M', 10, 0}};

class Settle : public TableTest {
 protected:
  table::TableFiles files() const {
    return {path("CARNET.DBF"), {path("TITRES.NTX"), path("CLES.NTX")}, {path("TEMPCAR.DBF")}};
  }
  // A table of `count` records, "TITRE n" under the key "K<n mod 7>", with
  // both indexes.
  void write_table(int count) {
    auto t = create_open("CARNET.DBF", kFields);
    for (int n = 1; n <= count; ++n) {
      const std::string number = std::to_string(n);
      ASSERT_TRUE(t->append_record({{"TITRE", Value(std::string("TITRE ").append(number))},
                                    {"CLE", Value(std::string("K").append(std::to_string(n % 7)))},
                                    {"TEXTE", Value::memo(std::string("texte ").append(number))}}));
    }
    ASSERT_TRUE(t->create_index(path("TITRES.NTX"), "FIELD->TITRE"));
    ASSERT_TRUE(t->create_index(path("CLES.NTX"), "FIELD->CLE"));
    ASSERT_TRUE(t->close());
  }
  std::unique_ptr<Table> open_checked(bool& rebuilt_any) {
    auto t = Table::open(path("CARNET.DBF"), {.exclusive = true});
    if (!t) return t;
    bool a = false, b = false;
    EXPECT_TRUE(t->open_checked_index(path("TITRES.NTX"), "FIELD->TITRE", a));
    EXPECT_TRUE(t->open_checked_index(path("CLES.NTX"), "CLE", b));
    rebuilt_any = a || b;
    return t;
  }
};

TEST_F(Settle, WorkFilesWithoutAnIntentAreRemovedBeforeThePresenceIsTold) {
  write_table(3);
  for (const char* name : {"CARNET.DBF$", "CARNET.DBT$", "TITRES.NTX$", "CLES.NTX$", "TEMPCAR.DBF", "TEMPCAR.DBT"})
    write_bytes(path(name), "reste");
  const table::Presence p = table::settle_table(files());
  EXPECT_TRUE(p.whole());
  for (const char* name : {"CARNET.DBF$", "CARNET.DBT$", "TITRES.NTX$", "CLES.NTX$", "TEMPCAR.DBF", "TEMPCAR.DBT"})
    EXPECT_FALSE(file::exists(path(name))) << name;
  EXPECT_TRUE(file::exists(path("CLES.NTX")));
  std::remove(path("CARNET.DBT").c_str());
  const table::Presence half = table::settle_table(files());
  EXPECT_TRUE(half.settled && half.table && !half.memo);
  EXPECT_TRUE(take_errors().empty());
}

// The rewrite of a table another area (or program) holds may be writing
// its copy right now: the copy is left to it.
TEST_F(Settle, TheWorkFilesOfATableHeldElsewhereAreLeftToIt) {
  write_table(3);
  auto held = Table::open(path("CARNET.DBF"), {.exclusive = true});
  ASSERT_TRUE(held);
  write_bytes(path("TEMPCAR.DBF"), "en cours");
  EXPECT_TRUE(table::settle_table(files()).whole());
  EXPECT_TRUE(file::exists(path("TEMPCAR.DBF")));
  held.reset();
  EXPECT_TRUE(table::settle_table(files()).whole());
  EXPECT_FALSE(file::exists(path("TEMPCAR.DBF")));
  EXPECT_TRUE(take_errors().empty());
}

// A complete sorted copy waiting for its renames is a table that is there.
TEST_F(Settle, ACopyWaitingToBePutInPlaceIsATableThere) {
  write_table(3);
  {
    auto t = Table::open(path("CARNET.DBF"), {.exclusive = true});
    ASSERT_TRUE(t->sort_to(path("TEMPCAR.DBF"), "TITRE"));
  }
  write_bytes(path("CARNET.RPL"), "QUILLOR RPL 1\nTEMPCAR.DBF\tCARNET.DBF\nTEMPCAR.DBT\tCARNET.DBT\nFIN\n");
  std::remove(path("CARNET.DBF").c_str());
  std::remove(path("CARNET.DBT").c_str());
  EXPECT_TRUE(table::settle_table(files()).whole());
  EXPECT_FALSE(file::exists(path("CARNET.RPL")));
  EXPECT_FALSE(Table::create(path("CARNET.DBF"), kFields)) << "creating never replaces unasked";
  EXPECT_EQ(take_errors(), std::vector<int>{platform::generic::kCreate});
  auto t = Table::open(path("CARNET.DBF"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->record_count(), 3u) << "the copy was put in place and kept";
}

TEST_F(Settle, RecordsRemovedTogetherGoInOneReplacement) {
  write_table(5);
  auto t = Table::open(path("CARNET.DBF"), {.exclusive = true});
  ASSERT_TRUE(t->open_index(path("TITRES.NTX")));
  ASSERT_TRUE(t->open_index(path("CLES.NTX")));
  ASSERT_TRUE(t->remove_records({4, 2}));
  t->set_order(0);
  std::vector<std::string> titles;
  for (t->go_top(); !t->eof(); t->skip()) titles.push_back(t->get("TITRE").text().substr(0, 7));
  EXPECT_EQ(titles, (std::vector<std::string>{"TITRE 1", "TITRE 3", "TITRE 5"}));
  bool rebuilt = true;
  t.reset();
  auto again = open_checked(rebuilt);
  EXPECT_FALSE(rebuilt) << "the open indexes were written with the new table";
  EXPECT_TRUE(take_errors().empty());
}

// Indexes on each other's keys (both valid), or left out of step by a
// change made without them, are written anew from the table.
TEST_F(Settle, AnIndexOnAnotherKeyOrOutOfStepIsRebuilt) {
  write_table(30);
  std::rename(path("TITRES.NTX").c_str(), path("X").c_str());
  std::rename(path("CLES.NTX").c_str(), path("TITRES.NTX").c_str());
  std::rename(path("X").c_str(), path("CLES.NTX").c_str());
  bool rebuilt = false;
  {
    auto t = open_checked(rebuilt);
    EXPECT_TRUE(rebuilt);
    EXPECT_EQ(t->index_expression(1), "FIELD->TITRE");
    EXPECT_EQ(t->index_expression(2), "CLE");
  }
  {
    auto t = Table::open(path("CARNET.DBF"), {.exclusive = true});
    ASSERT_TRUE(t->go_to(12) && t->put("CLE", Value(std::string("NOUVELLE"))));
  }
  {
    auto t = open_checked(rebuilt);
    EXPECT_TRUE(rebuilt) << "a key changed without its index";
    t->set_order(2);
    EXPECT_TRUE(t->seek(Value(std::string("NOUVELLE")), false));
    EXPECT_EQ(t->recno(), 12u);
  }
  auto t = open_checked(rebuilt);
  EXPECT_FALSE(rebuilt) << "in step now";
  EXPECT_TRUE(take_errors().empty());
}

// Appends to a table whose indexes have pages to split, stopped at every
// file operation: the next opening finds the record whole or absent, and
// indexes it can use (rebuilt when the stop left them out of step).
TEST_F(Settle, AnAppendKilledAnywhereLeavesAWholeRecordOrNone) {
  file::MemoryBackend mem;
  file::UseBackend use(mem);
  mem.add_directory(dir.path());
  write_table(400);
  const std::string dbf = mem.bytes(path("CARNET.DBF")), dbt = mem.bytes(path("CARNET.DBT"));
  const std::string ix1 = mem.bytes(path("TITRES.NTX")), ix2 = mem.bytes(path("CLES.NTX"));
  auto append = [&] {
    auto t = Table::open(path("CARNET.DBF"), {.exclusive = true});
    if (!t || !t->open_index(path("TITRES.NTX")) || !t->open_index(path("CLES.NTX"))) return;
    t->append_record({{"TITRE", Value(std::string("AAA NOUVEAU"))},
                      {"CLE", Value(std::string("K0"))},
                      {"TEXTE", Value::memo("nouveau")}});
  };
  const long start = mem.operations();
  append();
  const long steps = mem.operations() - start;
  ASSERT_GT(steps, 5);
  for (long n = 1; n <= steps; ++n) {
    SCOPED_TRACE("killed at operation " + std::to_string(n) + " of " + std::to_string(steps));
    mem.add_file(path("CARNET.DBF"), dbf);
    mem.add_file(path("CARNET.DBT"), dbt);
    mem.add_file(path("TITRES.NTX"), ix1);
    mem.add_file(path("CLES.NTX"), ix2);
    mem.kill_at(n);
    append();
    table::reset_tables();
    file::reset();
    mem.restart();
    take_errors();
    bool rebuilt = false;
    auto t = open_checked(rebuilt);
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->record_count() == 400u || t->record_count() == 401u);
    if (t->record_count() == 401u) {
      t->go_to(401);
      EXPECT_EQ(t->get("TEXTE").text(), "nouveau") << "the record whole";
    }
    t->set_order(1);
    EXPECT_TRUE(t->seek(Value(std::string("TITRE 399")), false));
    EXPECT_TRUE(take_errors().empty());
    table::reset_tables();
  }
}

}  // namespace
}  // namespace quillor::test
