// Speed of guide access, each figure with its ratio ("x_plain") to the
// plain pass over the bytes the operation needs (bench_support.h).
//
//   bench_guide_bench [--benchmark_filter=...]
//
// Probe: is_guide_file over 1,000 guides of real size (copies of the real guides
// when the shared folder holds them), against opening each, reading its
// 378-byte header and closing it. Open: open_guide and close_guide_file, against
// reading as many bytes from the start of the file as the opening read.
// ReadAll: opening the guide and decoding every record reachable from its
// menus, against reading the whole file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "guide/guide.h"
#include "platform/base/file.h"
#include "support/guide_builder.h"
#include "support/record_walk.h"

namespace {

using namespace quillor;
using bench::measure;

constexpr long kHeaderBytes = 378;

// Copies of the real guides in turn; built guides of 64 KB without them.
const std::vector<std::string>& probe_files() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> originals;
    for (const char* name : {"areacode.ng", "beatles.ng", "bulbs.ng", "debug.ng", "dos-dk.ng", "dos5.ng", "int.ng",
                             "perl.ng", "pkzip2.ng", "sbguide.ng", "tasm4.ng", "x86.ng", "xms30.ng"})
      if (std::string path = bench::shared_guide(name); !path.empty()) originals.push_back(path);
    if (originals.empty()) {
      test::GuideBuilder g;
      g.title("Guide de sonde");
      auto text = g.long_entry();
      for (int l = 0; l < 1000; ++l) g.line(text, bench::sample_line(l));
      g.prompt(g.menu("Menu"), "Texte", text);
      originals.push_back(bench::bench_dir() + "/modele.ng");
      g.write(originals.back());
    }
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < 1000; ++i) {
      paths.push_back(bench::bench_dir() + "/probe" + std::to_string(i) + ".ng");
      bench::fs::copy_file(originals[i % originals.size()], paths.back());
    }
    return paths;
  }();
  return files;
}

void raw_header_loop(const std::vector<std::string>& files) {
  char header[kHeaderBytes];
  for (const auto& f : files) {
    int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    benchmark::DoNotOptimize(::read(fd, header, sizeof header));
    ::close(fd);
  }
}

void BM_Probe(benchmark::State& state) {
  const auto& files = probe_files();
  std::uintmax_t bytes = 0;
  for (const auto& f : files) bytes += bench::fs::file_size(f);
  measure(
      state, "x_plain",
      [&] {
        std::string error, title;
        for (const auto& f : files) benchmark::DoNotOptimize(guide::is_guide_file(f, error, title));
      },
      [&] { raw_header_loop(files); });
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_RawPass(benchmark::State& state, const std::string& path) {
  for (auto _ : state) benchmark::DoNotOptimize(bench::xor_read(path));
}

void BM_Open(benchmark::State& state, std::string path) {
  long bytes = 0;
  measure(
      state, "x_plain",
      [&] {
        std::string error;
        long before = file::os_read_bytes();
        if (!guide::open_guide(path, error)) state.SkipWithError(error.c_str());
        bytes = file::os_read_bytes() - before;
        guide::close_guide_file();
      },
      [&] { bench::xor_read(path, bytes); });
  state.counters["KB_read"] = static_cast<double>(bytes) / 1e3;
}

void BM_ReadAll(benchmark::State& state, std::string path) {
  int records = 0;
  measure(
      state, "x_plain",
      [&] {
        std::string error;
        if (!guide::open_guide(path, error)) state.SkipWithError(error.c_str());
        auto report = test::walk_open_guide();
        if (report.failures) state.SkipWithError(report.first_failure.c_str());
        records = report.records;
        guide::close_guide_file();
      },
      [&] { bench::xor_read(path); });
  state.counters["records"] = records;
  state.counters["MB"] = static_cast<double>(bench::fs::file_size(path)) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  guide::set_menu_hook([](const guide::MenuList&, const guide::GuideHeader&) {});
  benchmark::RegisterBenchmark("Probe/1000", BM_Probe)->Unit(benchmark::kMillisecond);
  for (const auto& [name, path] : bench::measured_guides()) {
    benchmark::RegisterBenchmark(("RawPass/" + name).c_str(), BM_RawPass, path)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Open/" + name).c_str(), BM_Open, path)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("ReadAll/" + name).c_str(), BM_ReadAll, path)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::fs::remove_all(bench::bench_dir());
  return 0;
}
