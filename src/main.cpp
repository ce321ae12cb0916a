// Entry point: reads the command line, puts the console on the terminal,
// runs the program and gives back its exit code. The program proper lives
// in the app library; only this file knows the terminal backend.
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/command_line.h"
#include "app/frame/main_loop.h"
#include "diag/handler.h"
#include "diag/program_dir.h"
#include "platform/base/error.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/term/terminal.h"

namespace {

using namespace quillor;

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

int run_program() {
  con::reset();
  diag::set_program_places(diag::find_program_places());
  diag::install_error_handler();
  int code = 0;
  try {
    {
      OnTerminal screen;
      code = app::run_main_loop();
    }
    if (const auto& stop = app::main_state().stopped)
      std::fprintf(stderr, "quillor : %s\n", app::stopped_line(*stop).c_str());
    std::fputs(app::parting_line().c_str(), stderr);
  } catch (const platform::ProgramEnd& end) {
    return end.code;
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

}  // namespace

int main(int argc, char** argv) {
  // Usage, version and refusals are answered before the screen is taken.
  const app::Request request = app::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  if (const std::optional<int> code = app::answer_without_screen(request, std::cout, std::cerr)) return *code;
  app::start_with(request);
  return run_program();
}
