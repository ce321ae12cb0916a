// Speed of the whole-guide export: the print engine as the print command
// runs it (the application's checks installed, the headless console under
// it), writing the guide to NAME.TXT, with its ratio ("x_plain") to reading
// the guide and XORing it, then writing as many bytes as the export wrote,
// in 64 KB blocks (bench_support.h).
//
//   bench_export_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "app/frame/print_hooks.h"
#include "bench_support.h"
#include "guide/guide.h"
#include "platform/console/headless.h"
#include "platform/console/keys.h"
#include "print/print.h"

namespace {

using namespace quillor;

// The headless console with no one typing: a poll finds no key, and the
// one wait of a run (its closing box) is answered with Enter.
class Unattended : public con::Headless {
 public:
  int read_key(double seconds) override { return seconds < 0 ? 0 : keys::kEnter; }
};

std::string export_file() { return bench::bench_dir() + "/EXPORT.TXT"; }

// One export of the open guide, the file made anew as a new name makes it.
void export_once(benchmark::State& state) {
  print::Answers& a = print::answers();
  a.abandoned = false;
  a.name = "EXPORT  ";
  if (!print::check_form_answers("        ")) state.SkipWithError("the export file cannot be made");
  print::run_print_job();
  if (a.abandoned) state.SkipWithError("the export stopped");
}

void BM_Export(benchmark::State& state, std::string path) {
  Unattended console;
  std::string error;
  if (!guide::open_guide(path, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  app::install_print_hooks();
  auto hooks = print::hooks();
  hooks.guide_name = [path] { return path; };
  print::set_hooks(hooks);
  print::Answers& a = print::answers();
  a.destination = print::Destination::kFile;
  a.raw_chars = true;
  a.whole_guide = true;
  a.guide_list = false;
  long written = 0;
  auto remove_output = [] { bench::fs::remove(export_file()); };
  bench::measure(
      state, "x_plain",
      [&] {
        export_once(state);
        written = static_cast<long>(bench::fs::file_size(export_file()));
      },
      [&] { bench::xor_read_write(path, export_file(), written); }, remove_output);
  print::reset_print();
  guide::close_guide_file();
  state.counters["MB_out"] = static_cast<double>(written) / 1e6;
  state.counters["MB_in"] = static_cast<double>(bench::fs::file_size(path)) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  guide::set_menu_hook([](const guide::MenuList&, const guide::GuideHeader&) {});
  bench::fs::current_path(bench::bench_dir());
  for (const auto& [name, path] : bench::measured_guides())
    benchmark::RegisterBenchmark(("Export/" + name).c_str(), BM_Export, path)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::fs::current_path("/");
  bench::fs::remove_all(bench::bench_dir());
  return 0;
}
