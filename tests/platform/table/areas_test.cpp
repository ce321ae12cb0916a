// Work areas: numbers and aliases, the current area, the facts the error
// report lists, and the exclusive lock against other areas and programs.
#include "platform/table/areas.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/file.h"
#include "platform/table/table.h"
#include "platform/table/table_error.h"
#include "table_fixture.h"

namespace quillor::test {

namespace {

using platform::Value;
using table::Table;
using table::UseOptions;

// Runs the work-area functions on three empty tables made in the test's own folder. Areas belong
// to the whole program, not to an object, so each step depends on the ones before it: an opening
// or a selection moves the current area, and a closing leaves a hole that the next new area fills.
// Refusals arrive through the fixture's error record, which the tests empty between steps so that
// each check sees only its own errors. The last flag of the braced options asks for a new area,
// and the one after the alias asks for exclusive use.
class AreasTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    // The lower-case name is deliberate: with no alias given, notes.dbf must come out as NOTES.
    for (const char* name : {"HELP.DBF", "POSTIT.DBF", "notes.dbf"})
      ASSERT_TRUE(Table::create(path(name), {{"TITRE", 'C', 20, 0}, {"PRIX", 'N', 6, 2}}));
  }
};

TEST_F(AreasTest, AreasAreNumberedFromOneAndFoundByAlias) {
  EXPECT_EQ(table::current_area(), 1);
  EXPECT_EQ(table::first_free_area(), 1);
  EXPECT_EQ(table::use_table(path("HELP.DBF")), 1);
  EXPECT_EQ(table::use_table(path("POSTIT.DBF"), {"post", false, false, true}), 2);
  EXPECT_EQ(table::use_table(path("notes.dbf")), 3);
  EXPECT_EQ(table::current_area(), 3);
  EXPECT_EQ(table::alias_in(), "NOTES");
  EXPECT_EQ(table::alias_in(2), "POST");
  EXPECT_EQ(table::area_of("help"), 1);
  EXPECT_EQ(table::select_alias("Post"), 2);
  EXPECT_EQ(table::current_area(), 2);
  EXPECT_EQ(table::table_in()->path(), path("POSTIT.DBF"));
  // 0 means no such alias. The check after it matters because area 2, chosen just before, must
  // remain current.
  EXPECT_EQ(table::select_alias("ABSENT"), 0);
  EXPECT_EQ(table::current_area(), 2) << "an unknown alias changes nothing";

  // Area 2 freed: the next new area is 2, and the areas in use stop there.
  ASSERT_TRUE(table::close_area());
  EXPECT_EQ(table::table_in(), nullptr);
  EXPECT_EQ(table::alias_in(), "");
  // Area 3 is still open here. The list runs from 1 to the first free area, so the hole at 2 hides
  // it.
  EXPECT_EQ(table::areas_in_use(), std::vector<int>{1});
  EXPECT_EQ(table::first_free_area(), 2);
  // The result is the area that was current before the call, here 2. Numbers outside 1 to
  // kMaxAreas give 0 and leave area 5 selected.
  EXPECT_EQ(table::select_area(5), 2);
  EXPECT_EQ(table::current_area(), 5);
  EXPECT_EQ(table::select_area(0), 0);
  EXPECT_EQ(table::select_area(table::kMaxAreas + 1), 0);
  EXPECT_EQ(table::current_area(), 5);
  EXPECT_EQ(table::use_table(path("POSTIT.DBF"), {"POST", false, false, false}), 5) << "in the current area";
  EXPECT_EQ(table::areas_in_use(), std::vector<int>{1});
  // A new area takes the lowest free number, not the one after the current area: 2 is filled
  // although 5 is current. The list then reaches 3 and stops at the hole at 4, leaving out area 5.
  EXPECT_EQ(table::use_table(path("POSTIT.DBF"), {"AUTRE", false, false, true}), 2);
  EXPECT_EQ(table::areas_in_use(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(take_errors().empty());

  // An alias in use, or one that is no name, is refused.
  EXPECT_EQ(table::use_table(path("HELP.DBF"), {"NOTES", false, false, true}), 0);
  EXPECT_EQ(table::use_table(path("HELP.DBF"), {"2AIDE", false, false, true}), 0);
  EXPECT_EQ(table::use_table(path("ABSENT.DBF")), 0);
  // Copied first because take_errors gives only the generic codes, while the checks below also
  // need the third record's system code and file name.
  const std::vector<platform::ErrorRecord> refused = errors;
  EXPECT_EQ(take_errors(),
            (std::vector<int>{platform::generic::kOpen, platform::generic::kArgument, platform::generic::kOpen}));
  EXPECT_EQ(refused[2].os_code, 2);
  EXPECT_EQ(refused[2].file_name, path("ABSENT.DBF"));
  // None of the three refusals used up an area: 1, 2, 3 and 5 are taken, so 4 is still the first
  // free one.
  EXPECT_EQ(table::first_free_area(), 4);

  ASSERT_TRUE(table::close_all());
  EXPECT_TRUE(table::areas_in_use().empty());
}

TEST_F(AreasTest, FactsOfEveryAreaInUseForTheErrorReport) {
  ASSERT_EQ(table::use_table(path("HELP.DBF"), {"HELP", true, false, true}), 1);
  Table& help = *table::table_in();
  // The titles are stored out of order so that record numbers and index order differ: "A" is
  // record 2 but comes first by TITRE.
  for (const char* title : {"B", "A", "C"}) {
    ASSERT_TRUE(help.append_blank());
    ASSERT_TRUE(help.put("TITRE", Value(title)));
  }
  ASSERT_TRUE(help.create_index(path("TITRE.NTX"), "FIELD->TITRE"));
  ASSERT_TRUE(help.create_index(path("PRIX.NTX"), "PRIX"));
  // The first index opened becomes order 1, and opening the second does not change that, as the
  // facts confirm below.
  ASSERT_TRUE(help.open_index(path("TITRE.NTX")));
  ASSERT_TRUE(help.open_index(path("PRIX.NTX")));
  ASSERT_TRUE(help.seek(Value("A"), false));
  ASSERT_TRUE(help.delete_record());
  ASSERT_EQ(table::use_table(path("POSTIT.DBF"), {"POST", false, false, true}), 2);
  // Opening POSTIT made area 2 current, so HELP is selected again for the current flags to be told
  // apart.
  table::select_area(1);

  const std::vector<table::AreaFacts> facts = table::areas_facts();
  ASSERT_EQ(facts.size(), 2u);
  const table::AreaFacts& a = facts[0];
  EXPECT_EQ(a.area, 1);
  EXPECT_EQ(a.alias, "HELP");
  EXPECT_TRUE(a.current);
  EXPECT_EQ(a.last_update, platform::Date::from_ymd(2026, 3, 14));
  EXPECT_EQ(a.recno, 2u);
  EXPECT_EQ(a.record_count, 3u);
  // One byte for the deletion mark, then 20 for TITRE and 6 for PRIX. The header is 32 bytes, 32
  // for each of two fields and a terminator: 97.
  EXPECT_EQ(a.record_size, 27);
  EXPECT_EQ(a.header_size, 97);
  ASSERT_EQ(a.fields.size(), 2u);
  EXPECT_EQ(a.fields[1].name, "PRIX");
  EXPECT_EQ(a.fields[1].decimals, 2);
  EXPECT_EQ(a.index_extension, "NTX");
  EXPECT_EQ(a.index_keys, (std::vector<std::string>{"FIELD->TITRE", "PRIX"}));
  EXPECT_EQ(a.order, 1);
  EXPECT_EQ(a.filter, "");
  EXPECT_TRUE(a.relations.empty());
  EXPECT_FALSE(a.eof);
  EXPECT_FALSE(a.bof);
  EXPECT_TRUE(a.deleted);
  EXPECT_TRUE(a.found);
  const table::AreaFacts& b = facts[1];
  EXPECT_EQ(b.alias, "POST");
  EXPECT_FALSE(b.current);
  EXPECT_EQ(b.record_count, 0u);
  EXPECT_EQ(b.index_extension, "");
  EXPECT_EQ(b.order, 0);
  // A table without records is at both ends at once.
  EXPECT_TRUE(b.eof);
  EXPECT_TRUE(b.bof);
  // Reading them moved nothing.
  EXPECT_EQ(table::current_area(), 1);
  EXPECT_EQ(help.recno(), 2u);
  EXPECT_TRUE(help.found());
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(AreasTest, AnExclusiveTableIsRefusedToAnotherArea) {
  ASSERT_EQ(table::use_table(path("HELP.DBF"), {"HELP", true, false, true}), 1);
  struct Case {
    const char* alias;
    bool exclusive;
  };
  // The second case asks only for shared use and is refused all the same, since the holder in area
  // 1 is exclusive.
  for (const Case c : {Case{"AUTRE", true}, Case{"LECTURE", false}}) {
    EXPECT_EQ(table::use_table(path("HELP.DBF"), {c.alias, c.exclusive, false, true}), 0) << c.alias;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].generic_code, platform::generic::kOpen);
    EXPECT_EQ(errors[0].os_code, table::kSharingViolation);
    EXPECT_TRUE(errors[0].can_retry);
    errors.clear();
  }
  // Two shared openings live side by side; an exclusive one then waits.
  ASSERT_EQ(table::use_table(path("POSTIT.DBF"), {"UN", false, false, true}), 2);
  ASSERT_EQ(table::use_table(path("POSTIT.DBF"), {"DEUX", false, false, true}), 3);
  EXPECT_EQ(table::use_table(path("POSTIT.DBF"), {"TROIS", true, false, true}), 0);
  EXPECT_EQ(take_errors(), std::vector<int>{platform::generic::kOpen});
  // A table in use is not created anew.
  EXPECT_FALSE(Table::create(path("HELP.DBF"), {{"X", 'C', 1, 0}}));
  EXPECT_EQ(take_errors(), std::vector<int>{platform::generic::kOpen});
  // Still the two fields of the first creation, not the single X, so the refused creation did not
  // touch the table in use.
  EXPECT_EQ(table::table_in(1)->fields().size(), 2u);
}

TEST_F(AreasTest, AnotherProgramHoldingTheTableGetsTheSharingViolationThenTheRetry) {
  // The child reports on ready and waits on quit. Both pipes must exist before the fork so that
  // the two processes share them. The child leaves through _exit, which skips the test framework's
  // and the fixture's clean-up in the copied process.
  int ready[2], quit[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(quit), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other program: holds POSTIT exclusively until told to quit.
    auto t = Table::open(path("POSTIT.DBF"), {true, false});
    char c = t ? 'o' : 'x';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(quit[0], &c, 1);
    ::_exit(0);
  }
  char c = 0;
  // Blocks until the child has tried its opening; without this wait the parent could get to the
  // table first and meet no violation.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'o');
  std::vector<int> os_codes;
  platform::set_error_handler([&](platform::ErrorRecord& e) {
    os_codes.push_back(e.os_code);
    // A second failure takes the default, so a lock that is never released fails the test instead
    // of retrying for ever. On the first, the child is waited for before the retry, because its
    // lock is surely gone only once it has ended.
    if (e.tries > 1) return platform::Answer::use_default();
    // The user closes the other program, then asks to try again.
    (void)!::write(quit[1], "q", 1);
    ::waitpid(child, nullptr, 0);
    return platform::Answer::retry();
  });
  EXPECT_EQ(table::use_table(path("POSTIT.DBF"), {"POST", true, false, true}), 1);
  // One code means one refusal, then success on the retry.
  EXPECT_EQ(os_codes, std::vector<int>{table::kSharingViolation});
  for (int fd : {ready[0], ready[1], quit[0], quit[1]}) ::close(fd);
}

TEST_F(AreasTest, FreeSpaceAndFileSizes) {
  EXPECT_GT(table::free_space_for(path("HELP.DBF")), 0);
  // A folder is accepted as well as a file.
  EXPECT_GT(table::free_space_for(dir.path() + "/"), 0);
  // File header, two field descriptors, the header's terminator and the end-of-file byte; the
  // table has no records.
  EXPECT_EQ(table::file_size(path("HELP.DBF")), 32 + 64 + 1 + 1);
  // A missing file is an ordinary answer here, -1, and raises no error.
  EXPECT_EQ(table::file_size(path("ABSENT.DBT")), -1);
  EXPECT_TRUE(take_errors().empty());
}

}  // namespace

}  // namespace quillor::test
