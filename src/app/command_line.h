// The command line: quillor [DOSSIER | GUIDE.NG], -h/--help, --version.
// Everything it asks is settled here before the screen is taken: a bad
// argument is one French line on standard error and exit code 2.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace quillor::app {

// Exit code of a command line that is refused.
inline constexpr int kExitRefused = 2;

struct Request {
  enum class Action { kRun, kHelp, kVersion, kRefuse };
  Action action = Action::kRun;
  std::string folder;  // absolute, ending with "/": listed instead of the current directory
  std::string guide;   // absolute: opened at start-up instead of showing the finder
  std::string error;   // kRefuse: why, one line of UTF-8 without the program's name
};

// Reads the arguments (without the program's name) and checks the folder
// or guide they name.
Request parse_command_line(const std::vector<std::string>& args);

// Answers the requests that need no screen (usage, version, refusal) on
// `out` and `err` and gives the exit code; nothing for a run.
std::optional<int> answer_without_screen(const Request& request, std::ostream& out, std::ostream& err);

// Hands the folder and guide of a run to the finder; call after its reset.
void start_with(const Request& request);

// The usage text of --help (UTF-8).
std::string usage_text();

}  // namespace quillor::app
