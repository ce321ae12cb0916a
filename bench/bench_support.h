// What the benchmarks share: a scratch folder, a figure given as the ratio
// of the measured work to a baseline run in the same iterations, and the
// plain writing of a file's worth of bytes that several baselines are made
// of.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/file.h"

namespace quillor::bench {

// `name` in the folder `folder` of the system's temporary directory,
// created on first use.
inline std::string scratch_path(const char* folder, const char* name) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / folder;
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// A scratch folder of this run's own, created on first use: two runs at
// once (two worktrees benchmarked side by side) would otherwise rewrite
// each other's guides mid-read.
inline std::string run_dir(const std::string& prefix) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

// Runs the benchmarks registered, then removes the run's scratch folder.
inline int run_registered(int argc, char** argv, const std::string& scratch) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(scratch);
  return 0;
}

inline double seconds_of(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times `body` as the benchmark; the first iterations are each followed,
// outside the timing, by `baseline`, and the counter `name` gives the
// ratio of the two over those iterations.
inline void measure(benchmark::State& state, const char* name, const std::function<void()>& body,
                    const std::function<void()>& baseline) {
  constexpr int kPairs = 20;
  double op = 0, base = 0;
  int pairs = 0;
  for (auto _ : state) {
    const double took = seconds_of(body);
    if (pairs < kPairs) {
      state.PauseTiming();
      base += seconds_of(baseline);
      op += took;
      ++pairs;
      state.ResumeTiming();
    }
  }
  state.counters[name] = op / base;
}

// `bytes` bytes written to `path` in large blocks.
inline void write_bytes_like(const std::string& path, long bytes) {
  static const std::vector<char> block(64 * 1024, 'x');
  file::Handle h = file::create(path);
  for (long done = 0; done < bytes; done += static_cast<long>(block.size()))
    file::write(h, block.data(), std::min(static_cast<long>(block.size()), bytes - done));
  file::close(h);
}

}  // namespace quillor::bench
