// The one reset of the test fixtures: every module the test program has
// used goes back to the state of a program just started, and the files
// left open are closed (see platform/base/state.h).
#pragma once

#include "platform/base/state.h"

namespace quillor::test {

inline void reset_all() { platform::reset_modules(); }

}  // namespace quillor::test
