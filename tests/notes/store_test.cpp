// The notes' table outside the manager's screens: the start-up reminder,
// and the sort by date stopped at any point.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "diag/program_dir.h"
#include "notes_fixture.h"
#include "platform/base/file.h"
#include "platform/base/memory_backend.h"
#include "platform/base/strings.h"
#include "platform/console/keys.h"
#include "platform/table/areas.h"
#include "platform/table/table.h"
#include "support/xbase_files.h"

namespace quillor::test {
namespace {

// Calls the reminder and the sort by date directly, without the menu. A reminder test writes dated
// notes, queues one Enter, then reads the box from the first snapshot, or finds the key still
// pending when no box waited for it. The sort tests use files in memory whose operations are
// counted, so a sort can be stopped at a chosen one and the table opened again. There the backend
// and the program's folder must be set before the notes are written.
class Reminder : public NotesTest {
 protected:
  // The rows of the screen at the reminder's wait that hold `text`.
  int row_of(std::string_view text) const {
    // -1 stands both for a text not on the screen and for a box never shown, so a check for
    // absence needs a check for presence beside it.
    if (snapshots.empty()) return -1;
    for (std::size_t r = 0; r < snapshots[0].size(); ++r)
      if (snapshots[0][r].find(text) != std::string::npos) return static_cast<int>(r);
    return -1;
  }
};

TEST_F(Reminder, ThreeNotesTodayAndOneTomorrowMakeFourLines) {
  const platform::Date today = platform::Date::today();
  write_notes({{"A", today, ""},
               {"B", today + 1, ""},
               {"C", today - 1, ""},
               {"D", today, ""},
               {"E", today, ""},
               {"F", today + 2, ""}});
  // An area is selected beforehand to check that the reminder, which opens and closes a table,
  // leaves it current.
  table::select_area(4);
  screen.keys({keys::kEnter});
  record_all();
  notes::remind_notes_due();
  // A, D and E are today's and B tomorrow's; yesterday's C and F, two days ahead, count for
  // neither.
  const int first = row_of("3 Post-it ont la date d'aujourd'hui");
  const int second = row_of("1 Post-it a la date de demain");
  ASSERT_GE(first, 0);
  EXPECT_EQ(second, first + 2) << "an empty line before each sentence";
  EXPECT_EQ(row_of(" Post-It "), first - 2) << "the title on the frame above the first empty line";
  EXPECT_EQ(screen.pending(), 0u);
  EXPECT_TRUE(table::areas_in_use().empty()) << "the table is closed";
  EXPECT_EQ(table::current_area(), 4);
}

TEST_F(Reminder, OneNoteTodayAlone) {
  write_notes({{"A", platform::Date::today(), ""}, {"B", platform::Date::today() - 3, ""}});
  screen.keys({keys::kEnter});
  record_all();
  notes::remind_notes_due();
  EXPECT_GE(row_of("1 Post-it a la date d'aujourd'hui"), 0);
  EXPECT_LT(row_of("date de demain"), 0);
}

TEST_F(Reminder, NothingIsShownWithoutNotesOfTodayOrTomorrow) {
  write_notes({{"A", platform::Date::today() - 1, ""}});
  screen.keys({keys::kEnter});
  notes::remind_notes_due();
  EXPECT_EQ(screen.pending(), 1u) << "no box waited for a key";
}

TEST_F(Reminder, MissingFilesAreLeftMissing) {
  // This one Enter serves both calls below: it stays queued as long as neither shows a box.
  screen.keys({keys::kEnter});
  notes::remind_notes_due();
  EXPECT_EQ(screen.pending(), 1u);
  EXPECT_FALSE(file::exists(file("POSTIT.DBF")));
  EXPECT_FALSE(file::exists(file("POSTIT.DBT")));
  write_notes({{"A", platform::Date::today(), ""}});
  // Only the memo file goes; the reminder must not make a new one to complete the pair.
  ASSERT_TRUE(file::erase(file("POSTIT.DBT")));
  notes::remind_notes_due();
  EXPECT_EQ(screen.pending(), 1u) << "half a pair is nothing to say";
  EXPECT_FALSE(file::exists(file("POSTIT.DBT")));
}

// python3-dbf writes POSTIT.dbf and POSTIT.dbt: with those in the folder,
// the reminder reads them, the manager opens them and writes to them, and
// no second table is made beside them.
TEST_F(Reminder, TheTableAnotherProgramNamedInLowerCaseIsTheNotesTable) {
  // The seven leading blanks centre the title in its 20 columns, which is why it is trimmed before
  // the comparison below. The accented letter reaches Python as an escape and is stored in code
  // page 437 as the byte 0x82.
  const std::string script =
      "import dbf, datetime\n"
      "t = dbf.Table(\"POSTIT.dbf\", \"TITRE C(20); DATE D; CONTENU M\", codepage=\"cp437\")\n"
      "t.open(dbf.READ_WRITE)\n"
      "t.append((\"       RAPPEL\", datetime.date(2026, 3, 14), \"Arroser les g\\u00e9raniums\"))\n"
      "t.close()\n";
  const CommandRun wrote = run_command("cd " + quoted(home.path()) + " && /usr/bin/python3 -c " + quoted(script));
  ASSERT_EQ(wrote.status, 0) << wrote.output;
  screen.keys({keys::kEnter});
  record_all();
  notes::remind_notes_due();
  EXPECT_GE(row_of("1 Post-it a la date d'aujourd'hui"), 0);
  bool card = false;
  screen.at_wait([&] { card = screen.row(3, 31, 20).find("RAPPEL") != std::string::npos; });
  screen.keys({keys::kEsc});
  notes::run_notes();
  EXPECT_TRUE(card) << "the manager shows the note";
  {
    // The session lives in this block only, so it is over before the other readers open the files.
    // append_note() adds the second of the two records they must find.
    Session session;
    ASSERT_TRUE(session.store.ok());
    ASSERT_EQ(notes::note_count(), 1);
    EXPECT_EQ(platform::trim_both(notes::title_of(1)), "RAPPEL");
    EXPECT_EQ(notes::text_of(1), "Arroser les g\x82raniums");
    EXPECT_TRUE(notes::set_text(1, "Arroser les g\x82raniums le soir"));
    EXPECT_NE(notes::append_note(), 0);
  }
  std::vector<std::string> names;
  for (const file::DirEntry& e : file::list(home.path(), "POSTIT.*")) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"POSTIT.dbf", "POSTIT.dbt"})) << "no second table";
  const std::map<std::string, std::vector<std::string>> read = python_view(file("POSTIT.dbf"));
  for (const auto& [reader, lines] : read) {
    ASSERT_EQ(lines.size(), 2u) << reader;
    EXPECT_EQ(lines[0], " |RAPPEL|20260314|Arroser les g\\x82raniums le soir") << reader;
  }
}

// Both namings of the notes' files, upper and lower case, go through the same
// sort_stopped_everywhere().
class SortKilled : public NotesTest {
 protected:
  // The notes' files under the names another program gave them.
  static void rename_to_lower_case(file::MemoryBackend& mem) {
    // A failed ASSERT leaves only this helper, not the calling test. Callers rename before they
    // open a Session.
    ASSERT_EQ(mem.rename("/notes/POSTIT.DBF", "/notes/POSTIT.dbf"), 0);
    ASSERT_EQ(mem.rename("/notes/POSTIT.DBT", "/notes/POSTIT.dbt"), 0);
  }
  void sort_stopped_everywhere(bool lower_case);
};

// On the file seam: links planted as TEMPIT.DBF, TEMPIT.DBT and POSTIT.RPL
// are taken away, their target never written; a POSTIT pair the user keeps
// in a synced folder under links is sorted there, and stays linked.
TEST_F(SortKilled, TheSortNeverWritesThroughALinkAndKeepsTheUsersLinks) {
  const std::vector<NoteSpec> notes = {{"B", day(2, 3, 2026), "deux"}, {"A", day(1, 3, 2026), "un"}};
  file::MemoryBackend mem;
  file::UseBackend use(mem);
  mem.add_directory("/sync");
  // The notes are written with /sync/ as the program's folder, so the real pair is there; after
  // the switch to /notes/ the program finds only links to it.
  diag::set_program_places({"/sync/", "", ""});
  write_notes(notes);
  diag::set_program_places({"/notes/", "", ""});
  mem.add_link("/notes/POSTIT.DBF", "/sync/POSTIT.DBF");
  mem.add_link("/notes/POSTIT.DBT", "/sync/POSTIT.DBT");
  mem.add_file("/notes/victim", "precious");
  // Links stand in both folders because the working files could be made beside the links or beside
  // the real table. All lead to one file, whose bytes tell whether any was written through.
  for (const char* planted : {"/notes/TEMPIT.DBF", "/notes/TEMPIT.DBT", "/notes/POSTIT.RPL", "/sync/TEMPIT.DBF",
                              "/sync/TEMPIT.DBT", "/sync/POSTIT.RPL"})
    mem.add_link(planted, "/notes/victim");
  {
    Session session;
    ASSERT_TRUE(session.store.ok());
    notes::sort_notes_by_date();
    EXPECT_EQ(platform::trim_both(notes::title_of(1)), "A");
    EXPECT_EQ(platform::trim_both(notes::title_of(2)), "B");
  }
  EXPECT_EQ(mem.bytes("/notes/victim"), "precious");
  EXPECT_EQ(mem.link_at("/notes/POSTIT.DBF"), "/sync/POSTIT.DBF");
  EXPECT_EQ(mem.link_at("/notes/POSTIT.DBT"), "/sync/POSTIT.DBT");
  EXPECT_FALSE(mem.has_file("/sync/TEMPIT.DBF") || mem.has_file("/sync/POSTIT.RPL")) << "nothing left over";
  std::vector<std::string> titles;
  // Opened under its real path, so the records read are those of the links' target.
  auto t = table::Table::open("/sync/POSTIT.DBF", {false, true});
  ASSERT_TRUE(t);
  for (std::uint32_t n = 1; n <= t->record_count(); ++n) {
    t->go_to(n);
    titles.push_back(platform::trim_both(t->get("TITRE").text()) + "|" + t->get("CONTENU").text());
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"A|un", "B|deux"})) << "sorted where the links lead";
}

// Sorted, the notes are in the order of `dates`' sort; stopped anywhere,
// the next opening (the manager's, which makes a table when its files are
// missing) finds every note, in one order or the other.
void SortKilled::sort_stopped_everywhere(bool lower_case) {
  const std::vector<NoteSpec> notes = {{"C", day(3, 3, 2026), "trois"},
                                       {"A", day(1, 3, 2026), "un"},
                                       {"D", day(4, 3, 2026), "quatre"},
                                       {"B", day(2, 3, 2026), "deux"}};
  const std::vector<std::string> before = {"C", "A", "D", "B"};
  const std::vector<std::string> after = {"A", "B", "C", "D"};
  auto titles_now = [] {
    std::vector<std::string> out;
    for (int n = 1; n <= notes::note_count(); ++n) out.push_back(platform::trim_both(notes::title_of(n)));
    return out;
  };
  long steps = 0;
  {
    file::MemoryBackend mem;
    file::UseBackend use(mem);
    mem.add_directory("/notes");
    diag::set_program_places({"/notes/", "", ""});
    write_notes(notes);
    if (lower_case) rename_to_lower_case(mem);
    Session session;
    // A complete sort measures how many operations there are to stop at. The count starts once the
    // session is open, so opening is left out of it.
    const long start = mem.operations();
    notes::sort_notes_by_date();
    steps = mem.operations() - start;
    ASSERT_EQ(titles_now(), after);
  }
  ASSERT_GT(steps, 10);
  int old_order = 0, new_order = 0;
  for (long n = 1; n <= steps; ++n) {
    SCOPED_TRACE("stopped at operation " + std::to_string(n) + " of " + std::to_string(steps));
    file::MemoryBackend mem;
    file::UseBackend use(mem);
    mem.add_directory("/notes");
    // Each round starts from fresh files in the unsorted order; the program's folder is still the
    // /notes/ set for the measuring run.
    write_notes(notes);
    if (lower_case) rename_to_lower_case(mem);
    {
      Session session;
      // Armed once the session is open, where the measuring run began its count, so that n covers
      // the sort's own operations.
      mem.kill_at(n);
      notes::sort_notes_by_date();
    }
    // What the tables and the file layer still hold in memory is dropped first, so the reopening
    // has only the files to go by, like a new run of the program. The stopped sort's errors are
    // expected and cleared; those of the reopening count.
    table::reset_tables();
    file::reset();
    mem.restart();
    errors.clear();
    Session session;
    ASSERT_TRUE(session.store.ok());
    const std::vector<std::string> found = titles_now();
    EXPECT_TRUE(found == before || found == after) << found.size() << " notes";
    // Each stop adds 1 to the order it left. Both totals must end above 0, which shows that the
    // stops fell on either side of the point where the sorted table takes over.
    old_order += found == before;
    new_order += found == after;
    EXPECT_TRUE(errors.empty());
    // Tells something only for lower-case names: an opening that missed POSTIT.dbf would have made
    // an upper-case table beside it.
    EXPECT_FALSE(lower_case && mem.has_file("/notes/POSTIT.DBF")) << "no second table made";
  }
  EXPECT_GT(old_order, 0);
  EXPECT_GT(new_order, 0);
}

TEST_F(SortKilled, NoNoteIsLostWhereverTheSortStops) { sort_stopped_everywhere(false); }

// The same for the table python3-dbf names POSTIT.dbf: its intent is
// POSTIT.rpl, found again whatever case the next run looks for.
TEST_F(SortKilled, NoNoteOfATableNamedInLowerCaseIsLostWhereverTheSortStops) { sort_stopped_everywhere(true); }

}  // namespace
}  // namespace quillor::test
