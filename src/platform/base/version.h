// The program's version, as the about box, --version, the error report and
// the printouts give it.
#pragma once

#include <string_view>

namespace quillor {

inline constexpr std::string_view kProgramVersion = "1.8";

}  // namespace quillor
