// Speed of the table engine, each figure a ratio to a baseline run in the
// same iterations:
//
//   bench_table_bench [--benchmark_filter=...]
//
// Create: a 100,000-record table filled through the engine (a blank record
// appended, then two fields assigned, each change written through at once
// as the flush rule asks), against writing as many bytes in large blocks.
// Index: an index built on that table through the engine (the records
// read, the keys sorted, the tree written), against reading the table's
// bytes, sorting the same keys in memory and writing as many bytes as the
// index holds. Walk: every record in index order, a field read from each,
// against reading the table's bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/base/file.h"
#include "platform/base/value.h"
#include "platform/table/table.h"

namespace {

using namespace quillor;
using bench::measure;
using bench::write_bytes_like;
using platform::Value;
using table::Table;
namespace fs = std::filesystem;

constexpr int kRecords = 100000;

std::string bench_path(const char* name) { return bench::scratch_path("quillor_table_bench", name); }

const std::vector<std::string>& names() {
  static const std::vector<std::string> list = [] {
    std::mt19937 random(42);
    std::vector<std::string> out;
    for (int i = 0; i < kRecords; ++i) {
      std::string key(10, ' ');
      for (char& c : key) c = static_cast<char>('A' + random() % 26);
      out.push_back(key);
    }
    return out;
  }();
  return list;
}

bool fill_table(const std::string& path) {
  if (!Table::create(path, {{"NOM", 'C', 10, 0}, {"QTE", 'N', 6, 0}})) return false;
  auto t = Table::open(path, {true, false});
  if (!t) return false;
  for (int i = 0; i < kRecords; ++i)
    if (!t->append_blank() || !t->put(1, Value(names()[static_cast<std::size_t>(i)])) || !t->put(2, Value(i % 1000)))
      return false;
  return t->close();
}

const std::string& filled_table() {
  static const std::string path = [] {
    std::string p = bench_path("PLEINE.DBF");
    fill_table(p);
    return p;
  }();
  return path;
}

long size_of(const std::string& path) { return static_cast<long>(fs::file_size(path)); }

void read_whole(const std::string& path) {
  static std::vector<char> block(64 * 1024);
  file::Handle h = file::open(path, file::Mode::kRead);
  long total = 0;
  for (long got; (got = file::read(h, block.data(), static_cast<long>(block.size()))) > 0;) total += got;
  file::close(h);
  benchmark::DoNotOptimize(total);
}

void BM_Create(benchmark::State& state) {
  const long bytes = size_of(filled_table());
  measure(
      state, "x_write_bytes",
      [&] {
        if (!fill_table(bench_path("CREE.DBF"))) state.SkipWithError("table not written");
      },
      [&] { write_bytes_like(bench_path("PLAIN.BIN"), bytes); });
  state.counters["records"] = kRecords;
}

void BM_Index(benchmark::State& state) {
  auto t = Table::open(filled_table(), {true, false});
  if (!t || !t->create_index(bench_path("NOM.NTX"), "NOM")) return state.SkipWithError("index not built");
  const long index_bytes = size_of(bench_path("NOM.NTX"));
  measure(
      state, "x_read_sort_write",
      [&] {
        if (!t->create_index(bench_path("NOM.NTX"), "NOM")) state.SkipWithError("index not built");
      },
      [&] {
        read_whole(filled_table());
        std::vector<std::pair<std::string, std::uint32_t>> keys;
        keys.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i) keys.emplace_back(names()[static_cast<std::size_t>(i)], i + 1);
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
        write_bytes_like(bench_path("PLAIN.BIN"), index_bytes);
      });
}

void BM_Walk(benchmark::State& state) {
  auto t = Table::open(filled_table(), {true, false});
  if (!t || !t->create_index(bench_path("NOM.NTX"), "NOM") || !t->open_index(bench_path("NOM.NTX")))
    return state.SkipWithError("index not opened");
  long records = 0;
  measure(
      state, "x_read_file",
      [&] {
        records = 0;
        for (t->go_top(); !t->eof(); t->skip()) {
          benchmark::DoNotOptimize(t->get(1).text().data());
          ++records;
        }
      },
      [&] { read_whole(filled_table()); });
  if (records != kRecords) state.SkipWithError("walk missed records");
}

BENCHMARK(BM_Create)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Index)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
