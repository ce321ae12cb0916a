/*
 * Builds the bytes the tests expect of an export, and drives the guide and print code to get the
 * real ones. The line helpers give CP437 lines that are joined with operator+ and turned into
 * bytes by printed(). On the other side, open() or open_in() opens a built guide, show() needs
 * that guide and mark() needs a shown list; export_as() then runs the job and reads its file.
 * Hooks are changed in a copy of those in force, so the others stay.
 */
#include "print_fixture.h"

#include "guide/guide.h"
#include "guide/header_info.h"
#include "platform/base/cp437.h"
#include "platform/base/error.h"
#include "platform/base/file.h"
#include "platform/base/printer.h"
#include "platform/console/keys.h"
#include "platform/console/output.h"

namespace quillor::test {

using namespace quillor::literals;

// The line break comes before each line: "a" and "b" give CR LF a CR LF b, with none at the end.
std::string printed(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) out.append("\r\n").append(line);
  return out;
}

std::string printed(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out.append("\r\n").append(line);
  return out;
}

// Blanks and text together may take 80 bytes at most, because the fill is an unsigned difference.
std::string mid(int left, std::string_view text) {
  std::string line(static_cast<std::size_t>(left), ' ');
  line.append(text);
  line.append(80 - line.size(), ' ');
  return line;
}

std::string separator() { return mid(35, "* * * * *"); }

std::vector<std::string> banner() {
  return {
      mid(26, "QUILLOR.EXE - version 1.8 -"),
      mid(11, "Programme d'impression et d'exportation des guides Norton"),
      mid(10, "Écrit par l'équipe Quillor, en C++ pour les terminaux Linux"_cp),
      "",
  };
}

// For "SEUL.NG" the text has 29 characters: (80 - 29) / 2 gives 25 blanks on the left, and the odd
// one goes to the right.
std::vector<std::string> guide_title(std::string_view file) {
  std::string text = "<<< Guide Norton: " + std::string(file) + " >>>";
  return {"", mid(static_cast<int>(80 - text.size()) / 2, text)};
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every check looks at the keys: the scripts give a key for a given line.
PrintTest::PrintTest() : here_(dir.path()) { print::set_check_pace({0, 0, {}}); }

PrintTest::~PrintTest() = default;

std::string PrintTest::open(GuideBuilder& builder, std::string_view name) {
  std::string file = dir.file(name);
  builder.write(file);
  std::string error;
  EXPECT_TRUE(guide::open_guide(file, error)) << error;
  auto hooks = print::hooks();
  hooks.guide_name = [file] { return file; };
  print::set_hooks(hooks);
  return file;
}

// The backend must already be in use, since open_guide() is given the path alone.
void PrintTest::open_in(file::MemoryBackend& files, GuideBuilder& builder, const std::string& path) {
  auto bytes = builder.build();
  files.add_file(path, std::string(bytes.begin(), bytes.end()));
  std::string error;
  EXPECT_TRUE(guide::open_guide(path, error)) << error;
  auto hooks = print::hooks();
  hooks.guide_name = [path] { return path; };
  print::set_hooks(hooks);
}

void PrintTest::show(guide::Position position) {
  guide::VisitPosition& visit = guide::begin_visit();
  visit.position = position;
  int type = -1;
  ASSERT_TRUE(guide::read_visit_record(type, guide::Action::kShow)) << "no record at " << position;
}

// Items count from 1, so mark(3) sets marks[2].
void PrintTest::mark(int item) {
  guide::EntryList* list = guide::entry_list();
  ASSERT_NE(list, nullptr);
  ASSERT_LE(item, static_cast<int>(list->marks.size()));
  list->marks[static_cast<std::size_t>(item - 1)] = std::string(guide::kMark);
}

void PrintTest::listed(std::vector<print::ListedGuide> guides) {
  auto hooks = print::hooks();
  hooks.guide_list = [guides] { return guides; };
  print::set_hooks(hooks);
}

bool PrintTest::shows(std::string_view utf8_text) const {
  for (int r = 0; r < con::kRows; ++r)
    if (screen.row(r).find(utf8_text) != std::string::npos) return true;
  return false;
}

// The name has 8 characters at most: a longer one would be cut for the export but not for the
// reading. The key for the closing box is queued before the run that waits for it.
std::string PrintTest::export_as(std::string_view name) {
  std::string previous = a().name;
  a().destination = print::Destination::kFile;
  a().name = std::string(name);
  a().name.resize(8, ' ');
  EXPECT_TRUE(print::check_form_answers(previous));
  answer(" Fin ", {keys::kEnter});
  print::run_print_job();
  return bytes_of(std::string(name) + ".TXT");
}

std::string PrintTest::bytes_of(std::string_view name) const { return read_bytes(dir.file(name)); }

}  // namespace quillor::test
