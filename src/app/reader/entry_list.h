// The entry list browser: a short entry of the open guide shown full-screen
// as a scrolling table, with selection marks and first-letter search.
#pragma once

#include <string_view>

#include "guide/types.h"

namespace quillor::app {

// Shows `list` and runs its keys until the user leaves; returns 3, 4, 7, 8
// or 9 (guide::Action). Reads position.line (element 6) and position.row
// (element 7) as the wanted item and cursor row; writes the position and
// the cursor row back as the code requires. `pages` is null for a list of
// at most 250 items.
guide::Action browse_entry_list(guide::EntryList& list, guide::VisitPosition& position,
                                const guide::PagingState* pages);

// Sets the mark of every real item ("" or the mark byte); a trailing
// "Suite des entrées..." item keeps its empty mark.
void set_all_marks(guide::EntryList& list, std::string_view mark);

// The first view of a list: top item and cursor row (both 1-based).
struct ViewStart {
  int top = 1;
  int row = 1;
};
// From the wanted item and the wanted cursor row, for `count` items shown
// in `rows` table rows.
ViewStart calc_view(int count, int rows, int wanted_item, int wanted_row);
// The same on the visit's position record: element 6 becomes the top item,
// element 7 the cursor row.
void place_entry_list_view(int count, int rows, guide::VisitPosition& position);

}  // namespace quillor::app
