// Opens arbitrary bytes as a guide and reads every record it can reach:
// no input may crash, hang or read outside a buffer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "guide/guide.h"
#include "support/record_walk.h"
#include "platform/base/file.h"

namespace {

using namespace quillor;

const std::string& scratch_path() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    std::string templ = std::string(dir && *dir ? dir : "/tmp") + "/guide_fuzz_XXXXXX";
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd >= 0) close(fd);
    return std::string(name.data());
  }();
  return path;
}

void write_input(const std::uint8_t* data, std::size_t size) {
  std::ofstream out(scratch_path(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Comes back to the first record the way the browsers do, which walks the
// page arithmetic of long lists that the plain walk leaves alone.
void revisit_first_record() {
  guide::VisitPosition& visit = guide::begin_visit();
  guide::Position start = visit.position;
  int type = -1;
  for (int mode : {guide::action::kShow, guide::action::kNextPage, guide::action::kNextPage,
                   guide::action::kBack, guide::action::kItem, guide::action::kBack}) {
    visit.position = start;
    guide::LIT_TXT_EN(type, mode);
    guide::Position target = 0;
    for (int item = 1; item <= 3; ++item) guide::OK_MARK(item * 200, target);
    guide::WHAT_PAGE();
    guide::NBRE_ENTRY();
  }
}

// The print engine's way of reading lines: control characters replaced.
void read_raw_lines() {
  file::Handle h = file::open(scratch_path(), file::Mode::kRead);
  if (h == file::kNoHandle) return;
  std::vector<std::string> lines(40);
  guide::LIT_STRING(h, 40, lines, 1);
  std::vector<std::string> names(20);
  guide::LIT_SEE(h, names, 20);
  file::close(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  write_input(data, size);
  guide::set_menu_hook([](const guide::MenuList&, const guide::GuideHeader&) {});
  std::string error, title;
  guide::IS_NG(scratch_path(), error, title);
  if (guide::LIT_INIT_N(scratch_path(), error)) {
    quillor::test::walk_open_guide(2000);
    revisit_first_record();
  }
  guide::CLOSE_FILE();
  read_raw_lines();
  file::reset();
  return 0;
}
