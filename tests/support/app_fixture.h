// Whole-program runs: a fresh temporary directory holding built guides,
// the headless console with a key script, and run_main_loop run in that directory.
//
//   class MainTest : public quillor::test::AppTest {};
//   TEST_F(MainTest, Quits) {
//     guide("AIDE.NG", builder);
//     screen.keys({keys::kEnter, ...});
//     EXPECT_EQ(run(), 0);
//   }
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/command_line.h"
#include "app/finder/finder.h"
#include "app/frame/main_loop.h"
#include "diag/handler.h"
#include "diag/program_dir.h"
#include "diag/report.h"
#include "help/help.h"
#include "notes/postit.h"
#include "platform/base/file.h"
#include "support/console_fixture.h"
#include "support/guide_builder.h"
#include "support/temp_dir.h"

namespace quillor::test {

class AppTest : public ConsoleTest {
 protected:
  AppTest();
  ~AppTest() override;

  // Writes a guide into the directory; gives its path.
  std::string guide(std::string_view name, GuideBuilder& builder);
  // Any other file (a bad guide, a short one).
  std::string file(std::string_view name, std::string_view bytes);

  // Runs the whole program in the directory with the keys queued on
  // `screen` and the command line `args`; gives its exit code. The module
  // states are reset first so that each run starts as a new process would.
  int run() {
    InDirectory here(dir.path());
    file::reset();
    app::reset_main();
    // The program's handler, as the entry point installs it; its report
    // goes to the program's own directory.
    diag::reset_report();
    diag::install_error_handler();
    if (fresh_finder) app::reset_finder();
    diag::set_program_places({home.path() + "/", delivered_help, home.path() + "/"});
    if (!args.empty()) app::start_with(app::parse_command_line(args));
    return app::run_main_loop();
  }

  // Keeps the screen of each of the next `waits` key waits (UTF-8 rows);
  // `also` runs at each of them too.
  void record(int waits, std::function<void()> also = {});
  // The first screen kept that shows `utf8_text` somewhere, or nullptr.
  const std::vector<std::string>* seen(std::string_view utf8_text) const;
  // How many kept screens show it.
  int times_seen(std::string_view utf8_text) const;
  std::vector<std::vector<std::string>> snapshots;

  // The screen row as UTF-8 with trailing blanks cut.
  std::string line(int row) const;
  // Whether some row of the screen holds `utf8_text`.
  bool shows(std::string_view utf8_text) const;

  TempDir dir;   // the current directory of the run
  TempDir home;  // the program's own directory (empty unless a test fills it)
  // Off: the next run keeps the finder's list, as a second opening does.
  bool fresh_finder = true;
  // The command line of the run, without the program's name.
  std::vector<std::string> args;
  // Where the run finds the delivered help table ("": none is delivered).
  std::string delivered_help;
};

}  // namespace quillor::test
