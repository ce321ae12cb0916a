// Speed of the NTX index files, each figure a ratio to a baseline run in
// the same iterations:
//
//   bench_ntx_bench [--benchmark_filter=...]
//
// Build: a 100,000-key index from unsorted entries, against sorting the
// same entries in memory and writing as many bytes as the index holds
// (goal: within 3x). Seek: 10,000 random keys in that index opened afresh,
// against as many binary searches of the sorted keys in memory; the page
// reads per seek are counted (goal: no more than the tree's depth). Skip:
// the whole index first to last, against reading the file's bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/base/file.h"
#include "platform/table/ntx.h"

namespace {

using namespace quillor;
using table::NtxEntry;
using table::NtxIndex;
namespace fs = std::filesystem;
using bench::measure;
using bench::write_bytes_like;

constexpr int kKeys = 100000;
constexpr int kSeeks = 10000;
constexpr int kKeySize = 10;
const table::NtxKeyInfo kKey{"NOM", kKeySize, 0, false, false};

std::string bench_path(const char* name) { return bench::scratch_path("quillor_ntx_bench", name); }

const std::vector<NtxEntry>& entries() {
  static const std::vector<NtxEntry> list = [] {
    std::mt19937 random(42);
    std::vector<NtxEntry> out;
    for (int i = 0; i < kKeys; ++i) {
      std::string key(kKeySize, ' ');
      for (char& c : key) c = static_cast<char>('A' + random() % 26);
      out.push_back({key, static_cast<std::uint32_t>(i + 1)});
    }
    return out;
  }();
  return list;
}

const std::string& built_index() {
  static const std::string path = [] {
    std::string p = bench_path("CLES.NTX");
    NtxIndex::create(p, kKey, entries());
    return p;
  }();
  return path;
}

const std::vector<std::string>& probes() {
  static const std::vector<std::string> list = [] {
    std::mt19937 random(7);
    std::vector<std::string> out;
    for (int i = 0; i < kSeeks; ++i) out.push_back(entries()[random() % entries().size()].key);
    return out;
  }();
  return list;
}

void BM_Build(benchmark::State& state) {
  const long bytes = static_cast<long>(fs::file_size(built_index()));
  measure(
      state, "x_sort_write",
      [&] {
        if (!NtxIndex::create(bench_path("BUILD.NTX"), kKey, entries())) state.SkipWithError("create failed");
      },
      [&] {
        std::vector<NtxEntry> copy = entries();
        std::sort(copy.begin(), copy.end(), [](const NtxEntry& a, const NtxEntry& b) {
          const int c = std::memcmp(a.key.data(), b.key.data(), kKeySize);
          return c != 0 ? c < 0 : a.recno < b.recno;
        });
        benchmark::DoNotOptimize(copy.data());
        write_bytes_like(bench_path("PLAIN.BIN"), bytes);
      });
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_Seek(benchmark::State& state) {
  std::vector<std::string> sorted;
  for (const NtxEntry& e : entries()) sorted.push_back(e.key);
  std::sort(sorted.begin(), sorted.end());
  long reads = 0;
  int depth = 0;
  measure(
      state, "x_binary_search",
      [&] {
        auto index = NtxIndex::open(built_index(), file::Mode::kRead);
        if (!index) return state.SkipWithError("open failed");
        const long opened = index->page_reads();
        for (const std::string& key : probes())
          if (!index->seek(key)) state.SkipWithError("key not found");
        reads = index->page_reads() - opened;
        depth = index->depth();
      },
      [&] {
        for (const std::string& key : probes())
          benchmark::DoNotOptimize(std::lower_bound(sorted.begin(), sorted.end(), key));
      });
  state.counters["reads_per_seek"] = static_cast<double>(reads) / kSeeks;
  state.counters["depth"] = depth;
}

void BM_Skip(benchmark::State& state) {
  long steps = 0;
  measure(
      state, "x_read_file",
      [&] {
        auto index = NtxIndex::open(built_index(), file::Mode::kRead);
        if (!index) return state.SkipWithError("open failed");
        steps = 0;
        for (bool on = index->first(); on; on = index->next()) {
          benchmark::DoNotOptimize(index->current().recno);
          ++steps;
        }
      },
      [&] {
        static std::vector<unsigned char> block(64 * 1024);
        file::Handle h = file::open(built_index(), file::Mode::kRead);
        std::uint64_t sum = 0;
        for (long got; (got = file::read(h, block.data(), static_cast<long>(block.size()))) > 0;)
          for (long i = 0; i < got; ++i) sum += block[static_cast<std::size_t>(i)];
        file::close(h);
        benchmark::DoNotOptimize(sum);
      });
  if (steps != kKeys) state.SkipWithError("walk missed entries");
  state.counters["entries"] = static_cast<double>(steps);
}

BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Seek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Skip)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
