// The program's own directory, where it keeps its files (ERREUR.LOG, the
// help and Post-It tables): the executable's directory when the program
// may write there, otherwise $XDG_DATA_HOME/quillor (~/.local/share/quillor
// when that variable is unset or empty), created when it is chosen.
#pragma once

#include <string>

namespace quillor::diag {

// The directory, ending with "/"; "" when neither can be found.
std::string program_dir();

}  // namespace quillor::diag
