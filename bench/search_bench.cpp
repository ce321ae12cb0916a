// Speed of the text search, as the ratio ("x_decode") of searching every
// record a guide's menus lead to against reading and decoding the same
// records without looking at them, both runs opening the guide aside as
// the search does.
//
//   bench_search_bench [--benchmark_filter=...]
//
// Largest: the largest real guide of the shared folder; All: every real
// guide of it in turn; Built: the benchmarks' large built guide (always
// there; its lines hold codes, and "registre" behind one). Each with a
// text no line holds (every line compared to the end) and with a word that
// many lines hold (every hit kept, as the list of entries found does).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/search/search.h"
#include "bench_support.h"
#include "guide/guide.h"

namespace {

using namespace quillor;
namespace fs = std::filesystem;

std::string built_guide() {
  static const std::string path = [] {
    std::string p = bench::bench_dir() + "/grand.ng";
    bench::build_guide(p, 120);
    return p;
  }();
  return path;
}

std::vector<std::string> shared_guides() {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(QUILLOR_SHARED_GUIDES, ec))
    if (entry.path().extension() == ".ng") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

std::string largest(const std::vector<std::string>& files) {
  return *std::max_element(files.begin(), files.end(),
                           [](const auto& a, const auto& b) { return fs::file_size(a) < fs::file_size(b); });
}

// Decoding alone: the same walk, each record read and passed over.
long decode_all(const std::vector<std::string>& files) {
  long records = 0;
  for (const std::string& file : files) {
    guide::Guide aside;
    std::string error;
    if (!aside.open_to_read(file, error)) continue;
    records += aside.walk([](const guide::Reached& r) { benchmark::DoNotOptimize(&r.record); }).records;
  }
  return records;
}

std::size_t search_all(const std::vector<std::string>& files, const guide::Needle& needle) {
  std::vector<app::Found> found;
  for (const std::string& file : files) {
    bool stopped = false;
    app::search_guide_file(
        file, needle, found, [](double) { return true; }, stopped);
  }
  return found.size();
}

void BM_Search(benchmark::State& state, const std::vector<std::string>& files, const std::string& text) {
  const guide::Needle needle(text);
  std::size_t hits = 0;
  bench::measure(
      state, "x_decode", [&] { hits = search_all(files, needle); },
      [&] { benchmark::DoNotOptimize(decode_all(files)); });
  std::uintmax_t bytes = 0;
  for (const auto& f : files) bytes += fs::file_size(f);
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["records"] = static_cast<double>(decode_all(files));
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// `frequent`: a word that many lines hold.
void register_search(const std::string& name, const std::vector<std::string>& files, const char* frequent) {
  for (const char* text : {"zq#xw", frequent})
    benchmark::RegisterBenchmark(("Search/" + name + "/" + text).c_str(), BM_Search, files, std::string(text))
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  register_search("Built", {built_guide()}, "registre");
  const std::vector<std::string> real = shared_guides();
  if (!real.empty()) {
    register_search("Largest", {largest(real)}, "the");
    register_search("All", real, "the");
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(bench::bench_dir());
  return 0;
}
