/*
 * Writes tables of notes through the engine and reads them back as plain strings that tests can
 * compare. The constructor sets the folder, today's date and the error handler before a test body
 * runs; errors gather in `errors` and become failures in the destructor. Text comes in as UTF-8,
 * is stored in code page 437, and returns to UTF-8 once the engine's view has been compared with
 * the outside readers'.
 */
#include "notes_fixture.h"

#include <algorithm>
#include <cstdio>

#include "diag/program_dir.h"
#include "platform/base/cp437.h"
#include "platform/base/strings.h"
#include "platform/table/table.h"
#include "support/xbase_files.h"

namespace quillor::test {

namespace {

// The text must lie within one row, so a message that wraps on screen has to be looked for line by
// line.
bool holds(const std::vector<std::string>& shot, std::string_view text) {
  for (const auto& row : shot)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

// A reader's line "<flag>|<value>|...", its \xNN escapes undone.
std::vector<std::string> fields_of(const std::string& line) {
  // Starting with one empty field, n bars give n + 1 fields. An escaped bar, \x7C, is added to the
  // current field instead of starting a new one.
  std::vector<std::string> out(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '|') {
      out.emplace_back();
    } else if (i + 3 < line.size() && line.compare(i, 2, "\\x") == 0) {
      out.back() += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
      // With the loop's own step, this passes the four characters of the escape.
      i += 3;
    } else {
      out.back() += line[i];
    }
  }
  return out;
}

std::string ymd(platform::Date d) {
  if (d.empty()) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year(), d.month(), d.day());
  return buf;
}

}  // namespace

platform::Date day(int d, int m, int y) { return platform::Date::from_ymd(y, m, d); }

Session::Session() {
  // `store` has a member initializer, so the table is already open when this body counts its
  // notes. An empty table puts current and top at 0.
  notes::ManagerState& m = notes::state().manager;
  m.background = con::save({2, 24, 22, 77});
  m.current = m.top = notes::note_count();
}

NotesTest::NotesTest() {
  diag::set_program_places({home.path() + "/", "", ""});
  platform::set_today(day(14, 3, 2026));
  platform::set_error_handler([this](platform::ErrorRecord& e) {
    errors.push_back(e);
    // The default answer lets the run go on, so the error is reported at the end of the test.
    return platform::Answer::use_default();
  });
}

NotesTest::~NotesTest() {
  // A test that provokes errors on purpose has to clear the list before it ends.
  for (const auto& e : errors)
    ADD_FAILURE() << "error " << e.generic_code << " (os " << e.os_code << ") in " << e.operation << " on "
                  << e.file_name << ": " << cp437::to_utf8(e.description);
}

void NotesTest::write_notes(const std::vector<NoteSpec>& notes) {
  const std::string path = file("POSTIT.DBF");
  ASSERT_TRUE(table::Table::create(path, {{"TITRE", 'C', 20, 0}, {"DATE", 'D', 8, 0}, {"CONTENU", 'M', 10, 0}},
                                   table::Existing::kReplace));
  auto t = table::Table::open(path, {true, false});
  ASSERT_TRUE(t);
  for (const NoteSpec& n : notes) {
    ASSERT_TRUE(t->append_blank());
    // Converted before centring, because in code page 437 an accented letter is one byte and the
    // width of 20 then counts columns.
    ASSERT_TRUE(t->put("TITRE", platform::centre(cp437::from_utf8(n.title), 20)));
    ASSERT_TRUE(t->put("DATE", n.date));
    ASSERT_TRUE(t->put("CONTENU", platform::Value::memo(cp437::from_utf8(n.text))));
  }
  ASSERT_TRUE(t->close());
}

void NotesTest::write_numbered(int count) {
  std::vector<NoteSpec> notes;
  for (int n = 1; n <= count; ++n)
    notes.push_back({"NOTE " + std::to_string(n), platform::Date::today() - n, "texte " + std::to_string(n)});
  write_notes(notes);
}

std::vector<std::string> NotesTest::stored_notes() {
  const std::string path = file("POSTIT.DBF");
  const CommandRun check = xbcheck(path);
  EXPECT_EQ(check.status, 0) << check.output;
  auto t = table::Table::open(path, {false, true});
  if (!t) {
    ADD_FAILURE() << "the table does not open";
    return {};
  }
  std::vector<std::vector<std::string>> ours;
  for (std::uint32_t n = 1; n <= t->record_count(); ++n) {
    t->go_to(n);
    // The title keeps its leading blanks here, since it is compared with what the readers return;
    // they are trimmed for the result below.
    ours.push_back({t->deleted() ? "*" : " ", platform::trim_right(t->get("TITRE").text()), ymd(t->get("DATE").date()),
                    t->get("CONTENU").text()});
  }
  for (const auto& [reader, lines] : python_view(path)) {
    EXPECT_EQ(lines.size(), ours.size()) << reader;
    for (std::size_t i = 0; i < std::min(lines.size(), ours.size()); ++i)
      EXPECT_EQ(fields_of(lines[i]), ours[i]) << reader << ", record " << i + 1;
  }
  std::vector<std::string> out;
  // The deletion mark takes part in the comparison but not in the result, so a deleted record is
  // still listed.
  for (const auto& record : ours)
    out.push_back(cp437::to_utf8(platform::trim_left(record[1]) + "|" + record[2] + "|" + record[3]));
  return out;
}

int NotesTest::first_seen(std::string_view utf8_text, int from) const {
  for (std::size_t i = static_cast<std::size_t>(from); i < snapshots.size(); ++i)
    if (holds(snapshots[i], utf8_text)) return static_cast<int>(i);
  return -1;
}

}  // namespace quillor::test
