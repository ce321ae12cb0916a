// Opens arbitrary bytes as a guide and reads every record it can reach:
// no input may crash, hang or read outside a buffer. The bytes are a file
// in memory, so that a run costs no system call.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "guide/guide.h"
#include "platform/base/file.h"
#include "platform/base/memory_backend.h"
#include "support/record_walk.h"

namespace {

using namespace quillor;

constexpr const char* kPath = "/FUZZ.NG";

file::MemoryBackend& files() {
  static file::MemoryBackend backend;
  return backend;
}

// Comes back to the first record the way the browsers do, which walks the
// page arithmetic of long lists that the plain walk leaves alone.
void revisit_first_record() {
  guide::VisitPosition& visit = guide::begin_visit();
  guide::Position start = visit.position;
  int type = -1;
  for (guide::Action mode : {guide::Action::kShow, guide::Action::kNextPage, guide::Action::kNextPage,
                             guide::Action::kBack, guide::Action::kItem, guide::Action::kBack}) {
    visit.position = start;
    guide::read_visit_record(type, mode);
    guide::Position target = 0;
    for (int item = 1; item <= 3; ++item) guide::is_paged_item_marked(item * 200, target);
    guide::shown_entry_kind();
    guide::entry_item_count();
  }
}

// The print walk's reading: whole records in both character modes, from
// the menus down their items and links.
void read_whole_records(std::size_t most) {
  std::vector<guide::Position> todo{guide::visit_start()};
  for (const auto& menu : guide::guide_menus())
    for (std::size_t k = 1; k < menu.size(); ++k) todo.push_back(menu[k].position);
  std::unordered_set<guide::Position> seen;
  guide::Record record;
  while (!todo.empty() && seen.size() < most) {
    guide::Position at = todo.back();
    todo.pop_back();
    if (!seen.insert(at).second) continue;
    guide::read_record(at, 0, record);
    if (!guide::read_record(at, 1, record)) continue;
    todo.insert(todo.end(), record.targets.begin(), record.targets.end());
    if (record.see_also) todo.insert(todo.end(), record.see_also->targets.begin(), record.see_also->targets.end());
  }
}

// The primitive readers with control characters replaced, from the start.
void read_raw_lines() {
  file::Handle h = file::open(kPath, file::Mode::kRead);
  if (h == file::kNoHandle) return;
  std::vector<std::string> lines(40);
  guide::read_text_lines(h, 40, lines, 1);
  std::vector<std::string> names(20);
  guide::read_link_names(h, names, 20);
  file::close(h);
}

void read_everything() {
  std::string error, title;
  guide::is_guide_file(kPath, error, title);
  if (guide::open_guide(kPath, error)) {
    quillor::test::walk_open_guide(2000);
    read_whole_records(2000);
    revisit_first_record();
  }
  guide::close_guide_file();
  read_raw_lines();
  file::reset();
}

}  // namespace

// Each input is read twice: cleanly, then with a read fault at an operation
// its length chooses, so that what a failed read leaves behind (a half-read
// list, the paging of a long one) is read on from as well.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool installed = [] {
    file::set_backend(&files());
    guide::set_menu_hook([](const guide::MenuList&, const guide::GuideHeader&) {});
    return true;
  }();
  (void)installed;
  files().add_file(kPath, std::string_view(reinterpret_cast<const char*>(data), size));
  read_everything();
  files().fail_at(static_cast<long>(size % 64) + 2, 30);
  read_everything();
  files().clear_faults();
  return 0;
}
