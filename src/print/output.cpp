// Where the lines of a run go: the console's output streams, switched to
// the printer or to the export file by MAKE_PRINT.
#include "platform/console/output.h"
#include "print/state.h"

namespace quillor::print::detail {

void new_line(std::string_view text) { platform::new_line(text); }

void append(std::string_view text) { platform::append(text); }

}  // namespace quillor::print::detail
