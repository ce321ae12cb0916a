// The help table's writing sequences stopped at every file operation, then
// the next run started on what survived: the merge of the delivered pages
// at the first F1, and the deletion of a page of one's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "diag/program_dir.h"
#include "help/help_impl.h"
#include "help/store/help_files.h"
#include "help_fixture.h"
#include "platform/base/file.h"
#include "platform/base/memory_backend.h"
#include "platform/table/areas.h"

namespace quillor::test {
namespace {

namespace store = help::store;

const std::string kUsage = "UTILISATION DE L'AIDE";
constexpr std::string_view kOwn = "/aide/";
constexpr std::string_view kShare = "/livre/";

// His table of the first version, with his texts, and the second version
// delivered beside the program: its first F1 merges it.
class HelpKilled : public HelpTest {
 protected:
  HelpKilled() : use_(mem_) {}

  void set_up_files() {
    mem_ = file::MemoryBackend();
    mem_.add_directory(std::string(kOwn));
    mem_.add_directory(std::string(kShare));
    ASSERT_TRUE(store::write_table(std::string(kShare),
                                   {page("", kUsage, "Nouvel usage."), page("A-1", "L'ECRAN A", "Texte A, version 2."),
                                    page("B-1", "ECRAN B", "Texte B."), page("C-1", "ECRAN C", "Nouveau."),
                                    page("D-1", "ECRAN D", "Livré pour D.")}));
    use_dir(std::string(kOwn));
    write_pages({page("", kUsage, "Ancien usage."), page("A-1", "ECRAN A", "Texte A, version 1."),
                 page("B-1", "ECRAN B", "Texte B.")});
    set_perso("A-1", "Ma note sur A.");
    add_own_page("D-1", "MON ECRAN D", "Ma page pour D.");
    add_own_page("", "MES ADRESSES", "Mes adresses.");
    new_run();
  }
  // What the next process starts with: no handle, no lock, nothing merged.
  void new_run() {
    table::reset_tables();
    file::reset();
    mem_.restart();
    help::reset_help();
    diag::set_program_places({std::string(kOwn), std::string(kShare), ""});
  }
  void merge() { help::bring_delivered_help(); }

  // `action` run once whole to count its operations, then once for each of
  // them, stopped there; `after` looks at what the next run finds.
  void kill_everywhere(const std::function<void()>& action, const std::function<void(long)>& after) {
    set_up_files();
    const long start = mem_.operations();
    action();
    const long steps = mem_.operations() - start;
    ASSERT_GT(steps, 20);
    for (long n = 1; n <= steps; ++n) {
      SCOPED_TRACE("stopped at operation " + std::to_string(n) + " of " + std::to_string(steps));
      set_up_files();
      mem_.kill_at(n);
      action();
      new_run();
      errors.clear();
      after(n);
    }
  }
  std::vector<std::string> work_files() {
    std::vector<file::DirEntry> found;
    mem_.list(std::string(kOwn), "*", false, found);
    std::vector<std::string> left;
    for (const file::DirEntry& f : found)
      if (f.name.find("TEMP") == 0 || f.name.back() == '$' || f.name.find(".RPL") != std::string::npos)
        left.push_back(f.name);
    return left;
  }
  int texts_of_his(const std::vector<HelpRow>& all) {
    int mine = 0;
    for (const HelpRow& r : all)
      mine += (r.perso == "Ma note sur A.") + (r.perso == "Ma page pour D.") + (r.perso == "Mes adresses.");
    return mine;
  }

  file::MemoryBackend mem_;
  file::UseBackend use_;
};

// Stopped after the old files were erased and before the sorted copy took
// their names, the next F1 found no table and offered to create one, and
// "Oui" emptied the table the pending replacement had just put in place.
TEST_F(HelpKilled, TheNextF1NeverAsksToCreateATableThatWaitsToBePutInPlace) {
  kill_everywhere([this] { merge(); },
                  [this](long) {
                    screen.keys({'o'});  // "Oui", should the creation be asked
                    EXPECT_TRUE(help::ensure_help_files());
                    EXPECT_EQ(screen.pending(), 1u) << "the creation question was asked";
                    table::close_all();
                    new_run();
                    screen.keys({'q'});
                    f1("A", 1);
                    EXPECT_EQ(texts_of_his(rows()), 3) << "his three texts are all there";
                    EXPECT_TRUE(errors.empty());
                  });
}

// Stopped between the append of a new page and the writing of its fields,
// the merge left a page without title nor key, first in the title order.
TEST_F(HelpKilled, AMergeStoppedWhileAddingLeavesNoBlankPage) {
  kill_everywhere([this] { merge(); },
                  [this](long) {
                    merge();
                    for (const HelpRow& r : rows())
                      EXPECT_FALSE(r.index.empty() && r.standard.empty() && r.perso.empty()) << "a blank page";
                  });
}

// Stopped before its intent, the sorted rewrite left its copy and its
// indexes under their work names, and no later run took them away.
TEST_F(HelpKilled, AMergeStoppedAnywhereLeavesNoWorkFileAfterTheNextF1) {
  kill_everywhere([this] { merge(); },
                  [this](long) {
                    screen.keys({'q'});
                    f1("A", 1);
                    EXPECT_EQ(work_files(), std::vector<std::string>{});
                  });
}

// "Supprimer" on a page of his own: stopped anywhere, the next F1 finds
// the page whole or gone, never marked, and nothing else changed.
TEST_F(HelpKilled, ADeletedPageIsGoneOrWholeAtTheNextF1) {
  auto delete_his_page = [this] {
    if (!help::open_help_table()) {  // stopped before the deletion
      table::close_all();
      return;
    }
    table::Table& t = help::help_table();
    t.set_order(0);
    for (std::uint32_t n = 1; n <= t.record_count(); ++n)
      if (t.go_to(n) && t.get("PERSO").text() == "Mes adresses.") break;
    screen.keys({'o'});
    help::delete_help_page();
    table::close_all();
  };
  int gone = 0, kept = 0;
  kill_everywhere(delete_his_page, [&](long) {
    ASSERT_TRUE(help::ensure_help_files() && help::open_help_table()) << "as the next F1 opens it";
    table::close_all();
    const std::vector<HelpRow> all = rows();
    for (const HelpRow& r : all) EXPECT_FALSE(r.deleted) << r.index;
    const int mine = texts_of_his(all);
    EXPECT_TRUE(mine == 3 || mine == 2);
    gone += mine == 2;
    kept += mine == 3;
    EXPECT_EQ(work_files(), std::vector<std::string>{});
    EXPECT_TRUE(errors.empty());
  });
  EXPECT_GT(gone, 0);
  EXPECT_GT(kept, 0);
}

}  // namespace
}  // namespace quillor::test
