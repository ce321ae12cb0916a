#include "app/frame/main_state.h"

#include <dirent.h>
#include <poll.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "diag/probes.h"
#include "platform/base/cp437.h"
#include "platform/base/state.h"
#include "ui/dialog.h"

namespace quillor::app {

using namespace quillor::literals;

namespace {

// Without /proc, the descriptors open are asked of the system in one
// call over this many numbers at most.
constexpr int kAskedAtMost = 65536;

}  // namespace

MainState& main_state() { return platform::module_state<MainState>(reset_main); }

void reset_main() { main_state() = MainState{}; }

namespace {

// The descriptors open now, below `limit`, sorted.
std::vector<int> open_descriptors(int limit) {
  std::vector<int> open;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    const int own = ::dirfd(d);
    while (const dirent* e = ::readdir(d)) {
      if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
      const int fd = std::atoi(e->d_name);
      if (fd != own && fd < limit) open.push_back(fd);
    }
    ::closedir(d);
  } else {
    // A descriptor not open answers POLLNVAL, all in one call.
    std::vector<pollfd> all(static_cast<std::size_t>(std::min(limit, kAskedAtMost)));
    for (std::size_t fd = 0; fd < all.size(); ++fd) all[fd] = {static_cast<int>(fd), 0, 0};
    ::poll(all.data(), all.size(), 0);
    for (const pollfd& p : all)
      if (!(p.revents & POLLNVAL)) open.push_back(p.fd);
  }
  std::sort(open.begin(), open.end());
  return open;
}

}  // namespace

// The limit on descriptors less those already open: no file is opened to
// count, so the answer costs the same whatever the limit.
HandleCount count_free_handles() {
  rlimit limits{};
  if (::getrlimit(RLIMIT_NOFILE, &limits) != 0) return {0, -2};
  const int limit = limits.rlim_cur == RLIM_INFINITY || limits.rlim_cur > static_cast<rlim_t>(INT_MAX)
                        ? INT_MAX
                        : static_cast<int>(limits.rlim_cur);
  const std::vector<int> open = open_descriptors(limit);
  const int free = limit - static_cast<int>(open.size());
  if (free <= 0) return {0, -2};
  // The highest number a new descriptor could get.
  int highest = limit - 1;
  for (auto it = open.rbegin(); it != open.rend() && *it == highest; ++it) --highest;
  return {free, highest};
}

std::int64_t system_free_memory() { return diag::free_memory(); }

bool check_free_memory() {
  const auto& probe = main_state().free_memory;
  std::int64_t free = probe ? probe() : system_free_memory();
  if (free < 0 || free >= kMinMemory) return true;
  ui::show_dialog(
      ui::alert_style(),
      {""_cp, "La mémoire vive est proche de la saturation..."_cp, ""_cp,
       "Si vous ouvrez d'autres modules ou si vous n'en"_cp, "refermez pas, l'application peut 'planter' d'un"_cp,
       "moment à l'autre..."_cp, ""_cp, "Conseil : Sortir de l'application et libérer le"_cp,
       "maximum de mémoire en fermant d'autres programmes"_cp},
      " Problème mémoire ! "_cp, ui::kDialogOk);
  return false;
}

}  // namespace quillor::app
