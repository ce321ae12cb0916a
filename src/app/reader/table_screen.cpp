/*
 * Keeps a 1-based index in step with a scrolling table and its scroll bar, and gives the screens
 * their key handling. The browser moves the caller's index through array_source, while a
 * first-letter search changes it directly and found_row then tells which row to place it on.
 * Screens offer a key to run_bar_key before their own commands. The one shared state is the bar
 * handler, which stays empty until set_bar_handler is called.
 */
#include "app/reader/table_screen.h"

#include <algorithm>
#include <utility>

#include "platform/base/cp437.h"
#include "platform/base/french.h"
#include "platform/base/state.h"
#include "platform/base/strings.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"

namespace quillor::app {

using namespace quillor::literals;

namespace {

struct TableScreenState {
  BarHandler bar_handler;
};

void reset_table_screen();

TableScreenState& table_screen_state() { return platform::module_state<TableScreenState>(reset_table_screen); }

void reset_table_screen() { table_screen_state() = TableScreenState{}; }

}  // namespace

void set_bar_handler(BarHandler handler) { table_screen_state().bar_handler = std::move(handler); }

// The order of the two tests matters. At index 10 of 12 a step of 5 is cut to 2; at index 2 a step
// of -5 becomes -1. In an empty list at index 1, the first test turns 3 into -1 and the second
// turns that into 0, so the index stays 1.
int skip_array_index(int step, int& index, int count) {
  if (step > 0 && index + step > count) step = count - index;
  if (index + step < 1) step = 1 - index;
  index += step;
  return step;
}

// `index` is captured by reference and must outlive the source; `count` is copied and asked again
// at each move, so the list may change size.
platform::BrowseSource array_source(int& index, const std::function<int()>& count) {
  return platform::BrowseSource{[&index, count](int step) { return skip_array_index(step, index, count()); },
                                [&index] { index = 1; }, [&index, count] { index = std::max(count(), 1); },
                                [count] { return count() == 0; }};
}

std::optional<BarChoice> run_bar_key(int key, const ui::HelpContext& screen, std::int32_t& position) {
  // The hot key's action has already run when this returns. An empty optional means the key is
  // still free for the screen, whereas a default BarChoice means it was used up.
  if (!ui::run_hot_key(key, screen)) return std::nullopt;
  if (key == keys::kF1) return BarChoice{};
  const BarHandler& handler = table_screen_state().bar_handler;
  return handler ? handler(position) : BarChoice{};
}

bool is_move_key(int key) {
  switch (key) {
    case keys::kUp:
    case keys::kDown:
    case keys::kPgUp:
    case keys::kPgDn:
    case keys::kHome:
    case keys::kEnd: return true;
    default: return false;
  }
}

ui::ScrolledBrowser table_browser(const con::Rect& area, int& index, const std::function<int()>& count, int bar_top) {
  return ui::ScrolledBrowser(area, array_source(index, count),
                             ui::create_scroll_bar(bar_top, kScrollCol, kTableBottom, "N/W"),
                             {[&index] { return index; }, count});
}

namespace {

bool begins_with(std::string_view text, unsigned char letter) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  return french::upper(static_cast<unsigned char>(text[first])) == letter;
}

}  // namespace

bool find_by_first_letter(unsigned char letter, int& index, int count,
                          const std::function<std::string_view(int)>& text_of) {
  // Items after the current one, then from the top up to just before it.
  for (int step = 1; step < count; ++step) {
    // From index 10 of 12 the steps give 11, 12, 1 and so on up to 9, never 10 itself. A list of
    // one item therefore finds nothing.
    const int i = (index - 1 + step) % count + 1;
    if (i < 1) continue;  // an index outside the list gives no wrap-around base
    if (begins_with(text_of(i), letter)) {
      index = i;
      return true;
    }
  }
  return false;
}

bool find_by_first_letter(unsigned char letter, int& index, const std::vector<std::string>& items) {
  return find_by_first_letter(letter, index, static_cast<int>(items.size()),
                              [&items](int i) { return std::string_view(items[static_cast<std::size_t>(i - 1)]); });
}

int found_row(int found, int cursor_row, int count, int rows) {
  // With 30 items in 19 rows and the cursor on row 7, item 25 stays on row 7, but item 3 goes to
  // row 3, since row 7 would need a top item of -3.
  return count <= rows ? found : std::min(cursor_row, found);
}

std::string count_text(int index, int count) {
  const std::string number = std::to_string(index);
  return platform::pad_left(number, std::max(3, static_cast<int>(number.size()))) + "/" + std::to_string(count) +
         std::string(count > 1 ? " Entrées"_cp : " Entrée "_cp);
}

}  // namespace quillor::app
