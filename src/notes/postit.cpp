/*
 * Holds the state the notes code shares; a reset closes the open table before forgetting its area
 * number.
 */
#include "notes/postit.h"

#include "diag/program_dir.h"
#include "platform/base/state.h"
#include "platform/table/areas.h"

namespace quillor::notes {

NotesState& state() { return platform::module_state<NotesState>(reset); }

void reset() {
  if (const int area = state().manager.area) table::close_area(area);
  state() = NotesState{};
}

std::string notes_dir() { return diag::program_dir(); }

}  // namespace quillor::notes
