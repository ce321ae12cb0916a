// Speed of the text search, as the ratio ("x_decode") of searching every
// record a guide's menus lead to against reading and decoding the same
// records without looking at them, both runs opening the guide aside as
// the search does.
//
//   bench_search_bench [--benchmark_filter=...]
//
// Largest: the largest real guide of the shared folder; All: every real
// guide of it in turn; Built: a large built guide (always there). Each with
// a text no line holds (every line compared to the end) and with a word
// that many lines hold (every hit kept, as the list of entries found does).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/search.h"
#include "bench_support.h"
#include "guide/guide.h"
#include "support/guide_builder.h"

namespace {

using namespace quillor;
namespace fs = std::filesystem;

std::string bench_dir() {
  static const std::string dir = [] {
    fs::path p = fs::temp_directory_path() / ("quillor_search_bench_" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p.string();
  }();
  return dir;
}

// 4 menus of 9 lists of 120 texts of 30 lines: about 4 MB.
std::string built_guide() {
  static const std::string path = [] {
    test::GuideBuilder g;
    g.title("Grand guide de recherche");
    for (int m = 1; m <= 4; ++m) {
      int menu = g.menu("Menu " + std::to_string(m));
      for (int p = 1; p <= 9; ++p) {
        auto list = g.short_entry();
        g.prompt(menu, "Liste " + std::to_string(p), list);
        for (int i = 0; i < 120; ++i) {
          auto text = g.long_entry();
          for (int l = 0; l < 30; ++l)
            g.line(text, "^bMOV^b " + std::to_string(l) + test::GuideBuilder::run(4) +
                             "the destination ^A1Fregistre^A07 and the source " + std::to_string(i));
          g.item(list, "Article " + std::to_string(i), text);
        }
      }
    }
    std::string p = bench_dir() + "/grand.ng";
    g.write(p);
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
    guide::OtherGuide aside;
    std::string error;
    if (!guide::open_to_read(file, error)) continue;
    records += guide::walk_records([](const guide::Reached& r) { benchmark::DoNotOptimize(&r.record); }).records;
  }
  return records;
}

std::size_t search_all(const std::vector<std::string>& files, const guide::Needle& needle) {
  std::vector<app::Found> found;
  for (const std::string& file : files) {
    bool stopped = false;
    app::search_guide_file(file, needle, found, [](double) { return true; }, stopped);
  }
  return found.size();
}

void BM_Search(benchmark::State& state, std::vector<std::string> files, std::string text) {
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

void register_search(const std::string& name, const std::vector<std::string>& files) {
  for (const char* text : {"zq#xw", "the"})
    benchmark::RegisterBenchmark(("Search/" + name + "/" + text).c_str(), BM_Search, files, std::string(text))
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  register_search("Built", {built_guide()});
  const std::vector<std::string> real = shared_guides();
  if (!real.empty()) {
    register_search("Largest", {largest(real)});
    register_search("All", real);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(bench_dir());
  return 0;
}
