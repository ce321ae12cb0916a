// The entry list browser: a short entry of the open guide shown full-screen
// as a scrolling table, with selection marks and first-letter search, and
// the small steps the other table screens share (array skip, view priming,
// letter search).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "guide/types.h"
#include "platform/widgets/browse.h"
#include "ui/scrollbar.h"

namespace quillor::app {

// Rows of the table on the guide screen (rows 4-22).
inline constexpr int kTableTop = 4;
inline constexpr int kTableBottom = 22;
inline constexpr int kTableRows = kTableBottom - kTableTop + 1;

// Shows `list` and runs its keys until the user leaves; returns 3, 4, 7, 8
// or 9 (guide::action). Reads position.line (element 6) and position.row
// (element 7) as the wanted item and cursor row; writes the position and
// the cursor row back as the code requires. `pages` is null for a list of
// at most 250 items.
int BROWSE_ENT(guide::EntryList& list, guide::VisitPosition& position, const guide::PagingState* pages);

// Sets the mark of every real item ("" or the mark byte); a trailing
// "Suite des entrées..." item keeps its empty mark.
void SELECTION(guide::EntryList& list, std::string_view mark);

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
void CALC_POS(int count, int rows, guide::VisitPosition& position);

// A key of the console's hot-key registry, as the guide screens take it:
// nothing when `key` has no handler; otherwise the handler is run with
// `proc` as context and, unless it was F1, the menu choice is given
// (CHOIX_MENU: 0 nothing, 4 new `position`, 8 leave, or a command's id).
std::optional<int> run_bar_key(int key, const std::string& proc, std::int32_t& position);

// Up, Down, PgUp, PgDn, Home and End: the moves of the list screens.
bool is_move_key(int key);

// Redraws a table screen and moves its scroll bar to `current` of `count`;
// `all` redraws every row and the bar's track, otherwise only what changed.
void redraw_table(platform::Browser& browser, ui::ScrollBarRecord& bar, int current, int count, bool all);

// Skip step of a table over an array: moves `index` by `step`, kept within
// 1 ... count, and returns how far it actually moved.
int SKIPARRAY(int step, int& index, int count);

// First-letter search: from the item after `index`, wrapping to the first
// after the last, the first item whose left-trimmed upper-cased text begins
// with `letter` (already upper case). The item at `index` is not tested.
// On success `index` is set to it and the result is true.
bool CHERCHER(unsigned char letter, int& index, const std::vector<std::string>& items);
// The same over `count` records whose text `text_of(i)` gives (1-based).
bool CHERCHER(unsigned char letter, int& index, int count, const std::function<std::string_view(int)>& text_of);

}  // namespace quillor::app
