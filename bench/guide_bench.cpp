// Speed of guide access, each figure also given as a ratio ("x_raw") to a
// raw pass over the same bytes: read the files in large blocks and XOR
// every byte with 0x1A.
//
//   bench_guide_bench [--benchmark_filter=...]
//
// Probe: IS_NG over 1,000 small guides. Open: LIT_INIT_N and CLOSE_FILE of
// a large guide. ReadAll: opening it and reading every record reachable
// from its menus. The large guide is built; the real x86.ng and int.ng are
// measured too when the shared folder holds them.
#include <benchmark/benchmark.h>


#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "large_guide.h"
#include "guide/guide.h"
#include "support/record_walk.h"
#include "platform/base/file.h"
#include "support/guide_builder.h"

namespace {

using namespace quillor;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string bench_dir() {
  static const std::string dir = bench::run_dir("quillor_guide_bench");
  return dir;
}

const std::string& large_guide() {
  static const std::string path = [] {
    std::string p = bench_dir() + "/grand.ng";
    bench::build_large(p);
    return p;
  }();
  return path;
}

const std::vector<std::string>& probe_files() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> paths;
    for (int i = 0; i < 1000; ++i) {
      test::GuideBuilder g;
      g.title("Guide " + std::to_string(i));
      auto text = g.long_entry();
      for (int l = 0; l < 10 + i % 40; ++l) g.line(text, bench::sample_line(l));
      g.prompt(g.menu("Menu"), "Texte", text);
      paths.push_back(bench_dir() + "/probe" + std::to_string(i) + ".ng");
      g.write(paths.back());
    }
    return paths;
  }();
  return files;
}

// The raw pass: every byte of the files read and unscrambled.
std::uint64_t raw_pass(const std::vector<std::string>& files) {
  static std::vector<unsigned char> block(64 * 1024);
  std::uint64_t sum = 0;
  for (const auto& f : files) {
    file::Handle h = file::open(f, file::Mode::kRead);
    long got;
    while ((got = file::read(h, block.data(), static_cast<long>(block.size()))) > 0)
      for (long i = 0; i < got; ++i) sum += block[static_cast<std::size_t>(i)] ^ 0x1A;
    file::close(h);
  }
  return sum;
}

// Runs `body` for the benchmark and adds its ratio to the raw pass: the
// first iterations are each followed by a raw pass over the same files,
// outside the timing, and the ratio compares the two in those iterations.
template <class Body>
void measure(benchmark::State& state, const std::vector<std::string>& files, Body body) {
  constexpr int kPairs = 40;
  double op = 0;
  double raw = 0;
  int pairs = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    body();
    double took = std::chrono::duration<double>(Clock::now() - start).count();
    if (state.error_occurred()) break;  // reported; the timing may not be paused then
    if (pairs < kPairs) {
      state.PauseTiming();
      auto raw_start = Clock::now();
      benchmark::DoNotOptimize(raw_pass(files));
      raw += std::chrono::duration<double>(Clock::now() - raw_start).count();
      op += took;
      ++pairs;
      state.ResumeTiming();
    }
  }
  std::uintmax_t bytes = 0;
  for (const auto& f : files) bytes += fs::file_size(f);
  state.counters["x_raw"] = op / raw;
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_RawPass(benchmark::State& state, std::string path) {
  std::vector<std::string> files{path};
  for (auto _ : state) benchmark::DoNotOptimize(raw_pass(files));
}

void BM_Probe(benchmark::State& state) {
  const auto& files = probe_files();
  measure(state, files, [&] {
    std::string error, title;
    for (const auto& f : files) benchmark::DoNotOptimize(guide::IS_NG(f, error, title));
  });
}

void BM_Open(benchmark::State& state, std::string path) {
  measure(state, {path}, [&] {
    std::string error;
    if (!guide::LIT_INIT_N(path, error)) state.SkipWithError(error.c_str());
    guide::CLOSE_FILE();
  });
}

void BM_ReadAll(benchmark::State& state, std::string path) {
  int records = 0;
  measure(state, {path}, [&] {
    std::string error;
    if (!guide::LIT_INIT_N(path, error)) state.SkipWithError(error.c_str());
    auto report = test::walk_open_guide();
    if (report.failures) state.SkipWithError(report.first_failure.c_str());
    records = report.records;
    guide::CLOSE_FILE();
  });
  state.counters["records"] = records;
}

void register_guide(const std::string& name, const std::string& path) {
  benchmark::RegisterBenchmark(("RawPass/" + name).c_str(), BM_RawPass, path)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Open/" + name).c_str(), BM_Open, path)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("ReadAll/" + name).c_str(), BM_ReadAll, path)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  guide::set_menu_hook([](const guide::MenuList&, const guide::GuideHeader&) {});
  benchmark::RegisterBenchmark("Probe/1000", BM_Probe)->Unit(benchmark::kMillisecond);
  register_guide("built", large_guide());
  for (const char* name : {"x86.ng", "int.ng"}) {
    std::string real = std::string(QUILLOR_SHARED_GUIDES) + "/" + name;
    if (fs::exists(real)) register_guide(name, real);
  }
  return bench::run_registered(argc, argv, bench_dir());
}
