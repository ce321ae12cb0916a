// Probes of the machine the program runs on, in the form the error report,
// the finder and the print form expect.
#pragma once

#include <string>

namespace quillor::diag {

// The full path of the running program, from the kernel; "" when it cannot
// be read.
std::string ORIGIN();
// The directory of the running program, ending with "/", where guides are
// also looked for; "" when unknown. Where the program writes its own files
// is program_dir() (diag/program_dir.h).
std::string program_directory();
// The current drive: there are no drive letters here, so always "".
std::string CURDRIVE();

// Decodes a printer status byte: true when ready; *text* receives "Prête",
// "sans papier...", "non connectée (port abscent)", "non disponible..." or
// "abscente..." (code page 437).
bool LIT_PRT_C(int status, std::string& text);
// Whether printer *port* (1-3) is ready; *text* receives the state text, or
// "Erreur" for another port or a status that cannot be read.
bool IS_PRINTER(int port, std::string& text);
bool IS_PRINTER(std::string& text);  // port 1

}  // namespace quillor::diag
