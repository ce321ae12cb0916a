// Where the lines of a run go: the console's output streams, switched to
// the printer or to the export file by run_print_job, or the sink of an
// export without a screen.
#include "platform/console/output.h"

#include "print/state.h"

namespace quillor::print::detail {

void new_line(std::string_view text) {
  if (const LineSink* sink = state().sink) sink->new_line(text);
  else platform::new_line(text);
}

void append(std::string_view text) {
  if (const LineSink* sink = state().sink) sink->append(text);
  else platform::append(text);
}

}  // namespace quillor::print::detail
