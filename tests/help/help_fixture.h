// The help window on the headless console: a help table of the test's own
// in a temporary program directory (or in memory), F1 run with a context,
// and the table read back afterwards.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "help/help.h"
#include "help/store/help_files.h"
#include "platform/base/error.h"
#include "support/console_fixture.h"
#include "support/temp_dir.h"

namespace quillor::test {

// A page as the test writes it (UTF-8), converted for the table.
help::store::Page page(std::string_view ref, std::string_view title, std::string_view text);

// One record of the help table as it stands.
struct HelpRow {
  std::string index, standard, perso, ref;  // code page 437; INDEX and REF without trailing blanks
  bool deleted = false;
  bool operator==(const HelpRow&) const = default;
};

class HelpTest : public ConsoleTest {
 protected:
  HelpTest();
  ~HelpTest() override;

  // The help files' directory (ending with "/"): a temporary one, or one in
  // memory once the test has put the file layer on memory.
  void use_dir(const std::string& dir);
  const std::string& dir() const { return dir_; }
  // A delivered help table made of `pages` in the directory.
  void write_pages(const std::vector<help::store::Page>& pages);
  // Appends a record as a user's page would be (no standard text).
  void add_own_page(std::string_view ref, std::string_view title, std::string_view perso);
  // Sets the personal text of the page filed under `ref`.
  void set_perso(std::string_view ref, std::string_view perso);

  // F1 pressed on the screen `proc`, `line` (no field).
  void f1(const std::string& proc = "ECRAN", int line = 1) { help::run_help(proc, line, ""); }
  // The records of the table, in record order (the table closed).
  std::vector<HelpRow> rows() const;
  std::vector<std::string> titles() const;  // INDEX of each record, UTF-8

  // Runs `look` when the program waits for its n-th key from now (1 = the next).
  void at_wait(int n, std::function<void()> look);
  // Keeps the screen (UTF-8 rows) of each of the next `waits` key waits.
  void record(int waits);
  std::vector<std::vector<std::string>> snapshots;
  // The last kept screen that shows the help window, or nullptr.
  const std::vector<std::string>* last_help_screen() const;
  // Whether some row of the screen holds the UTF-8 text.
  bool shows(std::string_view utf8) const;
  // The page title on row 7 of the window, trimmed, UTF-8.
  std::string shown_title() const;
  // Text rows 8-22 of the window, trailing blanks cut, UTF-8.
  std::vector<std::string> shown_text() const;

  std::vector<platform::ErrorRecord> errors;
  TempDir home;

 private:
  std::string dir_;
  int planned_ = 0;
};

}  // namespace quillor::test
