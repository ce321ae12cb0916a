// Opens arbitrary bytes as an NTX index, walks it both ways, seeks, and
// changes it: no input may crash, hang or read outside a buffer. The bytes
// are a file in memory; each input runs twice, the second time with a
// fault at an operation its length chooses, so that a failed write and its
// rollback run on damaged trees too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/error.h"
#include "platform/base/file.h"
#include "platform/base/memory_backend.h"
#include "platform/table/ntx.h"

namespace {

using namespace quillor;

constexpr const char* kPath = "/FUZZ.NTX";

file::MemoryBackend& files() {
  static file::MemoryBackend backend;
  return backend;
}

// A sound index has at most a few thousand entries in the inputs the fuzzer
// makes; the cap only keeps a huge valid one from slowing the run.
constexpr int kMaxSteps = 100000;

void walk(table::NtxIndex& index) {
  int steps = 0;
  for (bool on = index.first(); on && steps < kMaxSteps; on = index.next()) ++steps;
  for (bool on = index.last(); on && steps < 2 * kMaxSteps; on = index.prev()) ++steps;
}

void seek_and_change(table::NtxIndex& index, std::string_view data) {
  const auto key_size = static_cast<std::size_t>(index.key_info().key_size);
  std::string key(key_size, 'M');
  for (std::size_t i = 0; i < key_size && i < data.size(); ++i) key[i] = data[data.size() - 1 - i];
  index.seek(key);
  index.seek(key.substr(0, key_size / 2));
  index.find({key, 1});
  for (std::uint32_t r = 1; r <= 40; ++r) {
    key[r % key_size] = static_cast<char>('A' + r % 26);
    index.insert({key, r});
  }
  if (index.first()) index.remove(index.current());
  if (index.last()) index.remove(index.current());
  walk(index);
  index.flush();
}

void use_index(std::string_view data) {
  files().add_file(kPath, data);
  if (auto index = table::NtxIndex::open(kPath, file::Mode::kRead)) walk(*index);
  if (auto index = table::NtxIndex::open(kPath, file::Mode::kReadWrite)) seek_and_change(*index, data);
  file::reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool installed = [] {
    file::set_backend(&files());
    platform::set_error_handler([](platform::ErrorRecord&) { return platform::Answer::use_default(); });
    return true;
  }();
  (void)installed;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  use_index(bytes);
  files().fail_at(static_cast<long>(size % 64) + 2, 29);
  use_index(bytes);
  files().clear_faults();
  return 0;
}
