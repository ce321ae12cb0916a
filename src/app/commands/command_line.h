// The command line: quillor [DOSSIER | GUIDE.NG], -h/--help, --version,
// and quillor --export GUIDE.NG [--utf8] [-o FICHIER]. Everything it asks
// is settled here before the screen is taken: a bad argument is one French
// line on standard error and exit code 2; an export never takes the
// screen at all.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/message_parts.h"
#include "platform/base/error.h"

namespace quillor::app {

// Exit code of a command line that is refused.
inline constexpr int kExitRefused = 2;

struct Request {
  enum class Action { kRun, kHelp, kVersion, kRefuse, kExport };
  Action action = Action::kRun;
  std::string folder;  // absolute, ending with "/": listed instead of the current directory
  std::string guide;   // absolute: opened at start-up instead of showing the finder; the guide exported
  std::string error;   // kRefuse: why, one line of UTF-8 without the program's name
  bool utf8 = false;   // kExport: UTF-8 with LF line ends rather than code page 437 with CR LF
  std::string output;  // kExport: the file written, as given ("" = standard output)
};

// Reads the arguments (without the program's name) and checks the folder
// or guide they name.
Request parse_command_line(const std::vector<std::string>& args);

// Answers the requests that need no screen (usage, version, refusal,
// export) on `out` and `err` and gives the exit code; nothing for a run.
std::optional<int> answer_without_screen(const Request& request, std::ostream& out, std::ostream& err);

// Hands the folder and guide of a run to the finder; call after its reset.
void start_with(const Request& request);

// What the program still has to say on standard error once the terminal
// is given back (UTF-8, ending with a new line), or "": after a scan that
// found no guide, how to name the folder that holds them.
std::string parting_line();

// The usage text of --help (UTF-8).
std::string usage_text();

// Why the program ended after "Stopper l'opération" with nowhere to go
// back to: one line (UTF-8, without the program's name) naming the file of
// the error, or its operation.
std::string stopped_line(const platform::Break& stop);

// The export of the command line: the whole guide as the export of the
// whole guide writes it, to `out` or to the request's file, which is
// written under a temporary name and put in place only once complete.
// 0 when written; 2 with one French line on `err` when the guide cannot be
// read or the text cannot be written.
int export_guide(const Request& request, std::ostream& out, std::ostream& err);

}  // namespace quillor::app
