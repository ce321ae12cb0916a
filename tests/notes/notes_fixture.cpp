#include "notes_fixture.h"

#include <cstdio>

#include "platform/base/cp437.h"
#include "platform/base/strings.h"
#include "platform/table/table.h"
#include "support/table_check.h"

namespace quillor::test {

namespace {

bool holds(const std::vector<std::string>& shot, std::string_view text) {
  for (const auto& row : shot)
    if (row.find(text) != std::string::npos) return true;
  return false;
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
  notes::ManagerState& m = notes::state().manager;
  m.background = con::save({2, 24, 22, 77});
  m.current = m.top = notes::note_count();
}

NotesTest::NotesTest() {
  notes::state().directory = home.path() + "/";
  platform::set_today(day(14, 3, 2026));
  platform::set_error_handler([this](platform::ErrorRecord& e) {
    errors.push_back(e);
    return platform::Answer::use_default();
  });
}

NotesTest::~NotesTest() {
  for (const auto& e : errors)
    ADD_FAILURE() << "error " << e.generic_code << " (os " << e.os_code << ") in " << e.operation << " on "
                  << e.file_name << ": " << cp437::to_utf8(e.description);
}

void NotesTest::write_notes(const std::vector<NoteSpec>& notes) {
  const std::string path = file("POSTIT.DBF");
  ASSERT_TRUE(table::Table::create(path, {{"TITRE", 'C', 20, 0}, {"DATE", 'D', 8, 0}, {"CONTENU", 'M', 10, 0}}));
  auto t = table::Table::open(path, {true, false});
  ASSERT_TRUE(t);
  for (const NoteSpec& n : notes) {
    ASSERT_TRUE(t->append_blank());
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
  expect_readers_agree(path, engine_view(*t));
  std::vector<std::string> out;
  for (std::uint32_t n = 1; n <= t->record_count(); ++n) {
    t->go_to(n);
    out.push_back(cp437::to_utf8(platform::trim_both(t->get("TITRE").text()) + "|" + ymd(t->get("DATE").date()) + "|" +
                                 t->get("CONTENU").text()));
  }
  return out;
}

int NotesTest::first_seen(std::string_view utf8_text, int from) const {
  for (std::size_t i = static_cast<std::size_t>(from); i < snapshots.size(); ++i)
    if (holds(snapshots[i], utf8_text)) return static_cast<int>(i);
  return -1;
}

}  // namespace quillor::test
