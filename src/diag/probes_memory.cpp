// The memory probes: the kernel's figures for the machine, the allocator's
// for the program.
#include <malloc.h>
#include <unistd.h>

#include <charconv>
#include <string_view>

#include "diag/probes.h"
#include "diag/sysfiles.h"
#include "platform/base/cp437.h"

namespace quillor::diag {

using namespace quillor::literals;

namespace {

// A "Name:   1234 kB" line of /proc/meminfo; -1 when absent.
long meminfo_kb(std::string_view meminfo, std::string_view name) {
  for (std::string_view line : sysfiles::lines(meminfo)) {
    // The colon must follow the name directly, so that "Active" would not match "Active(anon):".
    // The size test comes first and keeps that index within the line.
    if (line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != ':') continue;
    line.remove_prefix(name.size() + 1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    // from_chars does not skip leading blanks, hence the loop above; it stops by itself before "
    // kB". If no number follows, the search goes on and can end at -1.
    long kb = -1;
    if (std::from_chars(line.data(), line.data() + line.size(), kb).ec == std::errc()) return kb;
  }
  return -1;
}

std::string meminfo() { return sysfiles::read(probe_state().proc + "/meminfo"); }

}  // namespace

int conventional_memory() { return 0; }

long extended_memory() { return meminfo_kb(meminfo(), "MemTotal"); }

int expanded_memory_code() { return -1; }

std::string expanded_memory_text() {
  switch (expanded_memory_code()) {
    case 0: return std::string("Gestionnaire non activé"_cp);
    case 1: return std::string("Gestionnaire Activé"_cp);
    case 2: return std::string("Mémoire indisponible (mode NOVCPI)"_cp);
    case 3: return std::string("Mémoire indisponible (mode NOEMS)"_cp);
    default: return std::string("Erreur d'exécution du test..."_cp);
  }
}

MemoryFigures memory_figures() {
  // One reading serves both figures, so they describe the same moment.
  const std::string info = meminfo();
  MemoryFigures m;
  m.available_kb = meminfo_kb(info, "MemAvailable");
  m.swap_free_kb = meminfo_kb(info, "SwapFree");
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 heap = ::mallinfo2();
  // uordblks is what is in use in the allocator's arenas, hblkhd what it mapped separately for
  // large blocks. Where mallinfo2 does not exist the figure keeps its -1.
  m.heap_kb = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
#endif
  return m;
}

std::int64_t free_memory() {
  const long kb = meminfo_kb(meminfo(), "MemAvailable");
  // A figure of 0 is a real answer; -1 alone leads to the page count below. 32 kB gives 32768
  // bytes, which memory_exhausted still counts as low, while a final -1 does not trigger it.
  if (kb >= 0) return static_cast<std::int64_t>(kb) * 1024;
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  if (pages < 0 || page_size < 0) return -1;
  // Widened before the multiplication, so that the product is computed in 64 bits even where long
  // is shorter.
  return static_cast<std::int64_t>(pages) * page_size;
}

}  // namespace quillor::diag
