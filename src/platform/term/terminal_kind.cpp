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
  const char* cup = tigetstr("cup");
  const bool addressable = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  if (addressable) return {};
  const char* term = std::getenv("TERM");
  return std::string("Terminal inadapté (TERM=") + (term ? term : "") + ") : il faut un terminal plein écran.";
}

}  // namespace quillor::platform
