// The French texts of the error classes (generic codes) and of the DOS
// extended error codes, for the recovery dialog and the error report.
#pragma once

#include <string>

namespace quillor::diag {

// GenericErrorTexts: codes 1-40 as the xBase run-time numbers them, 41 and
// 42 for the C++ exceptions that reach a recovery point (memory, any other
// kind); "Indéfinie" for every other code.
std::string generic_text(int code);
// DosErrorTexts: codes 1-88; "Erreur DOS " and the number for any other.
std::string dos_text(int code);

}  // namespace quillor::diag
