#pragma once

namespace quillor::app {
// Sets up the terminal, runs the program and gives back its exit code.
int run_program(int argc, char** argv);
}  // namespace quillor::app
