// The about box, shown at start-up and from "A propos...".
#pragma once

#include <string>
#include <vector>

#include "platform/base/version.h"

namespace quillor::app {

inline constexpr const char* kProgramName = "Quillor";

// Its lines (code page 437).
std::vector<std::string> about_lines();
// The box with one "Ok" button; returns when it is answered.
void show_about_box();

}  // namespace quillor::app
