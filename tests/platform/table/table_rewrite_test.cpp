// Pack and sort, and the replacement of a table by its new files: checked
// by the independent readers and the checker, and pending replacements
// found at the next opening.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "platform/base/file.h"
#include "platform/table/areas.h"
#include "platform/table/replace.h"
#include "platform/table/table.h"
#include "platform/table/table_error.h"
#include "table_fixture.h"

namespace quillor::test {

namespace {

namespace fs = std::filesystem;
using platform::Value;
using table::Table;

// The two memo fields make the table own a second file, HELP.DBT, which each rewrite has to
// replace together with the table.
std::vector<table::FieldDef> help_fields() {
  return {{"INDEX", 'C', 30, 0}, {"STANDARD", 'M', 0, 0}, {"PERSO", 'M', 0, 0}, {"REF", 'C', 30, 0}};
}

// The title goes to the field INDEX, the reference to REF and the text to the memo PERSO. STANDARD
// stays empty.
struct Page {
  const char* title;
  const char* ref;
  std::string text;
};

class TableRewriteTest : public TableTest {
 protected:
  // HELP.DBF with `pages`, HELPIND.NTX and HELPREF.NTX open (orders 1, 2).
  std::unique_ptr<Table> help_table(const std::vector<Page>& pages) {
    auto t = create_open("HELP.DBF", help_fields());
    for (const Page& p : pages) {
      EXPECT_TRUE(t->append_blank());
      EXPECT_TRUE(t->put("INDEX", Value(p.title)));
      EXPECT_TRUE(t->put("REF", Value(p.ref)));
      EXPECT_TRUE(t->put("PERSO", Value(p.text)));
    }
    // The indexes are created after the records are in and opened in this order, which makes the
    // titles order 1 and the references order 2.
    EXPECT_TRUE(t->create_index(path("HELPIND.NTX"), "FIELD->INDEX"));
    EXPECT_TRUE(t->create_index(path("HELPREF.NTX"), "FIELD->REF"));
    EXPECT_TRUE(t->open_index(path("HELPIND.NTX")));
    EXPECT_TRUE(t->open_index(path("HELPREF.NTX")));
    return t;
  }
  // The checker works on the files by path, not on the open table, so a test that has changed a
  // table and still holds it open must flush it first.
  void expect_whole(const std::string& table, const std::vector<std::string>& indexes) {
    const CommandRun check = xbcheck(path(table), indexes);
    EXPECT_EQ(check.status, 0) << check.output;
  }
  std::vector<std::string> help_indexes() { return {path("HELPIND.NTX"), path("HELPREF.NTX")}; }
  // The tests compare this with complete lists of names, so that a work file left behind fails
  // them as surely as a missing one. The lists are in byte order: capitals come before small
  // letters.
  std::vector<std::string> files() {
    std::vector<std::string> names;
    for (const auto& e : file::list(dir.path(), "*")) names.push_back(e.name);
    return names;
  }
};

// The first title begins with a space and so sorts before the others. Two pages share the title
// ARROSAGE to show whether a sort is stable. The memo texts range from none at all to lengths
// beyond one 512-byte block.
std::vector<Page> sample_pages() {
  return {{" UTILISATION DE L'AIDE", "", "Pas de page d'aide..."},
          {"SEMIS", "JARDIN-12", std::string(600, 's')},
          {"ARROSAGE", "JARDIN-30", "Le soir, pr\x8As du puits."},  // an accent in code page 437
          {"TAILLE", "OUTILS-4", ""},
          {"ARROSAGE", "JARDIN-31", "Le matin."},
          {"BOUTURES", "", std::string(1500, 'b')}};
}

TEST_F(TableRewriteTest, PackRemovesDeletedRecordsAndKeepsOnlyLiveMemos) {
  auto t = help_table(sample_pages());
  // Replaced memos leave unused blocks behind until the pack.
  ASSERT_TRUE(t->go_to(2));
  // Only the last text, 700 times the digit 4, may survive the pack; the four before it are waste
  // in the memo file.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(t->put("PERSO", Value(std::string(700, static_cast<char>('0' + i)))));
  // Records 3 and 6 go, so the old records 1, 2, 4 and 5 become 1, 2, 3 and 4.
  ASSERT_TRUE(t->go_to(3));
  ASSERT_TRUE(t->delete_record());
  ASSERT_TRUE(t->go_to(6));
  ASSERT_TRUE(t->delete_record());
  const long before = table::file_size(path("HELP.DBT"));

  ASSERT_TRUE(t->pack());
  EXPECT_EQ(t->record_count(), 4u);
  EXPECT_EQ(t->order(), 1);
  EXPECT_EQ(t->get("INDEX").text().substr(0, 9), " UTILISAT") << "pack ends on the top record";
  // The view lists the records by number, whatever index is in control. A row holds the deletion
  // mark, blank for a live record, then the fields in their order, so an empty STANDARD shows as
  // two bars together.
  const std::vector<std::string> view = engine_view(*t);
  ASSERT_EQ(view.size(), 4u);
  EXPECT_EQ(view[1], " |SEMIS||" + std::string(700, '4') + "|JARDIN-12");
  EXPECT_EQ(view[2], " |TAILLE|||OUTILS-4");
  // Blocks: header, page 1 (1), page 2 (2), page 4 (1).
  EXPECT_EQ(table::file_size(path("HELP.DBT")), 5 * 512);
  EXPECT_LT(table::file_size(path("HELP.DBT")), before);
  std::vector<std::string> titles;
  // This walk follows the title index, which must have been rebuilt for the new record numbers:
  // the remaining ARROSAGE is now record 4 but comes second.
  for (t->go_top(); !t->eof(); t->skip()) titles.push_back(t->get("INDEX").text().substr(0, 9));
  EXPECT_EQ(titles, (std::vector<std::string>{" UTILISAT", "ARROSAGE ", "SEMIS    ", "TAILLE   "}));
  ASSERT_TRUE(t->set_order(2));
  // TAILLE was record 4 before the pack. A partial key in the second index must lead to its new
  // number, 3.
  ASSERT_TRUE(t->seek(Value("OUTILS"), false));
  EXPECT_EQ(t->recno(), 3u);
  ASSERT_TRUE(t->flush());
  expect_whole("HELP.DBF", help_indexes());
  expect_readers_agree(path("HELP.DBF"), view);
  EXPECT_EQ(files(), (std::vector<std::string>{"HELP.DBF", "HELP.DBT", "HELPIND.NTX", "HELPREF.NTX"}));
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(TableRewriteTest, SortToANewTableIsStableAndCarriesTheMemos) {
  auto t = help_table(sample_pages());
  ASSERT_TRUE(t->go_to(4));
  // Unlike a pack, the sort keeps a deleted record: the new table has six rows too, with this one
  // in its sorted place.
  ASSERT_TRUE(t->delete_record());
  const std::vector<std::string> original = engine_view(*t);
  // The field name is given in small letters on purpose: INDEX must be found all the same.
  ASSERT_TRUE(t->sort_to(path("TRI.DBF"), "index"));
  EXPECT_EQ(engine_view(*t), original) << "the open table does not change";

  auto sorted = Table::open(path("TRI.DBF"));
  ASSERT_TRUE(sorted);
  const std::vector<std::string> view = engine_view(*sorted);
  // Positions here count from 0, so 2 and 4 stand for records 3 and 5.
  const std::vector<std::size_t> order = {0, 2, 4, 5, 1, 3};  // record 3 before record 5: equal titles
  ASSERT_EQ(view.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(view[i], original[order[i]]) << i;
  expect_readers_agree(path("TRI.DBF"), view);
  expect_whole("TRI.DBF", {});
  // The sorted copy is closed here so that the later refusal to write over it comes from the work
  // area that opens it again.
  sorted.reset();

  // Refusals: a memo field, an unknown field, the table itself or a name
  // sharing its memo file, a table in use.
  const std::string memo = read_bytes(path("HELP.DBT"));
  EXPECT_FALSE(t->sort_to(path("X.DBF"), "PERSO"));
  EXPECT_FALSE(t->sort_to(path("X.DBF"), "COULEUR"));
  EXPECT_FALSE(t->sort_to(path("HELP.DBF"), "INDEX"));
  // HELP.TRI is another table name, but its memo file would again be HELP.DBT, the one the open
  // table is using.
  EXPECT_FALSE(t->sort_to(path("HELP.TRI"), "INDEX"));
  ASSERT_NE(table::use_table(path("TRI.DBF")), 0);
  EXPECT_FALSE(t->sort_to(path("TRI.DBF"), "INDEX"));
  EXPECT_EQ(take_errors(),
            (std::vector<int>{platform::generic::kDataType, table::kNoVariable, platform::generic::kSharing,
                              platform::generic::kSharing, platform::generic::kSharing}));
  EXPECT_FALSE(file::exists(path("X.DBF")));
  EXPECT_FALSE(file::exists(path("HELP.TRI")));
  // The refusals must come before anything is written, so the memo file still has the bytes it
  // had.
  EXPECT_EQ(read_bytes(path("HELP.DBT")), memo);
}

// The program often runs as root in folders others can write: a link
// planted under a work, copy or intent name is taken away, its target never
// written.
TEST_F(TableRewriteTest, LinksPlantedUnderTheWorkNamesAreNeverWrittenThrough) {
  auto t = help_table(sample_pages());
  write_bytes(path("victim"), "precious");
  auto plant = [&](std::initializer_list<const char*> names) {
    for (const char* name : names) fs::create_symlink(path("victim"), path(name));
  };
  // These are the names the sorted replacement works under: the temporary table given by the
  // caller, its memo file, the intent, and a copy of each index.
  plant({"TEMPHELP.DBF", "TEMPHELP.DBT", "HELP.RPL", "HELPIND.NTX$", "HELPREF.NTX$"});
  ASSERT_TRUE(t->replace_with_sorted(path("TEMPHELP.DBF"), "INDEX"));
  EXPECT_EQ(read_bytes(path("victim")), "precious");
  // A pack names its table and memo copies with a dollar sign instead. Planting the intent and
  // index names a second time works only because the first replacement removed its links; creating
  // a link over an existing name throws.
  plant({"HELP.DBF$", "HELP.DBT$", "HELP.RPL", "HELPIND.NTX$", "HELPREF.NTX$"});
  ASSERT_TRUE(t->pack());
  EXPECT_EQ(read_bytes(path("victim")), "precious");
  ASSERT_TRUE(t->flush());
  expect_whole("HELP.DBF", help_indexes());
  EXPECT_EQ(files(), (std::vector<std::string>{"HELP.DBF", "HELP.DBT", "HELPIND.NTX", "HELPREF.NTX", "victim"}));
  // The list of names does not tell a file from a link, so each entry is also looked at without
  // following it.
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_FALSE(fs::is_symlink(e.path())) << e.path() << " left over";
  EXPECT_TRUE(take_errors().empty());
}

// A user may keep the table in a synced folder under links: the sort and
// the pack write their files beside the files the links lead to, and the
// links stay links.
TEST_F(TableRewriteTest, ALinkedTableIsReplacedBesideItsFilesAndItsLinksStay) {
  // The table is closed before its files are moved, and opened again later through the links.
  help_table(sample_pages()).reset();
  table::reset_tables();
  fs::create_directory(path("sync"));
  // HELPREF.NTX stays where it is, so one rewrite has to deal with linked files and a plain one
  // together.
  for (const char* name : {"HELP.DBF", "HELP.DBT", "HELPIND.NTX"}) fs::rename(path(name), path("sync/") + name);
  // Both kinds of link are covered: a relative target, which counts from the link's own folder,
  // and an absolute one for the memo file.
  fs::create_symlink("sync/HELP.DBF", path("HELP.DBF"));
  fs::create_symlink(path("sync/HELP.DBT"), path("HELP.DBT"));
  fs::create_symlink("sync/HELPIND.NTX", path("HELPIND.NTX"));
  auto t = Table::open(path("HELP.DBF"), {.exclusive = true});
  ASSERT_TRUE(t);
  for (const std::string& ix : help_indexes()) ASSERT_TRUE(t->open_index(ix));
  ASSERT_TRUE(t->go_to(4));
  ASSERT_TRUE(t->delete_record());
  // The sort carries the deleted record along and the pack then drops it, which leaves five of the
  // six. Running both takes the links through two replacements in a row.
  ASSERT_TRUE(t->replace_with_sorted(path("TEMPHELP.DBF"), "INDEX"));
  ASSERT_TRUE(t->pack());
  const std::vector<std::string> view = engine_view(*t);
  EXPECT_EQ(view.size(), 5u);
  ASSERT_TRUE(t->flush());
  for (const char* name : {"HELP.DBF", "HELP.DBT", "HELPIND.NTX"}) {
    EXPECT_TRUE(fs::is_symlink(path(name))) << name << " stays a link";
    // symlink_status does not follow links, so this fails if a link has taken the place of the
    // real file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path("sync/") + name))) << name;
  }
  EXPECT_EQ(files(), (std::vector<std::string>{"HELP.DBF", "HELP.DBT", "HELPIND.NTX", "HELPREF.NTX"}));
  std::vector<std::string> synced;
  for (const auto& e : file::list(path("sync"), "*")) synced.push_back(e.name);
  EXPECT_EQ(synced, (std::vector<std::string>{"HELP.DBF", "HELP.DBT", "HELPIND.NTX"})) << "no work file left";
  expect_whole("HELP.DBF", help_indexes());
  expect_readers_agree(path("HELP.DBF"), view);
  EXPECT_TRUE(take_errors().empty());
}

// A memo file whose name differs from its table's in case is the table's:
// read, and replaced under its own name by the pack.
TEST_F(TableRewriteTest, AMemoFileNamedInAnotherCaseIsTheTablesOwn) {
  help_table(sample_pages()).reset();
  table::reset_tables();
  // Without the indexes only the table and its memo file are left, and the pair of names is all
  // this test is about.
  for (const char* name : {"HELPIND.NTX", "HELPREF.NTX"}) fs::remove(path(name));
  // Only the table is renamed. Its memo file keeps the name in capitals, so the two now differ in
  // case.
  fs::rename(path("HELP.DBF"), path("help.dbf"));
  auto t = Table::open(path("help.dbf"), {.exclusive = true});
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->go_to(3));
  EXPECT_EQ(t->get("PERSO").text(), "Le soir, pr\x8As du puits.");
  ASSERT_TRUE(t->delete_record());
  ASSERT_TRUE(t->pack());
  EXPECT_EQ(t->record_count(), 5u);
  const std::vector<std::string> view = engine_view(*t);
  // Closing before the files are listed and the table is opened again makes the second view come
  // from what the pack left on disk.
  t.reset();
  EXPECT_EQ(files(), (std::vector<std::string>{"HELP.DBT", "help.dbf"}));
  t = Table::open(path("help.dbf"));
  ASSERT_TRUE(t);
  EXPECT_EQ(engine_view(*t), view) << "the memos read again after the pack";
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(TableRewriteTest, ReplaceWithSortedLeavesTheSortedTableUnderItsOwnName) {
  auto t = help_table(sample_pages());
  // The second index is put in control so that the test can tell a kept order from a return to the
  // first one.
  ASSERT_TRUE(t->set_order(2));
  ASSERT_TRUE(t->replace_with_sorted(path("TEMPHELP.DBF"), "INDEX"));
  EXPECT_EQ(t->order(), 2) << "the same order, reopened";
  EXPECT_EQ(t->index_count(), 2);
  EXPECT_TRUE(t->exclusive());
  // Without an index the walk shows the physical order, which the sort must have changed.
  ASSERT_TRUE(t->set_order(0));
  std::vector<std::string> titles;
  for (t->go_top(); !t->eof(); t->skip()) titles.push_back(t->get("INDEX").text().substr(0, 9));
  EXPECT_EQ(titles,
            (std::vector<std::string>{" UTILISAT", "ARROSAGE ", "ARROSAGE ", "BOUTURES ", "SEMIS    ", "TAILLE   "}));
  // The second ARROSAGE was record 5 and is now record 3, after the one it followed before. The
  // seek below must reach it by the same number through the rebuilt reference index.
  ASSERT_TRUE(t->go_to(3));
  EXPECT_EQ(t->get("PERSO").text(), "Le matin.");
  ASSERT_TRUE(t->set_order(2));
  ASSERT_TRUE(t->seek(Value("JARDIN-31"), false));
  EXPECT_EQ(t->recno(), 3u);
  ASSERT_TRUE(t->flush());
  expect_whole("HELP.DBF", help_indexes());
  expect_readers_agree(path("HELP.DBF"), engine_view(*t));
  EXPECT_EQ(files(), (std::vector<std::string>{"HELP.DBF", "HELP.DBT", "HELPIND.NTX", "HELPREF.NTX"}));
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(TableRewriteTest, RewritesNeedTheTableToThemselves) {
  ASSERT_TRUE(Table::create(path("HELP.DBF"), help_fields()));
  // An opening that does not ask for exclusive use is refused both rewrites, even though nobody
  // else has the table open.
  auto shared = Table::open(path("HELP.DBF"));
  EXPECT_FALSE(shared->pack());
  EXPECT_FALSE(shared->replace_with_sorted(path("TEMPHELP.DBF"), "INDEX"));
  // The shared opening is given up first, so that it cannot stand in the way of the exclusive one.
  shared.reset();
  // This opening is exclusive but read-only, so the pack is refused for another reason than
  // sharing, as the last error shows.
  auto reading = Table::open(path("HELP.DBF"), {true, true});
  EXPECT_FALSE(reading->pack());
  EXPECT_EQ(take_errors(),
            (std::vector<int>{platform::generic::kSharing, platform::generic::kSharing, platform::generic::kReadOnly}));
}

// The states a stopped replacement can leave, built by hand: the old table
// (three pages), its sorted copy under the temporary names, and the intent.
class PendingReplacementTest : public TableRewriteTest {
 protected:
  void SetUp() override {
    TableRewriteTest::SetUp();
    // The titles are out of order on purpose: sorted they run ARROSAGE, SEMIS, TAILLE. The old and
    // new views therefore differ, and a test can tell which of the two tables it was given.
    auto t = help_table({{"TAILLE", "B", "Mars."}, {"ARROSAGE", "A", "Le soir."}, {"SEMIS", "C", "Avril."}});
    old_view = engine_view(*t);
    ASSERT_TRUE(t->sort_to(path("TEMPHELP.DBF"), "INDEX"));
    ASSERT_TRUE(t->close());
    auto sorted = Table::open(path("TEMPHELP.DBF"));
    new_view = engine_view(*sorted);
    // The index copies are built from the sorted table, because their entries must carry its
    // record numbers and not those of the old one.
    ASSERT_TRUE(sorted->create_index(path("HELPIND.NTX$"), "FIELD->INDEX"));
    ASSERT_TRUE(sorted->create_index(path("HELPREF.NTX$"), "FIELD->REF"));
  }
  void write_intent(const std::string& text) { write_bytes(path("HELP.RPL"), text); }
  // After the heading, each line names a work file and the name it is to take, with a tab between
  // them. The table comes first, then the memo file and the indexes. The closing FIN marks the
  // intent as complete, and so as decided.
  std::string full_intent() const {
    return "QUILLOR RPL 1\nTEMPHELP.DBF\tHELP.DBF\nTEMPHELP.DBT\tHELP.DBT\nHELPIND.NTX$\tHELPIND.NTX\n"
           "HELPREF.NTX$\tHELPREF.NTX\nFIN\n";
  }
  // Opens HELP with its two indexes; the records it holds.
  std::vector<std::string> open_help() {
    // Opening the table is what settles a pending replacement, so it has to come before the
    // indexes are opened. A refused opening gives an empty list, which matches neither view.
    auto t = Table::open(path("HELP.DBF"), {true, false});
    if (!t) return {};
    EXPECT_TRUE(t->open_index(path("HELPIND.NTX")));
    EXPECT_TRUE(t->open_index(path("HELPREF.NTX")));
    return engine_view(*t);
  }
  std::vector<std::string> old_view, new_view;
};

TEST_F(PendingReplacementTest, AnUndecidedReplacementLeavesTheOldTable) {
  // The text breaks off within the second pair and has no FIN. TEMPHELP.DBF is named in full and
  // is removed; TEMPHELP.DBT is in the broken line and stays, like the index copies that are not
  // named at all.
  write_intent("QUILLOR RPL 1\nTEMPHELP.DBF\tHELP.DBF\nTEMPHELP.DBT\tHE");
  EXPECT_EQ(open_help(), old_view);
  expect_whole("HELP.DBF", help_indexes());
  EXPECT_EQ(files(), (std::vector<std::string>{"HELP.DBF", "HELP.DBT", "HELPIND.NTX", "HELPIND.NTX$", "HELPREF.NTX",
                                               "HELPREF.NTX$", "TEMPHELP.DBT"}))
      << "the intent and the files it named in full are gone";
  // An intent stopped while being created is none either.
  write_intent("QUILLOR");
  EXPECT_EQ(open_help(), old_view);
  EXPECT_FALSE(file::exists(path("HELP.RPL")));
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(PendingReplacementTest, ADecidedReplacementIsFinishedWhereverItStopped) {
  struct Stop {
    const char* where;
    std::function<void()> state;
  };
  // A replacement step is an erasure followed by a rename, and this does both. The states below
  // use it to stop between files, and a bare remove to stop between the two halves.
  auto move = [this](const char* from, const char* to) {
    std::remove(path(to).c_str());
    ASSERT_EQ(std::rename(path(from).c_str(), path(to).c_str()), 0);
  };
  const Stop stops[] = {
      {"before the first erasure", [] {}},
      {"after erasing the table", [this] { std::remove(path("HELP.DBF").c_str()); }},
      {"after the table's rename", [&] { move("TEMPHELP.DBF", "HELP.DBF"); }},
      {"between memo erasure and rename",
       [&] {
         move("TEMPHELP.DBF", "HELP.DBF");
         std::remove(path("HELP.DBT").c_str());
       }},
      {"before removing the intent",
       [&] {
         move("TEMPHELP.DBF", "HELP.DBF");
         move("TEMPHELP.DBT", "HELP.DBT");
         move("HELPIND.NTX$", "HELPIND.NTX");
         move("HELPREF.NTX$", "HELPREF.NTX");
       }},
  };
  // The copy is kept beside the test folder and not inside it, because the loop deletes that
  // folder each time.
  const std::string saved = dir.path() + "-saved";
  std::filesystem::copy(dir.path(), saved);
  // Finishing a replacement uses up the work files, so each stop starts again from the saved
  // folder. The intent is written before the state is built, as it would already be there when a
  // replacement stops. Wherever that was, the result must be the same: the new records, sound
  // indexes and no work files.
  for (const Stop& s : stops) {
    std::filesystem::remove_all(dir.path());
    std::filesystem::copy(saved, dir.path());
    write_intent(full_intent());
    s.state();
    EXPECT_EQ(open_help(), new_view) << s.where;
    expect_whole("HELP.DBF", help_indexes());
    EXPECT_EQ(files(), (std::vector<std::string>{"HELP.DBF", "HELP.DBT", "HELPIND.NTX", "HELPREF.NTX"})) << s.where;
  }
  std::filesystem::remove_all(saved);
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(PendingReplacementTest, IntentsThatCannotBeFollowedStopTheOpening) {
  // Another program's file under the name is left alone.
  write_intent("notes de travail\n");
  // The text does not begin with the intent's heading, so the table opens as if no replacement
  // were pending.
  EXPECT_EQ(open_help(), old_view);
  EXPECT_TRUE(file::exists(path("HELP.RPL")));
  // A damaged intent, or one naming a file that is nowhere, is reported
  // and nothing is touched.
  const std::vector<std::string> bad = {"QUILLOR RPL 1\nTEMPHELP.DBF HELP.DBF\nFIN\n",
                                        "QUILLOR RPL 1\nTEMPHELP.DBF\tHELP.DBF\nFIN\nencore\n",
                                        "QUILLOR RPL 1\nABSENT.DBT\tPERDU.DBT\nFIN\n"};
  // The first text has a space where the tab belongs and the second goes on after FIN; both count
  // as corruption. The third is well formed, but neither its work file nor its target exists,
  // which is an opening error.
  for (const std::string& text : bad) {
    write_intent(text);
    // The list is taken after the intent is written, so it includes HELP.RPL, which must also
    // still be there afterwards.
    const std::vector<std::string> before = files();
    EXPECT_FALSE(Table::open(path("HELP.DBF")));
    EXPECT_EQ(files(), before);
    EXPECT_EQ(read_bytes(path("HELP.RPL")), text);
  }
  EXPECT_EQ(take_errors(), (std::vector<int>{platform::generic::kCorruption, platform::generic::kCorruption,
                                             platform::generic::kOpen}));
  // A table created anew first settles what was pending: the copy put in
  // place is then a table that creating never replaces unasked.
  write_intent(full_intent());
  // The creation is refused, yet the pending replacement has been finished by then: the intent and
  // the temporary table are gone and HELP holds the sorted records.
  EXPECT_FALSE(Table::create(path("HELP.DBF"), help_fields()));
  // Taking the errors also empties the list, so the three from the loop above do not show up again
  // here.
  EXPECT_EQ(take_errors(), (std::vector<int>{platform::generic::kCreate}));
  EXPECT_FALSE(file::exists(path("HELP.RPL")));
  EXPECT_FALSE(file::exists(path("TEMPHELP.DBF")));
  EXPECT_EQ(open_help(), new_view);
  // Only this explicit request may replace the existing table, and what it leaves has no records.
  ASSERT_TRUE(Table::create(path("HELP.DBF"), help_fields(), table::Existing::kReplace));
  auto fresh = Table::open(path("HELP.DBF"));
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->record_count(), 0u);
}

}  // namespace

}  // namespace quillor::test
