// The program's outer life: the start-up checks and settings, the loop
// open guide / visit / close / pick the next guide, and the orderly end.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "app/frame/main_state.h"
#include "app/frame/menu.h"
#include "platform/base/error.h"

namespace quillor::app {

// Runs the program on the console's current backend and gives its exit
// code (0 for an ordinary end). The caller installs the backend.
int run_main_loop();

}  // namespace quillor::app
