// The steps the table screens share: array skip, view priming and the
// first-letter search; and the marking of a whole list.
#include <algorithm>

#include "app/entry_list.h"
#include "platform/base/french.h"
#include "platform/console/keys.h"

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

void CALC_POS(int count, int rows, guide::VisitPosition& position) {
  const ViewStart view = calc_view(count, rows, position.line, position.row);
  position.line = view.top;
  position.row = view.row;
}

void SELECTION(guide::EntryList& list, std::string_view mark) {
  std::size_t real = list.marks.size();
  if (real > 0 && list.targets.size() == real && list.targets[real - 1] == guide::kContinuation) --real;
  for (std::size_t i = 0; i < real; ++i) list.marks[i] = std::string(mark);
}

int SKIPARRAY(int step, int& index, int count) {
  if (step > 0 && index + step > count) step = count - index;
  if (index + step < 1) step = 1 - index;
  index += step;
  return step;
}

namespace {

bool begins_with(std::string_view text, unsigned char letter) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  return french::upper(static_cast<unsigned char>(text[first])) == letter;
}

}  // namespace

bool CHERCHER(unsigned char letter, int& index, int count, const std::function<std::string_view(int)>& text_of) {
  // Items after the current one, then from the top up to just before it.
  for (int step = 1; step < count; ++step) {
    const int i = (index - 1 + step) % count + 1;
    if (i < 1) continue;  // an index outside the list gives no wrap-around base
    if (begins_with(text_of(i), letter)) {
      index = i;
      return true;
    }
  }
  return false;
}

bool CHERCHER(unsigned char letter, int& index, const std::vector<std::string>& items) {
  return CHERCHER(letter, index, static_cast<int>(items.size()),
                  [&items](int i) { return std::string_view(items[static_cast<std::size_t>(i - 1)]); });
}

bool is_move_key(int key) {
  switch (key) {
    case keys::kUp: case keys::kDown: case keys::kPgUp: case keys::kPgDn: case keys::kHome: case keys::kEnd:
      return true;
    default:
      return false;
  }
}

void redraw_table(platform::Browser& browser, ui::ScrollBarRecord& bar, int current, int count, bool all) {
  if (all) {
    browser.refresh_all();
    ui::SCROLLBARD(bar);
  }
  browser.stabilize();
  ui::SCROLLBARU(bar, current, count, all);
}

}  // namespace quillor::app
