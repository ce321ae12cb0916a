// Opens arbitrary bytes as a table with its memo file (the first two bytes
// give the table's share of the rest), walks it in record order and through
// an index built on it, searches, changes and packs it: no input may crash,
// hang or read outside a buffer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/error.h"
#include "platform/base/file.h"
#include "platform/base/file_backend.h"
#include "platform/base/memory_backend.h"
#include "platform/table/areas.h"
#include "platform/table/table.h"

namespace {

using namespace quillor;
using platform::Value;

const std::string kTable = "/f/T.DBF";

// The tables the fuzzer makes hold a few thousand records at most (the
// header's count must fit the input); the cap only keeps a walk short.
constexpr int kMaxSteps = 20000;

void read_record(table::Table& t) {
  for (int i = 1; i <= static_cast<int>(t.fields().size()); ++i) t.get(i);
}

void walk(table::Table& t) {
  int steps = 0;
  for (t.go_top(); !t.eof() && steps < kMaxSteps; t.skip(), ++steps) read_record(t);
  for (t.go_bottom(); !t.bof() && !t.eof() && steps < 2 * kMaxSteps; t.skip(-1), ++steps) read_record(t);
}

// The first field that can carry an index, 0 when none.
int key_field(const table::Table& t) {
  for (std::size_t i = 0; i < t.fields().size(); ++i)
    if (t.fields()[i].type != 'M' && t.fields()[i].width <= 256) return static_cast<int>(i) + 1;
  return 0;
}

void change(table::Table& t) {
  const int k = key_field(t);
  if (k > 0 && t.create_index("/f/T.NTX", t.fields()[static_cast<std::size_t>(k - 1)].name) &&
      t.open_index("/f/T.NTX")) {
    walk(t);
    t.seek(Value("M"), true);
    t.seek(Value(1.5), false);
  }
  if (t.append_blank()) {
    for (int i = 1; i <= static_cast<int>(t.fields().size()); ++i) {
      t.put(i, Value("texte"));
      t.put(i, Value(12.5));
    }
    t.delete_record();
  }
  if (t.go_to(1)) t.delete_record();
  t.pack();
  walk(t);
  t.replace_with_sorted("/f/TRI.DBF", t.fields().empty() ? "" : t.fields()[0].name);
  walk(t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  file::MemoryBackend mem;
  file::UseBackend use(mem);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t rest = size < 2 ? 0 : size - 2;
  const std::size_t share = size < 2 ? 0 : (data[0] | std::size_t{data[1]} << 8) % (rest + 1);
  mem.add_file(kTable, bytes.substr(size < 2 ? 0 : 2, share));
  mem.add_file("/f/T.DBT", bytes.substr(size < 2 ? size : 2 + share));
  platform::set_error_handler([](platform::ErrorRecord&) { return platform::Answer::use_default(); });
  if (auto t = table::Table::open(kTable, {false, true})) walk(*t);
  if (auto t = table::Table::open(kTable, {true, false})) change(*t);
  table::reset_tables();
  file::reset();
  return 0;
}
