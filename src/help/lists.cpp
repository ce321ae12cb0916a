// The lists of the window (the title index and the pages of the same
// screen), their moving steps, and the same-screen test behind "Voir...".
#include <cstdlib>

#include "help/help_impl.h"
#include "platform/base/cp437.h"
#include "platform/base/strings.h"
#include "platform/console/colour.h"
#include "platform/console/guards.h"
#include "platform/console/keys.h"
#include "platform/widgets/browse.h"
#include "ui/dialog.h"
#include "ui/scrolled_browser.h"

namespace quillor::help {

using namespace quillor::literals;

namespace {

// Lets the user choose a page from a framed list, and works out whether other pages share the
// current one's screen. Both lists run through the same browser: a ListSource supplies the moving
// steps, the count and the opening position, and the key loop keeps the position in step with the
// view for the scroll bar. The table's record pointer is the shared state, so code that scans
// saves the record number and returns to it. Order 1 is put back after work in order 2.
constexpr con::Rect kListBox{8, 0, 20, 36};
constexpr con::Rect kListView{9, 1, 19, 34};

std::string ref_key() { return help_table().get("REF").text(); }

bool begins(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The screen part of a context key: up to and including its first "-".
std::string screen_prefix(const std::string& ref) {
  // Keeping the dash stops one name from matching a longer one: "MENU-12" gives "MENU-", which
  // "MENU2-5" does not begin with.
  const std::size_t dash = ref.find('-');
  return dash == std::string::npos ? ref : ref.substr(0, dash + 1);
}

// Steps one record at a time towards `n` while `inside` holds; gives the
// signed number of steps done and leaves the table on the last record
// reached that holds.
int step(int n, const std::function<bool()>& inside) {
  // The result can fall short of `n`: asked for 5 with three records left, it gives 3; asked for
  // -4 with two before, it gives -2.
  table::Table& t = help_table();
  if (n == 0) {
    t.skip(0);
    return 0;
  }
  const int way = n > 0 ? 1 : -1;
  int done = 0;
  while (done != n) {
    t.skip(way);
    if (t.eof()) {
      // The end of file lies past the last record, so one step back returns to a real page.
      t.skip(-1);
      break;
    }
    if (t.bof()) break;
    // An empty `inside` sets no limit but the ends of the table.
    if (inside && !inside()) {
      t.skip(-way);
      break;
    }
    done += way;
  }
  return done;
}

// What a list walks and where it opens.
struct ListSource {
  platform::BrowseSource steps;
  int count = 0;
  int position = 1;
};

ListSource title_index() {
  table::Table& t = help_table();
  const std::uint32_t start = t.recno();
  ListSource list;
  list.steps = {skip_pages, [] { help_table().go_top(); }, [] { help_table().go_bottom(); }, {}};
  list.count = static_cast<int>(t.record_count());
  int place = 1;
  // Counts from the top in the order in force to find the 1-based place of the current page; 1 is
  // used if the scan runs off the end.
  for (t.go_top(); !t.eof() && t.recno() != start; t.skip(1)) ++place;
  list.position = t.eof() ? 1 : place;
  t.go_to(start);
  return list;
}

ListSource same_screen(const std::string& prefix) {
  table::Table& t = help_table();
  const std::uint32_t start = t.recno();
  // Order 2 stays selected on return because the list's steps walk it; pick_page_from_list goes
  // back to order 1.
  t.set_order(2);
  ListSource list;
  list.steps = {[prefix](int n) { return skip_prefixed_pages(n, prefix, ref_key); },
                [prefix] { go_to_first_prefixed_page(prefix); },
                [prefix] { go_to_last_prefixed_page(prefix); },
                {}};
  for (go_to_first_prefixed_page(prefix); !t.eof() && begins(ref_key(), prefix); t.skip(1)) {
    ++list.count;
    if (t.recno() == start) list.position = list.count;
  }
  t.go_to(start);
  return list;
}

// The list's position after a page move of the view, whose cursor was on
// row `row` of `rows` at position `p` of `count`.
int after_page_down(int p, int row, int rows, int count) {
  // `p - row` items lie above the view. With 11 rows and 40 items, p 3 on row 3 goes to 14; p 25
  // on row 3 goes to 32, the same row of the last page; p 35 on row 5 goes to 40, as the end
  // already shows.
  if (p - row + 2 * rows < count) return p + rows;
  if (p + rows - row < count) return count - rows + row;
  return count;
}

int after_page_up(int p, int row, int rows) {
  // With 11 rows, p 20 on row 5 goes to 9; p 8 on row 5 goes to 5, the same row of the first page;
  // with item 1 already on the top row the result is 1.
  if (p - rows - row >= 0) return p - rows;
  if (p - row < 1) return 1;
  return row;
}

// Runs the list until Enter or Escape; true for Enter.
bool run_list(ui::ScrolledBrowser& view, int& p, int count) {
  for (bool first = true;; first = false) {
    view.redraw(first);
    // Read before the key moves the view, since the page calculations need the old cursor row.
    const int rows = view.row_count(), row = view.row_pos();
    switch (con::wait_key(0)) {
      case keys::kEsc: return false;
      case keys::kEnter: return true;
      case keys::kDown:
        view.down();
        p = std::min(p + 1, count);
        break;
      case keys::kUp:
        view.up();
        p = std::max(p - 1, 1);
        break;
      case keys::kPgDn:
        view.page_down();
        p = after_page_down(p, row, rows, count);
        break;
      case keys::kPgUp:
        view.page_up();
        p = after_page_up(p, row, rows);
        break;
      case keys::kHome:
        view.go_top();
        p = 1;
        break;
      case keys::kEnd:
        view.go_bottom();
        p = count;
        break;
      case keys::kRight: view.right(); break;
      case keys::kLeft: view.left(); break;
      default: break;
    }
  }
}

}  // namespace

int skip_pages(int n) { return step(n, {}); }

int skip_prefixed_pages(int n, const std::string& prefix, const std::function<std::string()>& key_of) {
  return step(n, [&] { return begins(key_of(), prefix); });
}

// Searches the order in force, so order 2 must be selected first. The caller still checks for end
// of file or a key outside the prefix.
void go_to_first_prefixed_page(const std::string& prefix) { help_table().seek(platform::Value(prefix), true); }

void go_to_last_prefixed_page(const std::string& prefix) {
  std::string beyond = prefix;
  // Raising the last byte gives a key just past the group: "MENU-" becomes "MENU.", and the record
  // before that place is the group's last.
  if (!beyond.empty()) beyond.back() = static_cast<char>(static_cast<unsigned char>(beyond.back()) + 1);
  table::Table& t = help_table();
  t.seek(platform::Value(beyond), true);
  t.skip(-1);
}

int place_page_list_cursor(int count, int rows, int position, const std::function<int(int)>& skip) {
  // With 40 items in 11 rows, position 20 gets the middle row 6, position 4 gets row 4, and
  // position 38 gets row 9 so that item 40 falls on the last row.
  int row = rows / 2 + 1;
  if (position <= rows) row = position;
  else if (position > count - rows) row = position - count + rows;
  skip(-(row - 1));
  return row;
}

void update_see_also(ui::ButtonSet& buttons) {
  HelpState& s = help_state();
  table::Table& t = help_table();
  const std::uint32_t start = t.recno();
  const std::string ref = ref_key();
  s.see_also = false;
  if (!platform::trim_both(ref).empty()) {
    const std::string prefix = screen_prefix(ref);
    t.set_order(2);
    go_to_first_prefixed_page(prefix);
    // The current page belongs to the group itself, so a different first page proves there is
    // another; if it is the first, the last one is tried.
    s.see_also = !t.eof() && t.recno() != start;
    if (!s.see_also) {
      go_to_last_prefixed_page(prefix);
      s.see_also = t.recno() != start;
    }
    t.go_to(start);
  }
  ui::draw_buttons(buttons, {std::string("V")}, !s.see_also);
  t.set_order(1);
}

void pick_page_from_list(bool same, ui::ButtonSet& buttons) {
  table::Table& t = help_table();
  con::KeepColour keep("G+/B");
  // Larger than the list box, to take in its shadow.
  const con::Saved under = con::save({8, 0, 21, 38});
  con::box(kListBox, ui::kFrameSingleFill);
  ui::draw_shadow(9, 2, 21, 38);
  const std::uint32_t start = t.recno();
  con::say(8, 2, same ? " Voir... " : " Index ");
  ListSource list = same ? same_screen(screen_prefix(ref_key())) : title_index();
  int p = list.position;
  // The scroll bar functions refer to `p` and `list`, which must outlive the view.
  ui::ScrolledBrowser view(kListView, list.steps, ui::create_scroll_bar(9, 35, 19),
                           {[&p] { return p; }, [&list] { return list.count; }});
  view.set_colours("W+/B,GR+/W");
  view.add_column({"", 0, [] { return help_table().get("INDEX").text(); }, {}, nullptr});
  const int row = place_page_list_cursor(list.count, view.row_count(), list.position, list.steps.skip);
  view.prime_top(row);
  // Enter keeps the record the list stopped on; Escape returns to the page shown before.
  if (!run_list(view, p, list.count)) t.go_to(start);
  t.set_order(1);
  update_see_also(buttons);
  con::restore(under);
}

}  // namespace quillor::help
