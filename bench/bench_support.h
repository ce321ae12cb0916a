// What the benchmarks share: a scratch folder, a figure given as the ratio
// of the measured work to a baseline run in the same iterations, the guides
// measured, and the plain passes that baselines are made of.
//
// The plain pass of a reader reads the same bytes in 64 KB blocks with the
// system's read and XORs them into a buffer the compiler must keep: the
// least any reader of the guide format has to do. Its counterpart with
// writing adds the output the operation produced, written in 64 KB blocks.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/file.h"
#include "support/guide_builder.h"

namespace quillor::bench {

namespace fs = std::filesystem;

// `name` in the folder `folder` of the system's temporary directory,
// created on first use.
inline std::string scratch_path(const char* folder, const char* name) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / folder;
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

inline double seconds_of(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times `body` as the benchmark; the first iterations are each followed,
// outside the timing, by `baseline`, and the counter `name` gives the
// ratio of the two over those iterations. `prepare`, when given, runs
// before each of them, outside the timing too (removing an output).
inline void measure(benchmark::State& state, const char* name, const std::function<void()>& body,
                    const std::function<void()>& baseline, const std::function<void()>& prepare = {}) {
  constexpr int kPairs = 20;
  double op = 0, base = 0;
  int pairs = 0;
  for (auto _ : state) {
    if (prepare) {
      state.PauseTiming();
      prepare();
      state.ResumeTiming();
    }
    const double took = seconds_of(body);
    if (state.error_occurred()) break;  // reported; the timing may not be paused then
    if (pairs < kPairs) {
      state.PauseTiming();
      if (prepare) prepare();
      base += seconds_of(baseline);
      op += took;
      ++pairs;
      state.ResumeTiming();
    }
  }
  if (base > 0) state.counters[name] = op / base;
}

// `bytes` bytes written to `path` in large blocks.
inline void write_bytes_like(const std::string& path, long bytes) {
  static const std::vector<char> block(64 * 1024, 'x');
  file::Handle h = file::create(path);
  for (long done = 0; done < bytes; done += static_cast<long>(block.size()))
    file::write(h, block.data(), std::min(static_cast<long>(block.size()), bytes - done));
  file::close(h);
}

// A folder of this run's own: two runs at once (two worktrees benchmarked
// side by side) would otherwise rewrite each other's files mid-read.
inline const std::string& bench_dir() {
  static const std::string dir = [] {
    fs::path p = fs::temp_directory_path() / ("quillor_bench_" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p.string();
  }();
  return dir;
}

inline std::string shared_guide(const std::string& name) {
  std::string path = std::string(QUILLOR_SHARED_GUIDES) + "/" + name;
  return fs::exists(path) ? path : std::string{};
}

// Text lines as guides hold them: codes, runs of blanks, a coded character.
inline std::string sample_line(int i) {
  std::string line =
      "^bMOV^b  " + std::to_string(i) + test::GuideBuilder::run(6) + "destination, source ^C41 ^A1Fregistre^A07";
  line += std::string(static_cast<std::size_t>(i % 30), 'x');
  return line;
}

// 4 menus of 9 prompts, each prompt a list of `per_list` texts of 30 lines
// with three see-also links: about 50 KB a text per list (120 make 6 MB,
// 480 make 24 MB).
inline void build_guide(const std::string& path, int per_list) {
  test::GuideBuilder g;
  g.title("Grand guide de mesure").credit_lines({"Quillor", "mesures"});
  std::vector<test::EntryRef> texts;
  for (int m = 1; m <= 4; ++m) {
    int menu = g.menu("Menu " + std::to_string(m));
    for (int p = 1; p <= 9; ++p) {
      auto list = g.short_entry();
      g.prompt(menu, "Liste " + std::to_string(p), list);
      for (int i = 0; i < per_list; ++i) {
        std::vector<std::string> lines;
        for (int l = 0; l < 30; ++l) lines.push_back(sample_line(l + i));
        auto text = g.long_entry(std::move(lines));
        g.item(list, "Article " + std::to_string(i), text);
        texts.push_back(text);
      }
    }
  }
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t k = 1; k <= 3; ++k)
      g.see_also(texts[i], "Voir " + std::to_string(k), texts[(i + k * 37) % texts.size()]);
  g.write(path);
}

// The measured guides: two built ones (6 MB, and 24 MB for the size the
// goals name) and the real ones the shared folder holds.
inline std::vector<std::pair<std::string, std::string>> measured_guides() {
  std::vector<std::pair<std::string, std::string>> guides;
  for (auto [name, per_list] : {std::pair{"built6MB", 120}, std::pair{"built24MB", 480}}) {
    std::string path = bench_dir() + "/" + name + ".ng";
    build_guide(path, per_list);
    guides.emplace_back(name, path);
  }
  for (const char* name : {"x86.ng", "int.ng", "tasm4.ng"})
    if (std::string path = shared_guide(name); !path.empty()) guides.emplace_back(name, path);
  return guides;
}

inline std::vector<unsigned char>& block() {
  static std::vector<unsigned char> buffer(64 * 1024);
  return buffer;
}

// Reads up to `limit` bytes of `path` (all of it when negative) in 64 KB
// blocks and XORs them in place; gives the bytes read.
inline long xor_read(const std::string& path, long limit = -1) {
  auto& buf = block();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  long total = 0;
  for (;;) {
    long want = static_cast<long>(buf.size());
    if (limit >= 0) want = std::min(want, limit - total);
    if (want <= 0) break;
    // Through a plain pointer: a store through the vector's own pointer
    // could change that pointer (a char aliases anything), and the loop
    // would not be vectorised.
    unsigned char* bytes = buf.data();
    ssize_t got = ::read(fd, bytes, static_cast<std::size_t>(want));
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) bytes[i] ^= 0x1A;
    benchmark::DoNotOptimize(bytes);
    benchmark::ClobberMemory();
    total += got;
  }
  ::close(fd);
  return total;
}

// The plain pass of an export: `path` read and XORed, then `bytes` written
// to a new `out` in 64 KB blocks.
inline void xor_read_write(const std::string& path, const std::string& out, long bytes) {
  xor_read(path);
  write_bytes_like(out, bytes);
}

}  // namespace quillor::bench
