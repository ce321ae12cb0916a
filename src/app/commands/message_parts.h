// The pieces of the one-line messages the program writes on the terminal's
// own streams, shared by the reading of the command line and the export it
// runs.
#pragma once

#include <string>
#include <string_view>

namespace quillor::app {

// The pieces of the one-line messages (UTF-8): a path between « », and the
// guide reader's French text for a DOS error code.
std::string quoted(std::string_view path);
std::string reason_of(int dos_code);

}  // namespace quillor::app
