/*
 * Gives help tests a fixed date, a help directory and a record of every error the handler
 * receives. Tests write or change the table directly through the table layer, let the program run
 * on the headless console, then read the table back or look at the screen. All file work goes
 * through dir_, which use_dir also makes the program's directory. Looks at the screen are planned
 * before the keys are waited for.
 */
#include "help_fixture.h"

#include <gtest/gtest.h>

#include "diag/program_dir.h"
#include "platform/base/cp437.h"
#include "platform/base/date.h"
#include "platform/base/strings.h"
#include "platform/table/areas.h"
#include "platform/table/table.h"

namespace quillor::test {

namespace store = help::store;

help::store::Page page(std::string_view ref, std::string_view title, std::string_view text) {
  return {std::string(ref), cp437::from_utf8(title), cp437::from_utf8(text), ""};
}

HelpTest::HelpTest() {
  platform::set_today(platform::Date::from_ymd(2026, 3, 14));
  // Answering with the default lets the program go on; the error is kept and fails the test at the
  // end.
  platform::set_error_handler([this](platform::ErrorRecord& e) {
    errors.push_back(e);
    return platform::Answer::use_default();
  });
  use_dir(home.path() + "/");
}

// A test that expects errors must clear the list before it ends, or each one left is reported as a
// failure.
HelpTest::~HelpTest() {
  for (const platform::ErrorRecord& e : errors)
    ADD_FAILURE() << "error " << e.generic_code << " (" << e.os_code << ") in " << e.operation << " on " << e.file_name
                  << ": " << cp437::to_utf8(e.description);
}

// File names are appended as they are, so without the final "/" the table of "/aide" would be
// sought at "/aideHELP.DBF".
void HelpTest::use_dir(const std::string& dir) {
  dir_ = dir;
  diag::set_program_places({dir, "", ""});
}

void HelpTest::write_pages(const std::vector<store::Page>& pages) { ASSERT_TRUE(store::write_table(dir_, pages)); }

namespace {

// The table of the directory with both indexes, for a change made by the test.
std::unique_ptr<table::Table> open_with_indexes(const std::string& dir) {
  auto t = table::Table::open(dir + std::string(store::kTable), {.exclusive = true});
  if (!t) return t;
  // Both indexes are opened before any change so that they follow it; a change made without them
  // leaves them out of step.
  t->open_index(dir + std::string(store::kTitleIndex));
  t->open_index(dir + std::string(store::kRefIndex));
  t->set_order(0);
  return t;
}

}  // namespace

void HelpTest::add_own_page(std::string_view ref, std::string_view title, std::string_view perso) {
  auto t = open_with_indexes(dir_);
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->append_blank());
  t->put("INDEX", platform::Value(cp437::from_utf8(title)));
  t->put("PERSO", platform::Value::memo(cp437::from_utf8(perso)));
  t->put("REF", platform::Value(std::string(ref)));
  t->close();
}

void HelpTest::set_perso(std::string_view ref, std::string_view perso) {
  auto t = open_with_indexes(dir_);
  ASSERT_TRUE(t);
  for (std::uint32_t n = 1; n <= t->record_count(); ++n) {
    t->go_to(n);
    // REF comes back padded with blanks, hence the trim before comparing.
    if (platform::trim_right(t->get("REF").text()) == ref)
      t->put("PERSO", platform::Value::memo(cp437::from_utf8(perso)));
  }
  t->close();
}

std::vector<HelpRow> HelpTest::rows() const {
  std::vector<HelpRow> all;
  auto t = table::Table::open(dir_ + std::string(store::kTable), {.read_only = true});
  // A table that cannot be opened gives no rows, the same result as an empty one.
  if (!t) return all;
  for (std::uint32_t n = 1; n <= t->record_count(); ++n) {
    t->go_to(n);
    all.push_back({platform::trim_right(t->get("INDEX").text()), t->get("STANDARD").text(), t->get("PERSO").text(),
                   platform::trim_right(t->get("REF").text()), t->deleted()});
  }
  return all;
}

std::vector<std::string> HelpTest::titles() const {
  std::vector<std::string> all;
  for (const HelpRow& row : rows()) all.push_back(cp437::to_utf8(row.index));
  return all;
}

// With nothing planned, at_wait(2) queues one empty look and then `look`, and planned_ becomes 2;
// a following at_wait(1) is the third wait.
void HelpTest::at_wait(int n, std::function<void()> look) {
  // Waits counted from the looks already planned.
  for (int i = planned_ + 1; i < planned_ + n; ++i) screen.at_wait([] {});
  screen.at_wait(std::move(look));
  planned_ += n;
}

void HelpTest::record(int waits) {
  for (int i = 0; i < waits; ++i) at_wait(1, [this] { snapshots.push_back(screen.dump()); });
}

// The pointer leads into snapshots, so it is good only until another screen is kept.
const std::vector<std::string>* HelpTest::last_help_screen() const {
  for (auto it = snapshots.rbegin(); it != snapshots.rend(); ++it)
    if ((*it)[0].find(" A I D E ") != std::string::npos) return &*it;
  return nullptr;
}

bool HelpTest::shows(std::string_view utf8) const {
  for (int r = 0; r < con::kRows; ++r)
    if (screen.row(r).find(utf8) != std::string::npos) return true;
  return false;
}

std::string HelpTest::shown_title() const { return platform::trim_both(screen.row(7, 28, 46)); }

// Gives 15 entries even for an empty page, blank rows being empty strings.
std::vector<std::string> HelpTest::shown_text() const {
  std::vector<std::string> text;
  for (int r = 8; r <= 22; ++r) text.push_back(platform::trim_right(screen.row(r, 28, 47)));
  return text;
}

}  // namespace quillor::test
