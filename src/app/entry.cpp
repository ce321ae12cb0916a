#include "app/entry.h"

#include <cstdio>
#include <exception>

#include "app/main_loop.h"
#include "platform/colour.h"
#include "platform/console.h"
#include "platform/terminal.h"

namespace quillor::app {

namespace {
// Keeps the console on the terminal for as long as it lives, whatever way
// the program leaves the scope.
class OnTerminal {
 public:
  OnTerminal() { con::set_backend(&terminal_); }
  ~OnTerminal() {
    colour::reset();
    con::clear_screen();
    con::flush();
    con::set_backend(nullptr);
  }
  OnTerminal(const OnTerminal&) = delete;
  OnTerminal& operator=(const OnTerminal&) = delete;

 private:
  platform::Terminal terminal_;
};
}  // namespace

int run_program(int, char**) {
  con::reset();
  int code = 0;
  try {
    OnTerminal screen;
    code = MAIN();
  } catch (const std::exception& e) {
    platform::restore_terminal();
    std::fprintf(stderr, "quillor : %s\n", e.what());
    return 1;
  } catch (...) {
    platform::restore_terminal();
    std::fprintf(stderr, "quillor : erreur inattendue\n");
    return 1;
  }
  return code;
}

}  // namespace quillor::app
