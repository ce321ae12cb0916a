// The parts a run writes, in the order run_print_job writes them.
#pragma once

namespace quillor::print::detail {

// The centred "* * * * *" that closes a part.
void separator();
void banner();
// The list of guides found.
void list_section();
// The chosen parts of the open guide; false stops the run.
bool guide_section();

}  // namespace quillor::print::detail
