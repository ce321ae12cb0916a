// The finder window: the list of guides in a full-screen table, first-letter
// search, the sort box and the choice of the guide to open.
#include "app/finder/finder.h"

#include <algorithm>

#include "app/reader/table_screen.h"
#include "app/search/find.h"
#include "guide/types.h"
#include "platform/base/cp437.h"
#include "platform/base/french.h"
#include "platform/base/strings.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"
#include "platform/console/keys.h"
#include "platform/widgets/browse.h"
#include "platform/widgets/picklist.h"
#include "ui/contexts.h"
#include "ui/dialog.h"
#include "ui/scrolled_browser.h"

namespace quillor::app {

using namespace quillor::literals;

namespace {

// One code page 437 byte, so it fills the one-column mark cell; chosen_guide_path looks for the
// same byte in the list.
constexpr std::string_view kOpenMark = "\xFB";
// Four colour pairs that the columns pick by number, counted from 1.
constexpr std::string_view kTableColours = "W+/B, N/BG, R+/B, R+*/W";
constexpr std::string_view kWindowColour = "GR+/B";
constexpr int kHeadingRow = 3;  // row 4 is the headings' separator
constexpr int kFirstDataRow = 5;
// Rows 5 to 22, so 18 guides show at once.
constexpr int kDataRows = kTableBottom - kFirstDataRow + 1;

// The startup legend leaves out Escape because the key loop ignores it then.
std::string_view status_line(bool startup) {
  return startup ? "~F1 Aide~F10 Menu ~F3 Trier ~Entrée Sélection ~Déplacement ↑↓ PgDn PgUp Home End"_cp
                 : "~F10 Menu ~Entrée Sélection ~Echap Abandon ~Déplacement ↑↓ PgDn PgUp Home End"_cp;
}

// The table over the finder's list; the source index is the finder's
// current index, so it follows the cursor.
class GuideTable {
 public:
  // The list must already exist, since it is dereferenced here; browse_finder_table tests that
  // before it builds the table.
  GuideTable()
      : state_(finder_state()),
        list_(*state_.list),
        browser_(table_browser(
            {kHeadingRow, 1, kTableBottom, 78}, state_.current, [this] { return count(); }, kFirstDataRow)) {
    browser_.set_colours(kTableColours);
    browser_.set_heading_separator("\xC4");
    add(
        std::string(), 1, [this] { return platform::pad_right(entry().mark, 1); },
        [] {
          return platform::CellColours{3, 3};
        });
    // For an unusable file this cell holds the reason instead of a title, and takes pairs 3 and 4
    // to stand out from the usual 1 and 2.
    add(
        platform::centre("Titre", 40), 40, [this] { return platform::pad_right(entry().title, 40); },
        [this] {
          return entry().mark == "!" ? platform::CellColours{3, 4} : platform::CellColours{1, 2};
        });
    add(
        platform::centre("Fichier NG", 30), 30, [this] { return entry().info; }, {}, "    ");
    browser_.set_col_pos(2);
  }

  // From the current index and the row remembered at the last choice.
  void prime() {
    const int row = std::clamp(state_.row, 1, kDataRows);
    state_.current = std::clamp(state_.current, 1, std::max(count(), 1));
    // The index now names the top item rather than the chosen one. Item 25 remembered on row 10
    // gives 25 - 10 + 1 = 16 at the top; an item below 18 fits on the first page, so the top is 1.
    // As the row is at most 18, the result never falls below 1.
    state_.current = state_.current < kDataRows ? 1 : state_.current - row + 1;
    browser_.prime_top(row);
    redraw(true);
  }

  void redraw(bool all) { browser_.redraw(all); }

  void search(int key) {
    // The search works on a copy, so a letter that matches nothing leaves the current index as it
    // was.
    int found = state_.current;
    const auto title = [this](int i) { return std::string_view(list_[static_cast<std::size_t>(i - 1)].title); };
    if (find_by_first_letter(french::upper(static_cast<unsigned char>(key)), found, count(), title)) {
      state_.current = found;
      browser_.place(found_row(found, browser_.row_pos(), count(), browser_.row_count()));
    }
  }

  int count() const { return static_cast<int>(list_.size()); }
  // Needs a list that is not empty and a current index from 1 to count().
  GuideListEntry& entry() { return list_[static_cast<std::size_t>(state_.current - 1)]; }
  platform::Browser& browser() { return browser_; }

 private:
  void add(std::string heading, int width, std::function<std::string()> data,
           std::function<platform::CellColours()> colours, const char* separator = nullptr) {
    platform::BrowseColumn column;
    column.heading = std::move(heading);
    column.width = width;
    column.data = std::move(data);
    column.colours = std::move(colours);
    column.separator = separator;
    browser_.add_column(std::move(column));
  }

  // The order of these members matters: list_ is initialised from state_, and browser_ is built
  // from state_.current.
  FinderState& state_;
  GuideList& list_;
  ui::ScrolledBrowser browser_;
};

void choose(GuideTable& table) {
  // Only the former choice loses its mark, so one entry at most carries it; the "!" of unusable
  // files stays.
  for (auto& entry : *finder_state().list)
    if (entry.mark == kOpenMark) entry.mark.clear();
  table.entry().mark = std::string(kOpenMark);
  finder_state().row = table.browser().row_pos();
  // While a given path remains, chosen_guide_path answers it before it looks at the marks, so it
  // would hide this choice.
  finder_state().given.clear();
}

// The guide given on the command line becomes the guide chosen last, under
// the cursor, as if it had been picked here; one that is no longer usable
// stays given.
void take_given(FinderState& state) {
  if (state.given.empty()) return;
  GuideList& list = *state.list;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The path must match byte for byte, directory included, and an entry marked "!" is passed
    // over.
    if (list[i].path != state.given || !list[i].mark.empty()) continue;
    list[i].mark = std::string(kOpenMark);
    state.current = static_cast<int>(i) + 1;
    // Chosen so that prime() finds the item again: item 5 gets row 5 under top item 1, and item 30
    // gets row 18 under top item 13.
    state.row = std::min(state.current, kDataRows);
    state.given.clear();
    return;
  }
}

void no_guide_found() {
  finder_state().none_found = true;
  ui::show_dialog(ui::warning_style(),
                  {""_cp, "Aucun 'Norton Guide' trouvé..."_cp, ""_cp, "Aller dans le répertoire du '.NG' à lire"_cp,
                   "puis relancer le programme."_cp, ""_cp, "Fin de l'application !"_cp},
                  " Problème ! "_cp, ui::kDialogOk);
}

}  // namespace

void scan_guides() {
  FinderState& state = finder_state();
  // A list that came out empty also counts as scanned, so the folders are not read again.
  if (state.list) return;
  state.current = state.row = 1;
  state.sort_key = kByTitle;
  ui::open_wait_box("Lecture et analyse des 'NG' en cours~..."_cp, "GR+/W, N/W");
  // Sorting comes before take_given, which records a position in the list; a later sort would
  // leave that position on another guide.
  if (build_guide_list()) sort_guide_list();
  take_given(state);
  ui::close_wait_box();
}

bool run_finder(bool startup, std::int32_t& position) {
  FinderState& state = finder_state();
  scan_guides();
  if (!state.list || state.list->empty()) {
    no_guide_found();
    return false;
  }
  // Saved only once there is a list to show, and put back whether or not a guide is chosen.
  const con::Saved under = con::save({1, 0, 23, 79});
  con::KeepColour keep("W+/B");
  con::box({1, 0, 23, 79}, ui::kFrameSingleFill);
  // These two joints tie the frame to the separator line under the headings, on row 4.
  con::say(4, 0, "├"_cp);
  con::say(4, 79, "┤"_cp);
  con::say(1, 34, " Ouvrir... ", "G+/B");
  const bool chosen = browse_finder_table(startup, position);
  con::restore(under);
  return chosen;
}

bool browse_finder_table(bool startup, std::int32_t& position) {
  if (!finder_state().list || finder_state().list->empty()) return false;
  con::KeepColour keep(kWindowColour);
  GuideTable table;
  table.prime();
  ui::show_key_legend(status_line(startup), "W+/BG, GR+/BG");
  // prime() has just drawn the whole table, so the first turn needs only the changes.
  bool redraw_all = false;
  for (;;) {
    table.redraw(redraw_all);
    redraw_all = false;
    // Written on every turn, so the path and the count follow the cursor after each key.
    show_path_and_count(2, 1, finder_state().current);
    const int key = con::wait_key(0);
    // The bar gets each key first. Leaving through it returns true although no guide was picked
    // here, and showing another entry list returns false with `position` changed. After any other
    // choice the legend and the whole table are drawn again.
    if (const auto choice = run_bar_key(key, ui::ctx::kFinder, position)) {
      if (choice->action == guide::Action::kLeave) return true;
      if (choice->action == guide::Action::kShow) return false;
      ui::show_key_legend(status_line(startup), "W+/BG, GR+/BG");
      redraw_all = true;
    } else if (is_move_key(key)) {
      table.browser().apply_key(key);
    } else if (key >= '!' && key <= '~') {
      // With a single guide there is no other item to find.
      if (table.count() > 1) table.search(key);
    } else if (key == keys::f(7)) {
      search_from_list();
    } else if (key == keys::f(3)) {
      if (table.count() > 1) {
        ask_sort_order();
        // The index may stay the same while the guides move under it, so every row has to be drawn
        // again.
        redraw_all = true;
      }
    } else if (key == keys::kEnter) {
      // An unmarked guide is chosen, the one already marked is accepted as it is, and "!" matches
      // neither test, so Enter does nothing on an unusable file.
      const std::string& mark = table.entry().mark;
      if (mark.empty()) {
        choose(table);
        return true;
      }
      if (mark == kOpenMark) return true;
    } else if (key == keys::kEsc && !startup) {
      return false;
    }
  }
}

void show_path_and_count(int row, int column, int index) {
  const GuideList& list = finder_guide_list();
  // Nothing is written for an index outside the list, which also covers an empty list.
  if (index < 1 || index > static_cast<int>(list.size())) return;
  con::say(row, column,
           path_count_line(list[static_cast<std::size_t>(index - 1)].path, index, static_cast<int>(list.size())));
}

void ask_sort_order() {
  FinderState& state = finder_state();
  // Two columns and one row larger than the box, to take in its shadow.
  const con::Saved under = con::save({9, 30, 15, 50});
  con::KeepColour keep("GR+/W");
  con::box({9, 30, 14, 48}, ui::kFrameSingleFill);
  ui::draw_shadow(10, 32, 15, 50);
  con::say(9, 36, " Trier ", "W+/W");
  // The order must follow SortKey, because the number picked is stored as the sort key.
  const std::vector<std::string> items = {" Par le titre  ", " Par le nom    ", " Par la taille ", " par la date   "};
  platform::PickList pick;
  // As many rows as items: the row below them is the box's frame.
  pick.rect = {10, 32, 9 + static_cast<int>(items.size()), 46};
  pick.items = items;
  pick.available = {true, true, true, true};
  // The order in force cannot be picked again: with key 3, the third item is unavailable.
  pick.available[static_cast<std::size_t>(std::clamp(state.sort_key, 1, 4) - 1)] = false;
  pick.colours = "N/W, W+/B,,,N+/W";
  pick.proc = ui::ctx::kSortBox.name;
  pick.line = ui::ctx::kSortBox.number;
  const int chosen = platform::pick_list(pick);
  // Zero means nothing was picked, and the list keeps its order.
  if (chosen != 0) {
    const int former = state.sort_key;
    // Item n stands on row 9 + n, so going from title to size recolours rows 10 and 12.
    con::say(9 + former, 32, items[static_cast<std::size_t>(std::clamp(former, 1, 4) - 1)], "N/W");
    state.sort_key = chosen;
    con::say(9 + chosen, 32, items[static_cast<std::size_t>(chosen - 1)], "W+/B");
    con::say(9, 31, " Tri en Cours", "W+/W");
    con::say(9, 44, "...", "W+*/W");
    // Sends the notice to the screen before the sort starts.
    con::flush();
    // Marks travel with their entries, but the current index is left alone, so the highlight may
    // now be on another guide.
    sort_guide_list();
  }
  con::restore(under);
}

}  // namespace quillor::app
