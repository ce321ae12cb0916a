// The scrolling table browser: rows of a data source shown in a screen
// rectangle, one column per data callback, with a cursor row and a cursor
// column. The browser never indexes the data itself: it walks the source
// through the skip, top and bottom steps the caller gives (an array index,
// a table's record pointer), and reads each cell through the columns' data
// callbacks while the source sits on that row's item.
//
// Outside a call to the browser the source always sits on the item under
// the cursor, so the caller reads "the current item" from its own index.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/colour.h"
#include "platform/console/console.h"

namespace quillor::platform {

// Colours of a cell, as 1-based numbers in the browser's colour list.
struct CellColours {
  int standard = 1;  // the cell off the cursor
  int cursor = 2;    // the cell under the cursor
};

struct BrowseColumn {
  std::string heading{};                   // "" for none; padded or cut to the width
  int width = 0;                           // cells; 0 takes the length of the first value read
  std::function<std::string()> data{};     // the cell's text (CP437) for the item the source sits on
  std::function<CellColours()> colours{};  // empty: {1, 2}; read on the same item as data
  const char* separator = nullptr;         // text before this column; null takes the browser's
};

// The steps the browser walks the data source with.
struct BrowseSource {
  // Moves by `step` items (negative: backwards) as far as the source
  // allows; returns the signed number of items actually moved.
  std::function<int(int step)> skip{};
  std::function<void()> go_top{};     // to the first item; empty: skips back until nothing moves
  std::function<void()> go_bottom{};  // to the last item; empty: skips on until nothing moves
  std::function<bool()> empty{};      // true when there is no item at all; empty: never
};

class Browser {
 public:
  // `area` is the whole table, headings included.
  Browser(const con::Rect& area, BrowseSource source);

  // ---- Set-up (before the first stabilize) --------------------------------
  void add_column(BrowseColumn column);
  // "W+/B, N/BG, R+/B, ..." numbered from 1; an empty piece takes the
  // console's standard colour at the time of drawing.
  void set_colours(std::string_view list);
  void set_column_separator(std::string separator);   // default " "
  void set_heading_separator(std::string separator);  // repeated over the table's width; default "" (no row)
  // Column of the cursor cell, 1-based.
  void set_col_pos(int col);

  // ---- Priming the view ---------------------------------------------------
  // The source sits on the item for the top row: the cursor goes
  // `row - 1` items further down (fewer when the items end first).
  void prime_top(int row);
  // The source sits on the item to show under the cursor: it is put on
  // `row`, or higher when fewer items come before it. Rows below the last
  // item stay blank. Also the way to show a move made by the caller
  // (a first-letter search): the whole view is redrawn.
  void place(int row);

  // ---- Cursor moves (each is a no-op at its end, flagged by hit_top/hit_bottom)
  void up();
  void down();
  void page_up();
  void page_down();
  void go_top();
  void go_bottom();
  void left();
  void right();
  // Puts the cursor on another row of the view (clamped to the rows that
  // show an item); the current item follows.
  void move_to_row(int row);
  // Up, Down, PgUp, PgDn, Home, End, Left and Right as the moves above;
  // false (and nothing done) for any other key.
  bool apply_key(int key);

  // ---- Drawing --------------------------------------------------------------
  // Every row is read and drawn again at the next stabilize (keeps the
  // current item on the cursor row).
  void refresh_all();
  // The cursor row is read and drawn again at the next stabilize.
  void refresh_current();
  // Draws what changed since the last call, walking the source only over
  // the rows to draw; a full redraw is held on the screen until complete.
  // Leaves the source on the current item.
  void stabilize();

  // ---- Questions --------------------------------------------------------------
  int row_pos() const { return row_pos_; }      // cursor row in the data rows, 1-based
  int row_count() const { return data_rows_; }  // data rows of the window
  int filled_rows() const { return filled_; }   // data rows that show an item
  int col_pos() const { return col_pos_; }
  int col_count() const { return static_cast<int>(columns_.size()); }
  bool hit_top() const { return hit_top_; }
  bool hit_bottom() const { return hit_bottom_; }
  // Screen row of data row `row` (1-based).
  int screen_row(int row) const { return first_data_row_ + row - 1; }

 private:
  struct Layout {
    int first = 0;            // first column index shown (0-based)
    std::vector<int> starts;  // screen column of each shown column, from `first`
    std::vector<int> widths;
  };

  void update_rows();
  int skip(int step);
  void to_top_of_source();
  void to_bottom_of_source();
  bool source_empty() const;
  void ensure_widths();
  void layout_columns();
  colour::Attr colour_at(int number) const;
  void draw_headings();
  void draw_row(int row, bool on_item);
  void redraw_all();
  void mark_all() { dirty_all_ = true; }
  void mark_row(int row);

  con::Rect area_{};
  BrowseSource source_{};
  std::vector<BrowseColumn> columns_{};
  std::vector<std::string> colour_pieces_{};
  std::string column_separator_ = " ";
  std::string heading_separator_{};
  int first_data_row_ = 0;
  int data_rows_ = 0;
  int row_pos_ = 1;
  int filled_ = 0;
  int col_pos_ = 1;
  Layout layout_;
  bool layout_ok_ = false;
  bool headings_ = false;
  bool dirty_all_ = true;
  std::vector<int> dirty_rows_{};
  bool hit_top_ = false;
  bool hit_bottom_ = false;
};

}  // namespace quillor::platform
