// The entry list browser.
#include "app/reader/entry_list.h"

#include <algorithm>

#include "app/frame/menu.h"
#include "app/reader/table_screen.h"
#include "app/search/find.h"
#include "platform/base/cp437.h"
#include "platform/base/french.h"
#include "platform/base/strings.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"
#include "platform/console/keys.h"
#include "platform/widgets/browse.h"
#include "ui/dialog.h"
#include "ui/scrolled_browser.h"

namespace quillor::app {

using namespace quillor::literals;

namespace {

// The CellColours numbers below index these pairs from 1: 1 and 2 for an ordinary item, 3 for the
// mark column, 4 and 5 for an item with a negative target.
constexpr std::string_view kTableColours = "BG+/B, N/BG, R+/B, GR+/B, N+/BG";
constexpr std::string_view kWindowColour = "GR+/B";
constexpr int kCounterRow = 2;

std::string_view status_line() {
  // A list found by a search is shown with the bar's keys off: no menu offered.
  if (search_state().in_results) return "~◄─┘ Texte ~F8/F9/[Space] Dé/Sélection(s) ~Lettre Chercher"_cp;
  return "~◄─┘ Texte ~F8/F9/[Space] Dé/Sélection(s) ~Lettre Chercher ~F10/Alt+Lettre Menu"_cp;
}

// Numbers of the list on screen within the whole list.
struct Numbering {
  int offset = 0;  // items before the page on screen
  int total = 0;
};

// Without `pages` the list is whole and the offset is 0. The last page may be short, so its own
// size is subtracted: 600 shown of 600 with n = 100 gives 500, and its first item counts as 501.
// On earlier pages n may include the trailing continuation row, so the fixed page size is used.
Numbering numbering(int n, const guide::PagingState* pages) {
  if (!pages) return {0, n};
  const bool last_page = pages->shown == pages->total;
  return {last_page ? pages->shown - n : pages->shown - guide::kPageItems, pages->total};
}

void show_counter(int current, const Numbering& numbers) {
  con::say(kCounterRow, 0, platform::centre(count_text(current + numbers.offset, numbers.total), con::kCols));
}

// The table over the list, its source index and its scroll bar.
class EntryTable {
 public:
  // The smallest of the three array sizes is the count, so an index accepted by has_item() is
  // valid in marks, texts and targets alike. The callbacks capture `this` and the browser works on
  // current_ by reference, so the object must not be copied or moved.
  explicit EntryTable(guide::EntryList& list)
      : list_(list),
        count_(static_cast<int>(std::min({list.marks.size(), list.texts.size(), list.targets.size()}))),
        browser_(table_browser({kTableTop, 0, kTableBottom, 78}, current_, [this] { return count_; })) {
    browser_.set_column_separator("");
    browser_.set_colours(kTableColours);
    browser_.add_column({"", 1, [this] { return mark_cell(); }, [] { return platform::CellColours{3, 3}; }});
    browser_.add_column(
        {"", 78, [this] { return has_item() ? list_.texts[index()] : std::string(); },
         [this] {
           return has_item() && list_.targets[index()] < 0 ? platform::CellColours{4, 5} : platform::CellColours{1, 2};
         }});
    browser_.set_col_pos(2);
  }

  // `top` is the item for the window's first row, not the wanted one. An empty list raises the
  // upper bound to 1, since clamp needs ordered bounds; has_item() is then false.
  void prime(int top, int row) {
    current_ = std::clamp(top, 1, std::max(count_, 1));
    browser_.prime_top(row);
    redraw(true);
  }

  void redraw(bool all) { browser_.redraw(all); }

  int count() const { return count_; }
  int current() const { return current_; }
  bool has_item() const { return current_ >= 1 && current_ <= count_; }
  guide::Position target() const { return has_item() ? list_.targets[index()] : guide::kNone; }
  platform::Browser& browser() { return browser_; }

  void search(int key) {
    // The search works on a copy, so a failed one leaves current_ and the highlight alone.
    int found = current_;
    if (find_by_first_letter(french::upper(static_cast<unsigned char>(key)), found, list_.texts)) {
      current_ = found;
      browser_.place(found_row(found, browser_.row_pos(), count_, browser_.row_count()));
    }
  }

  void toggle_mark() {
    // The continuation row is no entry and must not take a mark.
    if (!has_item() || target() == guide::kContinuation) return;
    std::string& m = list_.marks[index()];
    m = m.empty() ? std::string(guide::kMark) : std::string();
    browser_.refresh_current();
  }

 private:
  // Valid only after has_item(): a current_ of 0 would wrap to a huge unsigned index.
  std::size_t index() const { return static_cast<std::size_t>(current_ - 1); }
  // The mark, or a blank for an unmarked item.
  std::string mark_cell() const {
    if (!has_item() || list_.marks[index()].empty()) return " ";
    return list_.marks[index()].substr(0, 1);
  }

  guide::EntryList& list_;
  int count_;
  int current_ = 1;
  ui::ScrolledBrowser browser_;
};

}  // namespace

guide::Action browse_entry_list(guide::EntryList& list, guide::VisitPosition& position,
                                const guide::PagingState* pages) {
  con::KeepColour keep(kWindowColour);
  EntryTable table(list);
  const int n = table.count();
  const Numbering numbers = numbering(n, pages);
  // The wanted item may be numbered within the whole list and is folded into the page. With 250
  // items a page, 503 becomes 3, and 500, whose remainder is 0, becomes 250. This has to precede
  // the placing, which sends an item above n to the top.
  if (pages && position.line >= n) {
    position.line %= guide::kPageItems;
    if (position.line == 0) position.line = guide::kPageItems;
  }
  place_entry_list_view(n, kTableRows, position);
  table.prime(position.line, position.row);
  ui::show_key_legend(status_line(), "W+/BG, GR+/BG");

  bool redraw_all = false;
  for (;;) {
    table.redraw(redraw_all);
    redraw_all = false;
    show_counter(table.current(), numbers);
    const int key = con::wait_key(0);
    // Bar keys are tried first, so a key with a hot-key handler never reaches the letter search or
    // the list commands.
    if (const auto choice = run_bar_key(key, ui::ctx::kEntryList, position.position)) {
      if (!choice->stays()) {
        position.row = table.browser().row_pos();
        return choice->action;
      }
      ui::show_key_legend(status_line(), "W+/BG, GR+/BG");
      redraw_all = true;
    } else if (is_move_key(key)) {
      table.browser().apply_key(key);
    } else if (key >= '!' && key <= '~') {
      table.search(key);
    } else if (key == keys::f(8) || key == keys::f(9)) {
      // The marks change without the table's knowledge, so every row needs a redraw, where
      // toggle_mark refreshes just one.
      set_all_marks(list, key == keys::f(8) ? std::string_view() : guide::kMark);
      redraw_all = true;
    } else if (key == ' ') {
      table.toggle_mark();
    } else if (key == keys::f(7)) {
      search_from_list();
    } else if (key == keys::kEnter) {
      // A positive target opens an entry and the continuation row asks for the next page; with
      // anything else Enter leaves the list on screen.
      const guide::Position target = table.target();
      if (target == guide::kContinuation) {
        position.row = table.browser().row_pos();
        return guide::Action::kNextPage;
      }
      if (target > 0) {
        position.position = target;
        position.row = table.browser().row_pos();
        return guide::Action::kItem;
      }
    } else if (key == keys::kEsc && position.parent != guide::kNone) {
      position.position = position.parent;
      return guide::Action::kBack;
    }
  }
}

}  // namespace quillor::app
