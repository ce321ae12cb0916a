// Whether the terminal named by TERM can show the screen at all, asked of
// its description before anything is written to it.
#pragma once

#include <string>

namespace quillor::platform {

// Why the terminal cannot show the grid (it cannot place the cursor: a dumb
// or printing terminal), as the French reason given to the user; "" when it
// can, or when it has no description (opening it then says so).
std::string unsuitable_terminal();

// Whether the description of the terminal set up gives the string
// capability `name`.
bool has_string_capability(const char* name);

}  // namespace quillor::platform
