// The steps every table screen of the program shares (the finder, the entry
// list, the text viewer): the table rows, the source over an array index,
// the keys of the bar, the moves, the redraw with the scroll bar, the
// first-letter search and the entry counter.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/frame/menu_codes.h"
#include "platform/widgets/browse.h"
#include "ui/contexts.h"
#include "ui/scrolled_browser.h"

namespace quillor::app {

// Rows of the table on the guide screens (rows 4-22) and the column of
// their scroll bar; the finder's table ends on the same row.
inline constexpr int kTableTop = 4;
inline constexpr int kTableBottom = 22;
inline constexpr int kTableRows = kTableBottom - kTableTop + 1;
inline constexpr int kScrollCol = 79;

// Skip step of a table over an array: moves `index` by `step`, kept within
// 1 ... count, and returns how far it actually moved.
int skip_array_index(int step, int& index, int count);
// The browser's source over the 1-based `index` of `count()` items.
platform::BrowseSource array_source(int& index, const std::function<int()>& count);

// A key of the console's hot-key registry, as the guide screens take it:
// nothing when `key` has no handler; otherwise the handler is run with the
// screen's help context and, unless it was F1, the menu choice is given
// (by the bar's handler).
std::optional<BarChoice> run_bar_key(int key, const ui::HelpContext& screen, std::int32_t& position);

// What a choice made on the bar asks of the screen below it. The bar
// installs its handler when it is made: the screens run the menu without
// knowing the screens the menu opens. Without one, a choice asks nothing.
using BarHandler = std::function<BarChoice(std::int32_t& position)>;
void set_bar_handler(BarHandler handler);

// Up, Down, PgUp, PgDn, Home and End: the moves of the list screens.
bool is_move_key(int key);

// The table of a guide screen in `area` over the 1-based `index` of
// `count()` items, its scroll bar in column kScrollCol from `bar_top` down
// to the table's last row, the thumb on `index`.
ui::ScrolledBrowser table_browser(const con::Rect& area, int& index, const std::function<int()>& count,
                                  int bar_top = kTableTop);

// First-letter search: from the item after `index`, wrapping to the first
// after the last, the first item whose left-trimmed upper-cased text begins
// with `letter` (already upper case). The item at `index` is not tested.
// On success `index` is set to it and the result is true.
bool find_by_first_letter(unsigned char letter, int& index, const std::vector<std::string>& items);
// The same over `count` records whose text `text_of(i)` gives (1-based).
bool find_by_first_letter(unsigned char letter, int& index, int count,
                          const std::function<std::string_view(int)>& text_of);

// The table row a first-letter search shows item `found` on, out of
// `count` items in `rows` rows: the cursor row, pulled up to the item's
// number when that is smaller; in a list that fits in the window, the
// item's own row, so that no item leaves the screen and only the highlight
// moves.
int found_row(int found, int cursor_row, int count, int rows);

// "  3/12 Entrées": the item number right-aligned in three columns (a
// longer one is kept whole), the count, and "Entrée " for a single item.
std::string count_text(int index, int count);

}  // namespace quillor::app
