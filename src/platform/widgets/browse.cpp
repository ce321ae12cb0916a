/*
 * Shows the items of a caller-supplied source as a scrolling table inside a rectangle, with a
 * cursor on one row and one column. Between calls the source stands on the cursor's item and
 * row_pos_ is the view row, counted from 1, where that item is shown; the moves keep the two in
 * step by skipping through the source and trusting the signed count it reports. Moves and set-up
 * calls draw nothing: they mark rows, or the whole view, as dirty. stabilize() then works out the
 * column layout if it is stale, walks the source over the dirty rows to draw them and brings it
 * back to the cursor's item.
 */
#include "platform/widgets/browse.h"

#include <algorithm>
#include <utility>

#include "platform/base/strings.h"
#include "platform/console/guards.h"
#include "platform/console/keys.h"

namespace quillor::platform {

namespace {

// Pieces of a colour list, blanks trimmed; empty pieces are kept.
std::vector<std::string> split_colours(std::string_view list) {
  std::vector<std::string> pieces = split_commas(list);
  // Positions matter here, since colour_at() picks a piece by its number in the list.
  for (std::string& piece : pieces) piece = trim_both(piece);
  return pieces;
}

}  // namespace

Browser::Browser(const con::Rect& area, BrowseSource source) : area_(area), source_(std::move(source)) {
  first_data_row_ = area_.top;
  // At least one data row is kept even in an area with no height, because the paging loops step by
  // data_rows_ and a step of 0 would move nothing.
  data_rows_ = std::max(area_.bottom - area_.top + 1, 1);
}

// ---- Set-up ------------------------------------------------------------------

// The heading row (when a column has a heading) and the heading separator
// row come off the top of the area.
void Browser::update_rows() {
  headings_ = std::any_of(columns_.begin(), columns_.end(), [](const BrowseColumn& c) { return !c.heading.empty(); });
  // An area from row 2 to row 10 with headings and a separator has its first data row at 4 and 7
  // data rows.
  first_data_row_ = area_.top + (headings_ ? 1 : 0) + (heading_separator_.empty() ? 0 : 1);
  data_rows_ = std::max(area_.bottom - first_data_row_ + 1, 1);
  row_pos_ = std::min(row_pos_, data_rows_);
}

void Browser::add_column(BrowseColumn column) {
  columns_.push_back(std::move(column));
  update_rows();
  layout_ok_ = false;
  mark_all();
}

void Browser::set_colours(std::string_view list) {
  colour_pieces_ = split_colours(list);
  mark_all();
}

void Browser::set_column_separator(std::string separator) {
  column_separator_ = std::move(separator);
  layout_ok_ = false;
  mark_all();
}

void Browser::set_heading_separator(std::string separator) {
  heading_separator_ = std::move(separator);
  update_rows();
  mark_all();
}

void Browser::set_col_pos(int col) {
  // With no columns yet the position is 1, so col_pos_ - 1 can serve as an index base without
  // going negative.
  col_pos_ = std::clamp(col, 1, std::max(col_count(), 1));
  layout_ok_ = false;
  mark_all();
}

// ---- The source ----------------------------------------------------------------

bool Browser::source_empty() const { return source_.empty && source_.empty(); }

// Returns the signed number of items moved, which may be short of `step` at either end of the
// source. An empty source answers 0 without being asked, which also ends the loops that skip until
// nothing moves.
int Browser::skip(int step) {
  if (step == 0 || source_empty()) return 0;
  return source_.skip(step);
}

void Browser::to_top_of_source() {
  if (source_.go_top) {
    source_.go_top();
    return;
  }
  // Without a jump of its own the source is walked back a page at a time until it reports no
  // movement.
  while (skip(-data_rows_) != 0) {
  }
}

void Browser::to_bottom_of_source() {
  if (source_.go_bottom) {
    source_.go_bottom();
    return;
  }
  while (skip(data_rows_) != 0) {
  }
}

// ---- Priming -------------------------------------------------------------------

void Browser::prime_top(int row) {
  int wanted = std::clamp(row, 1, data_rows_);
  // The source comes in on the item meant for the top row. If only 2 items follow it and row 5 is
  // asked for, the skip gives 2 and the cursor lands on row 3.
  row_pos_ = 1 + skip(wanted - 1);
  mark_all();
}

// Keeps the current item and changes only the row it is shown on. The trip up and back counts the
// items above: with 2 of them, a request for row 5 gives row 3, so that no blank rows open at the
// top.
void Browser::place(int row) {
  int wanted = std::clamp(row, 1, data_rows_);
  int above = -skip(-(wanted - 1));
  skip(above);
  row_pos_ = above + 1;
  mark_all();
}

// ---- Moves ---------------------------------------------------------------------

void Browser::mark_row(int row) {
  if (std::find(dirty_rows_.begin(), dirty_rows_.end(), row) == dirty_rows_.end()) dirty_rows_.push_back(row);
}

void Browser::up() {
  hit_top_ = hit_bottom_ = false;
  if (skip(-1) == 0) {
    hit_top_ = true;
    return;
  }
  if (row_pos_ > 1) {
    mark_row(row_pos_);
    mark_row(--row_pos_);
  } else {
    // The cursor stays on row 1 while the source has moved, so each row now shows another item.
    mark_all();  // scrolls by one
  }
}

void Browser::down() {
  hit_top_ = hit_bottom_ = false;
  if (skip(1) == 0) {
    hit_bottom_ = true;
    return;
  }
  if (row_pos_ < data_rows_) {
    mark_row(row_pos_);
    mark_row(++row_pos_);
  } else {
    mark_all();
  }
}

void Browser::page_up() {
  hit_top_ = hit_bottom_ = false;
  int row = row_pos_;
  int to_top = -skip(-(row - 1));  // now on the top row's item
  // With 10 rows, the cursor on row 4 and 6 items above the view, the source goes up 3, up 6, then
  // down 3: the view starts at the first item and the cursor is still on row 4.
  int above = -skip(-data_rows_);
  if (above == 0) {
    // Already the first page: the cursor goes to the first item.
    if (to_top == 0) {
      hit_top_ = true;
      return;
    }
    mark_row(row_pos_);
    row_pos_ = 1;
    mark_row(row_pos_);
    return;
  }
  // The first page when fewer items than a page are above; the row is kept.
  skip(to_top);
  row_pos_ = to_top + 1;
  mark_all();
}

void Browser::page_down() {
  hit_top_ = hit_bottom_ = false;
  int row = row_pos_;
  int below = skip(data_rows_ - row);  // toward the bottom row of the view
  // Falling short means the source already stands on the last item, so only the cursor row has to
  // follow.
  if (below < data_rows_ - row) {
    // The last item is in the view: the cursor goes to it.
    if (below == 0) {
      hit_bottom_ = true;
      return;
    }
    mark_row(row_pos_);
    row_pos_ = row + below;
    mark_row(row_pos_);
    return;
  }
  int beyond = skip(data_rows_);
  // The bottom row holds the last item and the source is on it; below is 0 here only if the cursor
  // was on that row already.
  if (beyond == 0) {
    if (below == 0) {
      hit_bottom_ = true;
      return;
    }
    mark_row(row_pos_);
    row_pos_ = data_rows_;
    mark_row(row_pos_);
    return;
  }
  // The last page when fewer items than a page are beyond; the row is kept.
  skip(-(data_rows_ - row));
  mark_all();
}

void Browser::go_top() {
  hit_top_ = hit_bottom_ = false;
  // This is both the test for the first item and a real step; the step needs no undoing because
  // the jump below replaces the position.
  if (skip(-1) == 0) {
    hit_top_ = true;
    return;
  }
  to_top_of_source();
  row_pos_ = 1;
  mark_all();
}

void Browser::go_bottom() {
  hit_top_ = hit_bottom_ = false;
  if (skip(1) == 0) {
    hit_bottom_ = true;
    return;
  }
  to_bottom_of_source();
  // Counts the items above the last one, up to a page less one, so that the last item sits on the
  // bottom row, or higher when the items do not fill the view.
  int above = -skip(-(data_rows_ - 1));
  skip(above);
  row_pos_ = above + 1;
  mark_all();
}

void Browser::left() {
  if (col_pos_ <= 1) return;
  --col_pos_;
  // The layout still holds while the cursor column is among those shown; only passing the first
  // shown column calls for a new one.
  if (layout_ok_ && col_pos_ - 1 < layout_.first) layout_ok_ = false;
  mark_all();
}

void Browser::right() {
  if (col_pos_ >= col_count()) return;
  ++col_pos_;
  layout_ok_ = false;
  mark_all();
}

void Browser::move_to_row(int row) {
  hit_top_ = hit_bottom_ = false;
  // The rows that show an item: those below the cursor are counted here.
  int below = skip(data_rows_ - row_pos_);
  skip(-below);
  int last = row_pos_ + below;
  // With the cursor on row 3 and 2 items below it, the last usable row is 5, and a request for row
  // 9 goes there.
  int wanted = std::clamp(row, 1, std::max(last, 1));
  int moved = skip(wanted - row_pos_);
  if (moved == 0) return;
  mark_row(row_pos_);
  row_pos_ += moved;
  mark_row(row_pos_);
}

// True means the key belongs to the browser, even when the move was stopped at an edge; hit_top_
// and hit_bottom_ tell that apart.
bool Browser::apply_key(int key) {
  switch (key) {
    case keys::kUp: up(); return true;
    case keys::kDown: down(); return true;
    case keys::kPgUp: page_up(); return true;
    case keys::kPgDn: page_down(); return true;
    case keys::kHome: go_top(); return true;
    case keys::kEnd: go_bottom(); return true;
    case keys::kLeft: left(); return true;
    case keys::kRight: right(); return true;
    default: return false;
  }
}

// ---- Drawing -------------------------------------------------------------------

void Browser::refresh_all() { mark_all(); }

void Browser::refresh_current() { mark_row(row_pos_); }

colour::Attr Browser::colour_at(int number) const {
  if (number >= 1 && number <= static_cast<int>(colour_pieces_.size()))
    return colour::parse_piece(colour_pieces_[static_cast<std::size_t>(number - 1)], colour::standard());
  return colour::standard();
}

void Browser::ensure_widths() {
  for (BrowseColumn& column : columns_) {
    if (column.width > 0) continue;
    // Measured on the item the source stands on at the first layout, then kept, since a width
    // above 0 is not measured again.
    int from_value = (!source_empty() && column.data) ? static_cast<int>(column.data().size()) : 0;
    column.width = std::max({from_value, static_cast<int>(column.heading.size()), 1});
  }
}

void Browser::layout_columns() {
  ensure_widths();
  const int count = col_count();
  // A cursor column left of the view becomes the first shown.
  if (layout_.first > col_pos_ - 1) layout_.first = std::max(col_pos_ - 1, 0);
  // Slides the first shown column right until the cursor column fits.
  for (;;) {
    layout_.starts.clear();
    layout_.widths.clear();
    int col = area_.left;
    for (int i = layout_.first; i < count; ++i) {
      const BrowseColumn& c = columns_[static_cast<std::size_t>(i)];
      if (i > layout_.first)
        col += static_cast<int>(c.separator ? std::string_view(c.separator).size() : column_separator_.size());
      if (col > area_.right) break;
      int width = std::min(c.width, area_.right - col + 1);
      // In columns 0 to 19, three columns 8 wide with a one-character separator start at 0, 9 and
      // 18; the third has only 2 cells left and is dropped. If the cursor is on it, the first
      // shown column moves on by one and the last two fit.
      if (width < c.width && i > layout_.first) break;  // only the first shown column is ever cut
      layout_.starts.push_back(col);
      layout_.widths.push_back(width);
      col += width;
    }
    int shown = static_cast<int>(layout_.starts.size());
    // The second test ends the loop when the cursor column is already first, even if nothing could
    // be placed.
    if (col_pos_ - 1 < layout_.first + shown || layout_.first >= col_pos_ - 1) break;
    ++layout_.first;
  }
  layout_ok_ = true;
}

void Browser::draw_headings() {
  const colour::Attr normal = colour_at(1);
  const int width = area_.right - area_.left + 1;
  int row = area_.top;
  if (headings_) {
    con::say_attr(row, area_.left, std::string(static_cast<std::size_t>(width), ' '), normal);
    for (std::size_t i = 0; i < layout_.starts.size(); ++i) {
      const BrowseColumn& c = columns_[static_cast<std::size_t>(layout_.first) + i];
      con::say_attr(row, layout_.starts[i], pad_right(c.heading, layout_.widths[i]), normal);
    }
    ++row;
  }
  if (!heading_separator_.empty()) {
    std::string line;
    while (static_cast<int>(line.size()) < width) line += heading_separator_;
    con::say_attr(row, area_.left, line.substr(0, static_cast<std::size_t>(width)), normal);
  }
}

// With `on_item`, the source must already stand on this row's item, as the column callbacks take
// no argument and read the current one.
void Browser::draw_row(int row, bool on_item) {
  const int screen = screen_row(row);
  const colour::Attr normal = colour_at(1);
  con::say_attr(screen, area_.left, std::string(static_cast<std::size_t>(area_.right - area_.left + 1), ' '), normal);
  for (std::size_t i = 0; i < layout_.starts.size(); ++i) {
    const std::size_t index = static_cast<std::size_t>(layout_.first) + i;
    const BrowseColumn& c = columns_[index];
    if (i > 0) {
      std::string_view sep = c.separator ? std::string_view(c.separator) : std::string_view(column_separator_);
      con::say_attr(screen, layout_.starts[i] - static_cast<int>(sep.size()), sep, normal);
    }
    // Rows past the last item still get their separators, so the column lines run down the whole
    // view.
    if (!on_item) continue;
    CellColours pair = c.colours ? c.colours() : CellColours{};
    bool cursor = row == row_pos_ && static_cast<int>(index) == col_pos_ - 1;
    std::string text = c.data ? c.data() : std::string();
    con::say_attr(screen, layout_.starts[i], pad_right(text, layout_.widths[i]),
                  colour_at(cursor ? pair.cursor : pair.standard));
  }
}

void Browser::redraw_all() {
  draw_headings();
  if (source_empty()) {
    for (int r = 1; r <= data_rows_; ++r) draw_row(r, false);
    row_pos_ = 1;
    filled_ = 0;
    return;
  }
  // From the top row's item down, then back to the cursor's item.
  row_pos_ = 1 + -skip(-(row_pos_ - 1));
  int last = 1;
  bool more = true;
  for (int r = 1; r <= data_rows_; ++r) {
    // Once a skip fails, `more` stays false and the source is left on the last item, while the
    // remaining rows are drawn blank.
    if (r > 1 && more) more = skip(1) == 1;
    bool on_item = r == 1 || more;
    if (on_item) last = r;
    draw_row(r, on_item);
  }
  filled_ = last;
  // Goes back up from the last filled row: with the cursor on row 3 and 7 rows filled, the skip is
  // -4.
  skip(row_pos_ - last);
}

void Browser::stabilize() {
  if (!layout_ok_) layout_columns();
  con::HoldRedraw hold;
  if (dirty_all_) {
    redraw_all();
  } else if (!dirty_rows_.empty() && !source_empty()) {
    // Top to bottom, so the source sweeps the dirty rows in one direction after the first skip.
    std::sort(dirty_rows_.begin(), dirty_rows_.end());
    int at = row_pos_;
    for (int row : dirty_rows_) {
      int moved = skip(row - at);
      at += moved;
      // When the source cannot reach the row there is no item for it, and it is drawn blank.
      draw_row(row, at == row);
      if (at == row && row > filled_) filled_ = row;
    }
    skip(row_pos_ - at);
  }
  dirty_all_ = false;
  dirty_rows_.clear();
  const std::size_t shown = static_cast<std::size_t>(col_pos_ - 1 - layout_.first);
  // Without columns there is no start to point at, and the cursor is left as it was.
  if (shown < layout_.starts.size()) con::set_cursor(screen_row(row_pos_), layout_.starts[shown]);
}

}  // namespace quillor::platform
