/*
 * Answers from the loaded EntryList, which holds one page of a paged list; PagingState turns
 * whole-list numbers into places on that page.
 */
#include "guide/marks.h"

#include "guide/entry.h"

namespace quillor::guide {

namespace {

// Items of a paged list that come before the page on screen.
int items_before_page(const PagingState& state) {
  // The last page may be partly filled: were a page 10 items, shown 23 would give 20 before it,
  // and a full last page at 20 would give 10.
  if (state.shown == state.total) {
    int before = state.shown / kPageItems * kPageItems;
    return state.shown % kPageItems == 0 ? before - kPageItems : before;
  }
  return state.shown - kPageItems;
}

}  // namespace

bool is_item_marked(int item, Position& target) {
  const EntryList* list = entry_list();
  if (!list || item < 1 || static_cast<std::size_t>(item) > list->marks.size()) return false;
  auto i = static_cast<std::size_t>(item - 1);
  if (list->marks[i].empty()) return false;
  target = i < list->targets.size() ? list->targets[i] : kNone;
  return true;
}

bool is_paged_item_marked(int item, Position& target) {
  // Cleared first, since is_item_marked leaves the target alone when it answers false.
  target = kNone;
  const PagingState* state = paging_state();
  if (!state) return is_item_marked(item, target);
  if (item > kPageItems) {
    if (item <= items_before_page(*state) || item > state->shown) return false;
    // A remainder of 0 means the last place on the page.
    int in_page = item % kPageItems;
    return is_item_marked(in_page == 0 ? kPageItems : in_page, target);
  }
  return state->shown == kPageItems && is_item_marked(item, target);
}

int marked_item_count() {
  const EntryList* list = entry_list();
  if (!list) return 0;
  int marked = 0;
  for (const auto& mark : list->marks)
    if (!mark.empty()) ++marked;
  return marked;
}

}  // namespace quillor::guide
