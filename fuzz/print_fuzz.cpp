// Exports arbitrary bytes opened as a guide, whole, with its header and
// menu, through the print engine as the print command runs it: no input
// may crash, hang or write outside a buffer, and every run ends with its
// closing box or the reading error. The guide and the export are files in
// memory, the console the headless one with no one typing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "guide/guide.h"
#include "platform/base/error.h"
#include "platform/base/file.h"
#include "platform/base/memory_backend.h"
#include "platform/base/state.h"
#include "platform/console/headless.h"
#include "platform/console/keys.h"
#include "print/print.h"

namespace {

using namespace quillor;

constexpr const char* kGuide = "/FUZZ.NG";
constexpr const char* kExport = "/SORTIE.TXT";
// Room for the export: a guide whose lists lead many times to the same
// long texts writes far more than it holds, and stops when the disk is
// full, as it would on a real one.
constexpr std::int64_t kRoom = std::int64_t{8} << 20;

// A poll finds no key; every box is answered with Enter.
class Unattended : public con::Headless {
 public:
  int read_key(double seconds) override { return seconds < 0 ? 0 : keys::kEnter; }
};

file::MemoryBackend& files() {
  static file::MemoryBackend backend;
  return backend;
}

void export_guide(bool raw_chars) {
  std::string error;
  if (!guide::open_guide(kGuide, error)) return;
  auto hooks = print::hooks();
  hooks.guide_name = [] { return std::string(kGuide); };
  print::set_hooks(hooks);
  print::Answers& a = print::answers();
  a.destination = print::Destination::kFile;
  a.raw_chars = raw_chars;
  a.whole_guide = true;
  a.menu = true;
  a.header = true;
  a.guide_list = false;
  a.name = "SORTIE  ";
  file::erase(kExport);
  if (print::check_form_answers("        ")) print::run_print_job();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Unattended console;
  static const bool installed = [] {
    file::set_backend(&files());
    return true;
  }();
  (void)installed;
  guide::set_menu_hook([](const guide::MenuList&, const guide::GuideHeader&) {});
  // A full disk stops the run, as the error box's "stop" would.
  platform::set_error_handler([](platform::ErrorRecord& e) -> platform::Answer { platform::raise_break(e); });
  files().set_free_space(kRoom);
  files().add_file(kGuide, std::string_view(reinterpret_cast<const char*>(data), size));
  export_guide(size % 2 == 0);
  platform::reset_modules();
  con::set_backend(&console);
  return 0;
}
