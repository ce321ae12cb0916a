// Read faults while probing, opening and reading records, on guides kept
// in memory whose every operation is failed in turn: each one refuses the
// guide or the record with the fault's own text, however many reads of the
// same record succeed after it, and the guide reads on once the fault is
// gone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "guide/guide.h"
#include "guide_fixture.h"
#include "platform/base/file_backend.h"
#include "platform/base/memory_backend.h"

namespace quillor::test {
namespace {

constexpr const char* kGuide = "/guides/PANNE.NG";
constexpr int kReadFault = file::dos::kReadFault;

class ReadFaults : public GuideTest {
 protected:
  void put(GuideBuilder& g) {
    auto bytes = g.build();
    mem.add_file(kGuide, std::string(bytes.begin(), bytes.end()));
  }

  // Runs `attempt` once cleanly, counting the operations it asks of the
  // files, then once with each of them failing; `attempt` gives true when
  // it succeeded and `error` the message it shows otherwise. An attempt
  // that ends by closing the guide loses nothing when only that fails.
  void fail_each_operation(const std::function<bool(std::string& error)>& attempt, bool closes = false) {
    std::string error;
    const long before = mem.operations();
    ASSERT_TRUE(attempt(error)) << error;
    const long operations = mem.operations() - before;
    ASSERT_GT(operations, 0);
    for (long k = 1; k <= operations; ++k) {
      SCOPED_TRACE("operation " + std::to_string(k) + " of " + std::to_string(operations) + " failed");
      mem.fail_at(k, kReadFault);
      error.clear();
      const bool closing = closes && k == operations;
      EXPECT_EQ(attempt(error), closing);
      EXPECT_EQ(error, closing ? "" : "Erreur de lecture");
      mem.clear_faults();
      EXPECT_TRUE(attempt(error)) << "once the fault is gone: " << error;
    }
  }

  file::MemoryBackend mem;
  file::UseBackend use{mem};
};

// Menus enough to fill more than one block of the file layer, each prompt
// leading to a text.
GuideBuilder many_menus() {
  GuideBuilder g;
  g.title("Guide en panne").credit_lines({"Quillor", "essais"});
  auto text = g.long_entry({"Texte"});
  for (int m = 1; m <= 30; ++m) {
    int menu = g.menu("Menu " + std::to_string(m));
    for (int p = 1; p <= 9; ++p) g.prompt(menu, "Rubrique " + std::to_string(p) + std::string(60, '.'), text);
  }
  return g;
}

TEST_F(ReadFaults, ProbingAndOpening) {
  GuideBuilder g = many_menus();
  put(g);
  fail_each_operation(
      [](std::string& error) {
        std::string title;
        bool ok = guide::is_guide_file(kGuide, error, title) && title == "Guide en panne";
        EXPECT_FALSE(guide::is_guide_open());
        return ok;
      },
      true);
  fail_each_operation(
      [](std::string& error) {
        bool ok = guide::open_guide(kGuide, error);
        EXPECT_EQ(guide::is_guide_open(), ok) << "a refused guide is left closed";
        ok = ok && guide::guide_menus().size() == 30 && guide::guide_header()->title == "Guide en panne";
        guide::close_guide_file();
        return ok;
      },
      true);
}

TEST_F(ReadFaults, RecordsOfEveryKind) {
  GuideBuilder g;
  auto text = g.long_entry();
  for (int i = 0; i < 600; ++i) g.line(text, "ligne " + std::to_string(i) + " ^bgras^b " + std::string(40, 'x'));
  for (int k = 0; k < 20; ++k) g.see_also(text, "voir " + std::to_string(k), text);
  auto list = g.short_entry();
  // Item texts longer than a row (they are cut when read): the first page
  // alone spans several blocks.
  for (int i = 0; i < 600; ++i) g.item(list, "article " + std::to_string(i) + std::string(150, '-'), text);
  g.prompt(g.menu("Menu"), "Liste", list);
  put(g);
  std::string error;
  ASSERT_TRUE(guide::open_guide(kGuide, error)) << error;

  auto read = [&](guide::Position at, guide::Action mode) {
    return [at, mode](std::string& message) {
      guide::VisitPosition& visit = guide::begin_visit();
      visit.position = at;
      int type = -1;
      bool ok = guide::read_visit_record(type, mode);
      if (!ok) message = guide::last_error_text();
      return ok;
    };
  };
  {
    SCOPED_TRACE("a text of 600 lines with 20 links");
    fail_each_operation(read(g.position(text), guide::Action::kShow));
    EXPECT_EQ(guide::see_also_list()->labels.front(), "voir 0");
  }
  {
    SCOPED_TRACE("a list of 600 items, first page");
    fail_each_operation(read(g.position(list), guide::Action::kShow));
    EXPECT_EQ(guide::entry_list()->texts.at(249), ("article 249" + std::string(150, '-')).substr(0, 78));
  }
}

}  // namespace
}  // namespace quillor::test
