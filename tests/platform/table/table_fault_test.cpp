// The sorted-table replacement, the pack and appends, on files in memory
// stopped as a kill would stop them at every operation in turn, or failing
// at each one: a fresh opening then finds the old table or the new one,
// whole, with its memo file and indexes matching.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/base/file.h"
#include "platform/base/file_backend.h"
#include "platform/base/memory_backend.h"
#include "platform/table/areas.h"
#include "platform/table/table.h"
#include "table_fixture.h"

namespace quillor::test {

namespace {

using platform::Value;
using table::Table;

const std::string kDir = "/aide/";
const std::string kHelp = kDir + "HELP.DBF";
const std::vector<std::string> kIndexes = {kDir + "HELPIND.NTX", kDir + "HELPREF.NTX"};

struct Snapshot {
  std::vector<std::string> records;  // engine_view
  // Record numbers in the order of each index.
  std::vector<std::vector<std::uint32_t>> orders;
  bool operator==(const Snapshot&) const = default;
};

// Whether walking order `k` meets every record once, in the order of the
// key field's values; the record numbers met.
std::vector<std::uint32_t> index_walk(Table& t, int k, const char* field) {
  EXPECT_TRUE(t.set_order(k));
  std::vector<std::uint32_t> met;
  std::string last;
  for (t.go_top(); !t.eof(); t.skip()) {
    const std::string key = t.get(field).text();
    EXPECT_LE(last, key) << "order " << k;
    last = key;
    met.push_back(t.recno());
  }
  std::vector<std::uint32_t> sorted = met;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 0; i < sorted.size(); ++i)
    EXPECT_EQ(sorted[i], i + 1) << "order " << k << " holds each record once";
  EXPECT_EQ(met.size(), t.record_count()) << "order " << k;
  return met;
}

// Opens HELP as the next run of the program would; nothing when it fails.
std::optional<Snapshot> reopen() {
  auto t = Table::open(kHelp, {true, false});
  if (!t) return std::nullopt;
  for (const std::string& ix : kIndexes)
    if (!t->open_index(ix)) return std::nullopt;
  Snapshot s;
  s.orders = {index_walk(*t, 1, "INDEX"), index_walk(*t, 2, "REF")};
  s.records = engine_view(*t);
  return s;
}

// With `linked`, the table and its memo file are kept in another folder
// (a synced one) and /aide holds links to them; the title index is a
// relative link to a subfolder.
const std::string kSynced = "/sync/";
struct Link {
  std::string name, target, file;
};
const std::vector<Link> kLinks = {{kHelp, kSynced + "HELP.DBF", kSynced + "HELP.DBF"},
                                  {kDir + "HELP.DBT", kSynced + "HELP.DBT", kSynced + "HELP.DBT"},
                                  {kIndexes[0], "index/HELPIND.NTX", kDir + "index/HELPIND.NTX"}};

class TableFaultTest : public TableTest {
 protected:
  bool linked = false;

  // The links of a linked table, each still a link to its file.
  void expect_links(const file::MemoryBackend& mem) const {
    if (!linked) return;
    for (const Link& l : kLinks) {
      EXPECT_EQ(mem.link_at(l.name), l.target) << l.name << " stays a link";
      EXPECT_TRUE(mem.has_file(l.file)) << l.file;
    }
  }

  // The help table of the tests in `mem`, open with its two indexes.
  std::unique_ptr<Table> build(file::MemoryBackend& mem) {
    mem.add_directory("/aide");
    const std::vector<table::FieldDef> fields = {
        {"INDEX", 'C', 30, 0}, {"STANDARD", 'M', 0, 0}, {"PERSO", 'M', 0, 0}, {"REF", 'C', 30, 0}};
    if (linked) {
      mem.add_directory(kSynced);
      mem.add_directory(kDir + "index");
      EXPECT_TRUE(Table::create(kSynced + "HELP.DBF", fields, table::Existing::kReplace));
      for (std::size_t i = 0; i < 2; ++i) mem.add_link(kLinks[i].name, kLinks[i].target);
    } else {
      EXPECT_TRUE(Table::create(kHelp, fields, table::Existing::kReplace));
    }
    auto t = Table::open(kHelp, {true, false});
    const char* titles[] = {" UTILISATION", "TAILLE", "ARROSAGE", "SEMIS", "BOUTURES"};
    for (int i = 0; i < 5; ++i) {
      EXPECT_TRUE(t->append_blank());
      EXPECT_TRUE(t->put("INDEX", Value(titles[i])));
      EXPECT_TRUE(t->put("REF", Value("ECRAN-" + std::to_string(9 - i))));
      EXPECT_TRUE(
          t->put("PERSO", Value(std::string(300 + 200 * static_cast<std::size_t>(i), 'a' + static_cast<char>(i)))));
    }
    EXPECT_TRUE(t->go_to(2));
    EXPECT_TRUE(t->put("PERSO", Value("remplacé")));
    EXPECT_TRUE(t->go_to(4));
    EXPECT_TRUE(t->delete_record());
    EXPECT_TRUE(t->create_index(linked ? kLinks[2].file : kIndexes[0], "FIELD->INDEX"));
    EXPECT_TRUE(t->create_index(kIndexes[1], "FIELD->REF"));
    if (linked) mem.add_link(kLinks[2].name, kLinks[2].target);
    for (const std::string& ix : kIndexes) EXPECT_TRUE(t->open_index(ix));
    return t;
  }

  // The table built in `mem`, then opened afresh with its indexes, as the
  // help opens it.
  std::unique_ptr<Table> start(file::MemoryBackend& mem) {
    build(mem).reset();
    auto t = Table::open(kHelp, {true, false});
    for (const std::string& ix : kIndexes) EXPECT_TRUE(t->open_index(ix));
    return t;
  }

  // The tables before and after `work` runs undisturbed, and the number of
  // file operations it makes.
  struct CleanRun {
    Snapshot before, after;
    long steps = 0;
  };
  CleanRun clean_run(const std::function<bool(Table&)>& work) {
    CleanRun run;
    file::MemoryBackend mem;
    file::UseBackend use(mem);
    build(mem).reset();
    run.before = *reopen();
    table::reset_tables();
    auto t = start(mem);
    const long first = mem.operations();
    EXPECT_TRUE(work(*t));
    run.steps = mem.operations() - first;
    t.reset();
    run.after = *reopen();
    table::reset_tables();
    EXPECT_TRUE(take_errors().empty());
    EXPECT_NE(run.before, run.after);
    return run;
  }

  // Runs `work` with a kill at each of its operations in turn, checking
  // what a fresh opening finds. `visible` names files that must exist at
  // some stop.
  void kill_at_every_step(const std::function<bool(Table&)>& work, const std::vector<std::string>& visible) {
    const CleanRun run = clean_run(work);
    std::vector<bool> seen(visible.size(), false);
    int old_found = 0, new_found = 0;
    for (long n = 1; n <= run.steps; ++n) {
      SCOPED_TRACE("stopped at operation " + std::to_string(n) + " of " + std::to_string(run.steps));
      file::MemoryBackend mem;
      file::UseBackend use(mem);
      auto t = start(mem);
      mem.kill_at(n);
      work(*t);
      t.reset();
      table::reset_tables();
      for (std::size_t i = 0; i < visible.size(); ++i) seen[i] = seen[i] || mem.has_file(visible[i]);
      file::reset();
      mem.restart();
      errors.clear();
      const std::optional<Snapshot> found = reopen();
      ASSERT_TRUE(found) << "the table opens";
      expect_links(mem);
      EXPECT_TRUE(*found == run.before || *found == run.after);
      old_found += *found == run.before;
      new_found += *found == run.after;
      EXPECT_TRUE(take_errors().empty());
      table::reset_tables();
    }
    EXPECT_GT(old_found, 0);
    EXPECT_GT(new_found, 0);
    for (std::size_t i = 0; i < visible.size(); ++i) EXPECT_TRUE(seen[i]) << visible[i] << " during the work";
  }

  // The same with each operation failing once (a write fault, a full disk)
  // while the program goes on: a fresh opening then holds the new table
  // when the work was reported done, the old or the new one otherwise.
  void fail_at_every_step(const std::function<bool(Table&)>& work) {
    const CleanRun run = clean_run(work);
    for (long n = 1; n <= run.steps; ++n) {
      SCOPED_TRACE("operation " + std::to_string(n) + " of " + std::to_string(run.steps) + " failed");
      file::MemoryBackend mem;
      file::UseBackend use(mem);
      auto t = start(mem);
      mem.fail_at(n, file::dos::kWriteFault);
      const bool done = work(*t);
      EXPECT_TRUE(done || !errors.empty()) << "a failure is reported";
      // Closed, the table leaves no claim behind, even when the work left
      // its files closed.
      EXPECT_TRUE(t->close());
      t.reset();
      errors.clear();
      const std::optional<Snapshot> found = reopen();
      ASSERT_TRUE(found);
      expect_links(mem);
      EXPECT_TRUE(*found == run.after || (!done && *found == run.before));
      EXPECT_TRUE(take_errors().empty());
      table::reset_tables();
    }
  }
};

bool sort_help(Table& t) { return t.replace_with_sorted(kDir + "TEMPHELP.DBF", "INDEX"); }
bool pack_help(Table& t) { return t.pack(); }

TEST_F(TableFaultTest, TheSortedReplacementKilledAtEveryStep) {
  kill_at_every_step(sort_help, {kDir + "TEMPHELP.DBF", kDir + "TEMPHELP.DBT", kDir + "HELP.RPL"});
}

TEST_F(TableFaultTest, ThePackKilledAtEveryStep) {
  kill_at_every_step(pack_help, {kDir + "HELP.DBF$", kDir + "HELP.DBT$", kDir + "HELP.RPL"});
}

TEST_F(TableFaultTest, TheSortedReplacementFailingAtEveryStep) { fail_at_every_step(sort_help); }

// A table kept elsewhere under links is replaced beside the files they lead
// to: the renames stay on their file system and the links stay links.
TEST_F(TableFaultTest, TheReplacementsOfALinkedTableKilledAtEveryStep) {
  linked = true;
  kill_at_every_step(sort_help, {kSynced + "TEMPHELP.DBF", kSynced + "TEMPHELP.DBT", kSynced + "HELP.RPL",
                                 kDir + "index/HELPIND.NTX$", kDir + "HELPREF.NTX$"});
  kill_at_every_step(pack_help, {kSynced + "HELP.DBF$", kSynced + "HELP.DBT$", kSynced + "HELP.RPL"});
}

TEST_F(TableFaultTest, TheReplacementsOfALinkedTableFailingAtEveryStep) {
  linked = true;
  fail_at_every_step(sort_help);
  fail_at_every_step(pack_help);
}

TEST_F(TableFaultTest, ThePackFailingAtEveryStep) { fail_at_every_step(pack_help); }

TEST_F(TableFaultTest, AppendsKilledAtEveryStepLeaveEveryReportedRecord) {
  const std::vector<table::FieldDef> fields = {{"NOM", 'C', 8, 0}, {"TEXTE", 'M', 0, 0}};
  long steps = 0;
  auto appends = [](Table& t, int& reported) {
    for (int i = 1; i <= 4; ++i) {
      if (!t.append_blank() || !t.put("NOM", Value('N' + std::to_string(i))) ||
          !t.put("TEXTE", Value("texte " + std::to_string(i))))
        return;
      reported = i;
    }
  };
  {
    file::MemoryBackend mem;
    file::UseBackend use(mem);
    mem.add_directory("/aide");
    ASSERT_TRUE(Table::create(kDir + "N.DBF", fields));
    auto t = Table::open(kDir + "N.DBF");
    const long start = mem.operations();
    int reported = 0;
    appends(*t, reported);
    ASSERT_EQ(reported, 4);
    steps = mem.operations() - start;
  }
  for (long n = 1; n <= steps; ++n) {
    SCOPED_TRACE("stopped at operation " + std::to_string(n) + " of " + std::to_string(steps));
    file::MemoryBackend mem;
    file::UseBackend use(mem);
    mem.add_directory("/aide");
    ASSERT_TRUE(Table::create(kDir + "N.DBF", fields));
    auto t = Table::open(kDir + "N.DBF");
    mem.kill_at(n);
    int reported = 0;
    appends(*t, reported);
    t.reset();
    file::reset();
    mem.restart();
    errors.clear();
    t = Table::open(kDir + "N.DBF");
    ASSERT_TRUE(t) << "the header never counts a record the file does not hold";
    EXPECT_GE(t->record_count(), static_cast<std::uint32_t>(reported));
    const std::vector<std::string> view = engine_view(*t);
    for (int i = 1; i <= reported; ++i)
      EXPECT_EQ(view[static_cast<std::size_t>(i - 1)], " |N" + std::to_string(i) + "|texte " + std::to_string(i));
    EXPECT_TRUE(take_errors().empty());
  }
}

}  // namespace

}  // namespace quillor::test
