// How a run's output reaches the disk: the checks between lines on a
// clock, the export written in blocks, a failed write that never passes
// for success, and an export file renamed or deleted between two runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "guide/guide.h"
#include "platform/base/error.h"
#include "platform/base/file_backend.h"
#include "platform/base/memory_backend.h"
#include "platform/console/keys.h"
#include "print/print.h"
#include "print_fixture.h"

namespace quillor::test {
namespace {

using Lines = std::vector<std::string>;

Lines numbered(int n) {
  Lines lines;
  for (int i = 1; i <= n; ++i) lines.push_back("Ligne " + std::to_string(i) + " " + std::string(50, '-'));
  return lines;
}

// The checks' clock in steps of 1/1024 s, exact in binary.
constexpr double kTick = 1.0 / 1024;

class Paced : public PrintTest {
 protected:
  Paced() {
    print::set_check_pace({20 * kTick, 100 * kTick, [this] { return ticks * kTick; }});
  }
  int ticks = 0;
};

TEST_F(Paced, TheSystemIsLookedAtOnTheClockNotBeforeEveryLine) {
  int memory_looks = 0;
  auto hooks = print::hooks();
  hooks.memory_ok = [&memory_looks] {
    ++memory_looks;
    return true;
  };
  print::set_hooks(hooks);
  const int waits = screen.waits();
  for (ticks = 0; ticks < 1000; ++ticks) ASSERT_TRUE(print::check_between_steps()) << ticks;
  EXPECT_EQ(memory_looks, 10) << "at 0, 100, ... 900 ticks";
  EXPECT_EQ(screen.waits() - waits, 50) << "the keyboard at 0, 20, ... 980 ticks";
}

// Escape pressed at tick 5 is seen at the look of tick 20; low memory and
// a nearly full disk from tick 150 stop the line of tick 200, with their
// messages.
TEST_F(Paced, EscapeMemoryAndDiskStillStopAtTheNextLook) {
  struct Case {
    const char* what;
    int stops_at;
    const char* says;
  };
  const Case cases[] = {
      {"Escape", 20, "Vous avez appuyé sur la touche d'échappement..."},
      {"memory", 200, nullptr},
      {"disk", 200, "L'espace libre du disque est proche de la saturation..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    print::reset_print();
    print::set_check_pace({20 * kTick, 100 * kTick, [this] { return ticks * kTick; }});
    file::MemoryBackend mem;
    file::UseBackend use(mem);
    mem.add_directory("/mem");
    mem.set_current_dir("/mem");
    a().destination = print::Destination::kFile;
    bool short_of_memory = false;
    auto hooks = print::hooks();
    hooks.memory_ok = [&short_of_memory] { return !short_of_memory; };
    print::set_hooks(hooks);
    forget_seen();
    if (c.says == cases[0].says) answer(" Abandon ? ", {'o'});
    if (c.says == cases[2].says) answer(" Problème Disque ! ", {keys::kEnter});
    int stopped = -1;
    for (ticks = 0; ticks < 1000 && stopped < 0; ++ticks) {
      if (ticks == 5 && c.stops_at == 20) screen.key(keys::kEsc);
      if (ticks == 150 && c.stops_at == 200) {
        short_of_memory = c.says == nullptr;
        if (c.says) mem.set_free_space(100);
      }
      if (!print::check_between_steps()) stopped = ticks;
    }
    EXPECT_EQ(stopped, c.stops_at);
    EXPECT_TRUE(a().abandoned);
    if (c.says) {
      EXPECT_TRUE(saw(c.says));
    }
  }
}

// A file in memory counts the operations the run asks of it.
class InMemory : public PrintTest {
 protected:
  InMemory() : use_(mem) {
    mem.add_directory("/mem");
    mem.set_current_dir("/mem");
    a().guide_list = false;
    a().whole_guide = false;
  }
  // A guide without menus: a list on screen whose `items` lead each to a
  // text of `lines` lines, to be written as the current page with the
  // texts it leads to. Gives what the page part writes.
  Lines open_list(int items, int lines) {
    GuideBuilder g;
    auto list = g.short_entry();
    for (int i = 1; i <= items; ++i) g.item(list, "Texte " + std::to_string(i), g.long_entry(numbered(lines)));
    open_in(mem, g, "/mem/TEXTE.NG");
    show(g.position(list));
    a().page = true;
    a().page_targets = true;
    Lines out = guide_title("TEXTE.NG");
    for (int i = 1; i <= items; ++i)
      out = out + Lines{"Texte " + std::to_string(i), ""} + numbered(lines) + Lines{"", separator(), ""};
    return out;
  }
  // Accepts the export name as the form would.
  void name_export(std::string_view name) {
    a().destination = print::Destination::kFile;
    a().name = std::string(name);
    a().name.resize(8, ' ');
    ASSERT_TRUE(print::check_form_answers("        "));
  }

  file::MemoryBackend mem;

 private:
  file::UseBackend use_;
};

TEST_F(InMemory, AnExportGoesToTheDiskInBlocks) {
  const Lines page = open_list(4, 1000);
  // The system is looked at once, at the start: only the output counts.
  print::set_check_pace({1, 1, [] { return 0.0; }});
  name_export("BLOCS");
  answer(" Fin ", {keys::kEnter});
  const long before = mem.operations();
  print::run_print_job();
  const std::string out = mem.bytes("/mem/BLOCS.TXT");
  const std::string expected = printed(banner() + page);
  EXPECT_TRUE(out == expected) << out.size() << " bytes written, " << expected.size() << " expected";
  // About 250 KB: four writes, and the guide's blocks read.
  EXPECT_LT(mem.operations() - before, 40) << "not one write a line";
  EXPECT_TRUE(saw("Exportation terminée avec succés !"));
}

// On the system clock, the checks between two of its readings answer from
// the last one; a new run still looks at everything at its first check,
// so that low memory stops it before a line of the guide.
TEST_F(InMemory, OnTheSystemClockEveryRunLooksAtItsFirstCheck) {
  const Lines page = open_list(3, 20);
  print::set_check_pace({1000, 1000, {}});
  int memory_looks = 0;
  bool short_of_memory = false;
  auto hooks = print::hooks();
  hooks.memory_ok = [&] {
    ++memory_looks;
    return !short_of_memory;
  };
  print::set_hooks(hooks);
  name_export("DEUX");
  answer(" Fin ", {keys::kEnter});
  print::run_print_job();
  EXPECT_EQ(memory_looks, 1) << "once, at the start of the run";
  short_of_memory = true;
  a().abandoned = false;
  answer(" Fin ", {keys::kEnter});
  print::run_print_job();
  EXPECT_EQ(memory_looks, 2);
  EXPECT_TRUE(a().abandoned);
  EXPECT_TRUE(mem.bytes("/mem/DEUX.TXT") == printed(banner() + page) + printed(banner()));
}

// The handler in force before the run is asked about the write, with the
// record it has always had; whatever it answers, the box does not say the
// export was completed.
TEST_F(InMemory, AFailedWriteIsPutToTheUserAndNeverPassesForSuccess) {
  struct Case {
    const char* what;
    const char* name;
    std::function<void(file::MemoryBackend&)> fault;
  };
  const Case cases[] = {
      {"the disk fails", "PANNE", [](file::MemoryBackend& m) { m.fail_from(1, 29, "/mem/PANNE.TXT"); }},
      {"the disk is full", "PLEIN", [](file::MemoryBackend& m) { m.set_free_space(2000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    print::reset_print();
    print::set_check_pace({0, 0, {}});
    open_list(1, 100);  // 6 KB: the one write is the run's last flush
    name_export(c.name);
    std::vector<platform::ErrorRecord> asked;
    platform::set_error_handler([&asked](platform::ErrorRecord& e) {
      asked.push_back(e);
      return platform::Answer::use_default();
    });
    c.fault(mem);
    forget_seen();
    answer(" Fin ", {keys::kEnter});
    print::run_print_job();
    mem.clear_faults();
    mem.set_free_space(1 << 30);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].generic_code, platform::generic::kWrite);
    EXPECT_EQ(asked[0].os_code, 29);
    EXPECT_EQ(asked[0].description, "Write error");
    EXPECT_EQ(asked[0].file_name, "/mem/" + std::string(c.name) + ".TXT");
    EXPECT_TRUE(saw("Exportation non achevée..."));
    EXPECT_FALSE(saw("succés"));
    EXPECT_TRUE(a().abandoned);
    guide::close_guide_file();
  }
}

// The export file stays open under its name; renamed or deleted since the
// last export, the next one goes to a new file of that name, where the
// closing box says it is.
TEST_F(PrintTest, AnExportFileRenamedOrDeletedSinceIsMadeAnew) {
  a().guide_list = true;
  a().whole_guide = false;
  const std::string once = export_as("SUITE");
  for (bool deleted : {false, true}) {
    SCOPED_TRACE(deleted ? "deleted" : "renamed");
    std::filesystem::path file = path("SUITE.TXT");
    if (deleted) {
      std::filesystem::remove(file);
    } else {
      std::filesystem::rename(file, path("GARDE.TXT"));
    }
    forget_seen();
    EXPECT_EQ(export_as("SUITE"), once) << "not added to the hidden file";
    EXPECT_TRUE(saw(path("SUITE.TXT")));
  }
  EXPECT_EQ(bytes_of("GARDE.TXT"), once) << "the renamed file keeps what it had";
}

TEST_F(PrintTest, AnotherFileUnderTheNameIsAskedAboutBeforeItIsEmptied) {
  a().guide_list = true;
  a().whole_guide = false;
  export_as("SUITE");
  std::filesystem::rename(path("SUITE.TXT"), path("GARDE.TXT"));
  write_bytes(path("SUITE.TXT"), "autre texte");
  answer("Voulez-vous l'écraser ?", {'n'});
  EXPECT_FALSE(print::check_form_answers(a().name)) << "the form again";
  EXPECT_TRUE(saw("Le fichier 'SUITE.TXT' existe déjà..."));
  EXPECT_EQ(bytes_of("SUITE.TXT"), "autre texte");
}

}  // namespace
}  // namespace quillor::test
