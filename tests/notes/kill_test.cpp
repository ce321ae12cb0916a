// The notes' writing sequences stopped at every file operation, or short of
// disk, then the table opened again as the next run opens it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "diag/program_dir.h"
#include "notes_fixture.h"
#include "platform/base/file.h"
#include "platform/base/memory_backend.h"
#include "platform/base/strings.h"
#include "platform/table/areas.h"
#include "platform/table/table.h"

namespace quillor::test {
namespace {

constexpr std::string_view kDir = "/notes/";

class NotesKilled : public NotesTest {
 protected:
  NotesKilled() : use_(mem_) {}

  void set_up_files() {
    mem_ = file::MemoryBackend();
    mem_.add_directory(std::string(kDir));
    diag::set_program_places({std::string(kDir), "", ""});
    write_notes({{"A", day(1, 3, 2026), "un"},
                 {"B", day(2, 3, 2026), "deux"},
                 {"C", day(3, 3, 2026), "trois"},
                 {"D", day(4, 3, 2026), "quatre"}});
    new_run();
  }
  void new_run() {
    table::reset_tables();
    file::reset();
    mem_.restart();
  }
  // Every record as "TITLE|text", a "*" before the deleted ones.
  std::vector<std::string> records() {
    std::vector<std::string> out;
    auto t = table::Table::open(notes::table_path(), {.read_only = true});
    if (!t) return out;
    for (std::uint32_t n = 1; n <= t->record_count(); ++n) {
      t->go_to(n);
      std::string row(t->deleted() ? "*" : "");
      row.append(platform::trim_both(t->get("TITRE").text())).append("|").append(t->get("CONTENU").text());
      out.push_back(row);
    }
    return out;
  }
  std::vector<std::string> work_files() {
    std::vector<file::DirEntry> found;
    mem_.list(std::string(kDir), "*", false, found);
    std::vector<std::string> left;
    for (const file::DirEntry& f : found)
      if (f.name != "POSTIT.DBF" && f.name != "POSTIT.DBT") left.push_back(f.name);
    return left;
  }
  // `action` in a session of the manager, killed at each of its operations
  // in turn; `after` runs once the next run has opened the table.
  void kill_everywhere(const std::function<void()>& action, const std::function<void()>& after) {
    set_up_files();
    long steps = 0;
    {
      Session session;
      const long start = mem_.operations();
      action();
      steps = mem_.operations() - start;
    }
    ASSERT_GT(steps, 10);
    for (long n = 1; n <= steps; ++n) {
      SCOPED_TRACE("stopped at operation " + std::to_string(n) + " of " + std::to_string(steps));
      set_up_files();
      {
        Session session;
        mem_.kill_at(n);
        action();
      }
      new_run();
      errors.clear();
      {
        Session session;
        ASSERT_TRUE(session.store.ok());
      }
      after();
    }
  }

  file::MemoryBackend mem_;
  file::UseBackend use_;
};

const std::vector<std::string> kAll = {"A|un", "B|deux", "C|trois", "D|quatre"};

// Stopped between the deletion marks and the pack, the notes stayed marked
// yet were shown as live, with the pack's work files beside them.
TEST_F(NotesKilled, ADeletionIsFinishedOrUndoneAtTheNextOpening) {
  kill_everywhere(
      [] {
        notes::delete_notes({2, 4});
      },
      [this] {
        const std::vector<std::string> found = records();
        EXPECT_TRUE(found == kAll || found == (std::vector<std::string>{"A|un", "C|trois"}))
            << ::testing::PrintToString(found);
        EXPECT_EQ(work_files(), std::vector<std::string>{});
      });
}

// Short of disk in the middle of the sorted copy, "Stopper" in the error
// box left the copy behind.
TEST_F(NotesKilled, ASortShortOfDiskLeavesNoWorkFileWhateverTheAnswer) {
  for (const bool stop : {false, true})
    for (std::int64_t free = 0; free < 4000; free += 50) {
      SCOPED_TRACE(std::to_string(free) + " bytes free" + (stop ? ", stopped" : ""));
      set_up_files();
      mem_.set_free_space(free);
      if (stop)
        platform::set_error_handler([](platform::ErrorRecord& e) -> platform::Answer { platform::raise_break(e); });
      platform::recover([] {
        Session session;
        notes::sort_notes_by_date();
      });
      platform::set_error_handler([this](platform::ErrorRecord& e) {
        errors.push_back(e);
        return platform::Answer::use_default();
      });
      errors.clear();
      EXPECT_EQ(work_files(), std::vector<std::string>{});
      const std::vector<std::string> found = records();
      EXPECT_EQ(found, kAll);
    }
}

}  // namespace
}  // namespace quillor::test
