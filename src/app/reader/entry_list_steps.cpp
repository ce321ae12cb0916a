// The first view of a list and the marking of a whole list.
#include <algorithm>

#include "app/reader/entry_list.h"

namespace quillor::app {

ViewStart calc_view(int count, int rows, int wanted_item, int wanted_row) {
  // An item or row below 1 would put the cursor above the table.
  const int item = std::max(wanted_item, 1);
  const int row = std::clamp(wanted_row, 1, std::max(rows, 1));
  if (item > count) return {1, 1};
  if (item <= rows) return {1, item};
  if (item > count - rows) return {count - rows + 1, item - count + rows};
  return {item - (row - 1), row};
}

void place_entry_list_view(int count, int rows, guide::VisitPosition& position) {
  const ViewStart view = calc_view(count, rows, position.line, position.row);
  position.line = view.top;
  position.row = view.row;
}

void set_all_marks(guide::EntryList& list, std::string_view mark) {
  std::size_t real = list.marks.size();
  if (real > 0 && list.targets.size() == real && list.targets[real - 1] == guide::kContinuation) --real;
  for (std::size_t i = 0; i < real; ++i) list.marks[i] = std::string(mark);
}

}  // namespace quillor::app
