// Opens arbitrary bytes as an NTX index, walks it both ways, seeks, and
// changes it: no input may crash, hang or read outside a buffer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/file.h"
#include "platform/table/ntx.h"

namespace {

using namespace quillor;

const std::string& scratch_path() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    std::string templ = std::string(dir && *dir ? dir : "/tmp") + "/ntx_fuzz_XXXXXX";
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

// A sound index has at most a few thousand entries in the inputs the fuzzer
// makes; the cap only keeps a huge valid one from slowing the run.
constexpr int kMaxSteps = 100000;

void walk(table::NtxIndex& index) {
  int steps = 0;
  for (bool on = index.first(); on && steps < kMaxSteps; on = index.next()) ++steps;
  for (bool on = index.last(); on && steps < 2 * kMaxSteps; on = index.prev()) ++steps;
}

void seek_and_change(table::NtxIndex& index, const std::uint8_t* data, std::size_t size) {
  const auto key_size = static_cast<std::size_t>(index.key_info().key_size);
  std::string key(key_size, 'M');
  for (std::size_t i = 0; i < key_size && i < size; ++i) key[i] = static_cast<char>(data[size - 1 - i]);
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  write_input(data, size);
  platform::set_error_handler([](platform::ErrorRecord&) { return platform::Answer::use_default(); });
  if (auto index = table::NtxIndex::open(scratch_path(), file::Mode::kRead)) walk(*index);
  if (auto index = table::NtxIndex::open(scratch_path(), file::Mode::kReadWrite)) seek_and_change(*index, data, size);
  file::reset();
  return 0;
}
