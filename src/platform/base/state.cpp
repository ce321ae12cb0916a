#include "platform/base/state.h"

#include <vector>

#include "platform/base/file.h"

namespace quillor::platform {

namespace {

std::vector<ModuleReset>& resets() {
  static std::vector<ModuleReset> registered;
  return registered;
}

}  // namespace

void register_reset(ModuleReset reset) { resets().push_back(reset); }

void reset_modules() {
  // A copy: a reset that reaches another module for the first time
  // registers that module's reset while this runs.
  const std::vector<ModuleReset> now = resets();
  for (auto reset = now.rbegin(); reset != now.rend(); ++reset) (*reset)();
  file::reset();
}

}  // namespace quillor::platform
