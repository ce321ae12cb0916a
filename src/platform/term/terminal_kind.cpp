#include "platform/term/terminal_kind.h"

#include <unistd.h>

#include <cstdlib>

// The terminal description's own header defines macros named after its
// capabilities (lines, columns...): it is kept to this file.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace quillor::platform {

std::string unsuitable_terminal() {
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) return {};
  const bool addressable = has_string_capability("cup");
  del_curterm(cur_term);
  if (addressable) return {};
  const char* term = std::getenv("TERM");
  return std::string("Terminal inadapté (TERM=") + (term ? term : "") + ") : il faut un terminal plein écran.";
}

bool has_string_capability(const char* name) {
  const char* text = tigetstr(name);
  // The library answers -1, cast to a pointer, for a capability that is not
  // a string: that value has to be compared as it comes.
  return text != nullptr && text != reinterpret_cast<const char*>(-1);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace quillor::platform
