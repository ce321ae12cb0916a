// The selection marks of the short entry on screen, as the print engine
// reads them.
#pragma once

#include "guide/types.h"

namespace quillor::guide {

// Whether item `item` (1-based) of the loaded list is marked; then `target`
// receives its target.
bool is_item_marked(int item, Position& target);
// The same for an item numbered in the whole list of a paged entry: only
// the items of the page on screen can be marked. `target` is kNone unless
// the answer is true.
bool is_paged_item_marked(int item, Position& target);
// Marked items of the loaded list.
int marked_item_count();

}  // namespace quillor::guide
