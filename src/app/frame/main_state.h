// What the program keeps for its run, and the checks of what the system
// still gives it (free files, free memory), which the menu, the print
// command and the error report make as well as the main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "app/frame/menu_codes.h"
#include "platform/base/error.h"

namespace quillor::app {

// Files that can still be opened (the limit on descriptors less those
// open) and the highest handle one could get; {0, -2} when none can be
// opened. The error report gives the same figures.
struct HandleCount {
  int free = 0;     // 1
  int highest = 0;  // 2
};
HandleCount count_free_handles();

// Fewest free files the program runs with, and the memory below which it warns.
inline constexpr int kMinHandles = 12;
inline constexpr std::int64_t kMinMemory = 64 * 1024;

// True when memory is sufficient; otherwise shows the memory warning and
// gives false.
bool check_free_memory();

// What run_main_loop keeps for the run, and the probes tests replace.
struct MainState {
  MenuItem last_choice = MenuItem::kNone;  // the bar's last fixed item chosen
  bool go_on = false;                      // a guide to work on
  // Bytes of memory the program can still obtain; absent: the system's figure.
  std::function<std::int64_t()> free_memory;
  // The stop that ended the program with nowhere to go back to (its
  // error, if any, is said on the error output once the terminal is given
  // back); absent when the program ended as asked.
  std::optional<platform::Break> stopped;
};
MainState& main_state();
void reset_main();

// Memory available to the program, from the system (bytes; -1 unknown).
std::int64_t system_free_memory();

}  // namespace quillor::app
