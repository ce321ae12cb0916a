// The text viewer: a long entry scrolled in the table area, its links on
// row 2.
#include "app/reader/text_view.h"

#include <algorithm>
#include <optional>

#include "app/reader/table_screen.h"
#include "app/search/find.h"
#include "platform/base/cp437.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/widgets/browse.h"
#include "ui/dialog.h"
#include "ui/scrolled_browser.h"

namespace quillor::app {

using namespace quillor::literals;

namespace {

// Standard and enhanced alike: the cursor row does not show.
constexpr std::string_view kTextColour = "BG+/B, BG+/B";
// A match found in the text, as the current link is shown.
constexpr std::string_view kMatchColour = "N/BG";
constexpr int kTextLeft = 1;

std::string_view status_line() {
  // An entry found by a search is shown with the bar's keys off: no menu offered.
  if (search_state().in_results) return "Déplacement: ←↑↓→ PgDn PgUp Home End ~◄─┘ Voir ~[Echap] Retour"_cp;
  return "Déplacement: ←↑↓→ PgDn PgUp Home End ~◄─┘ Voir ~[Echap] Retour Entrées~F10 Menu"_cp;
}

class TextTable {
 public:
  explicit TextTable(const std::vector<std::string>& lines)
      : lines_(lines),
        count_(static_cast<int>(lines.size())),
        browser_(table_browser({kTableTop, kTextLeft, kTableBottom, 78}, current_, [this] { return count_; })) {
    browser_.set_colours(kTextColour);
    platform::BrowseColumn text;
    text.width = 78;
    text.data = [this] {
      return current_ >= 1 && current_ <= count_ ? lines_[static_cast<std::size_t>(current_ - 1)] : std::string();
    };
    browser_.add_column(std::move(text));
    browser_.prime_top(1);
    redraw(true);
  }

  void redraw(bool all) {
    browser_.redraw(all);
    draw_match();
  }

  // The line on the window's top row.
  int top() const { return current_ - browser_.row_pos() + 1; }
  bool shows(int line) const { return line >= top() && line < top() + browser_.row_count() && line <= count_; }
  const std::optional<TextMatch>& match() const { return match_; }
  bool match_in_sight() const { return match_ && shows(match_->line); }

  // Brings the match's line into the window (to its top row, unless the
  // text ends first) and highlights the match.
  void show(const TextMatch& m) {
    if (!shows(m.line)) {
      const int first = std::clamp(m.line, 1, std::max(1, count_ - browser_.row_count() + 1));
      current_ = m.line;
      browser_.place(m.line - first + 1);
    }
    match_ = m;
    browser_.refresh_all();
  }

  // Up and Down scroll the text by one line wherever the cursor was.
  void scroll(int key) {
    if (key == keys::kUp && current_ > 1) {
      browser_.move_to_row(1);
      browser_.up();
    } else if (key == keys::kDown && current_ < count_) {
      browser_.move_to_row(browser_.row_count());
      browser_.down();
    }
  }

  platform::Browser& browser() { return browser_; }

 private:
  void draw_match() {
    if (!match_in_sight()) return;
    const std::string& line = lines_[static_cast<std::size_t>(match_->line - 1)];
    const auto column = static_cast<std::size_t>(match_->column);
    if (column >= line.size()) return;
    con::say(browser_.screen_row(match_->line - top() + 1), kTextLeft + match_->column,
             line.substr(column, static_cast<std::size_t>(match_->length)), kMatchColour);
  }

  const std::vector<std::string>& lines_;
  int count_;
  int current_ = 1;
  ui::ScrolledBrowser browser_;
  std::optional<TextMatch> match_;
};

// F7: the next match while the search is open (F7 was the last key),
// otherwise the box; the same text asked again goes on from the match in
// sight, a new one starts from the window's top line. True when a match
// is shown: the search is then open. `wrapped` tells that it went round
// to the top of the text, which the legend says until the next key.
bool find_key(TextTable& table, const std::vector<std::string>& lines, std::optional<guide::Needle>& needle, bool open,
              bool& wrapped) {
  wrapped = false;
  std::optional<TextMatch> next;
  if (open && needle && table.match()) {
    next = next_in_text(*needle, lines, *table.match(), false, wrapped);
  } else {
    const Scope scope = run_search_box(places_from(true));
    if (scope == Scope::kGuide || scope == Scope::kAll) search_guides(scope);
    if (scope != Scope::kText) return false;
    const bool same = needle && needle->text() == search_state().text && table.match_in_sight();
    needle.emplace(search_state().text);
    next = same ? next_in_text(*needle, lines, *table.match(), false, wrapped)
                : next_in_text(*needle, lines, {table.top(), 0, 0}, true, wrapped);
  }
  if (!next) {
    say_not_found();
    return false;
  }
  table.show(*next);
  if (wrapped) ui::show_key_legend("Fin du texte : la recherche reprend au début"_cp, "W+/BG, GR+/BG");
  return true;
}

}  // namespace

guide::Action browse_text(const std::vector<std::string>& lines, const guide::SeeAlsoList* links,
                          guide::VisitPosition& position, const TextMatch* match) {
  colour::set(kTextColour);
  con::clear({2, 0, 2, 78});
  con::clear({kTableTop, 0, kTableBottom, 0});

  // The viewer's own copy: the layout pads and cuts the names.
  std::optional<guide::SeeAlsoList> shown;
  std::vector<int> columns;
  int current_link = 1;
  if (links && !links->labels.empty()) {
    shown = *links;
    draw_link_row(*shown, columns);
    // Links that all failed to fit leave nothing to pick.
    if (columns.empty()) shown.reset();
  }

  TextTable table(lines);
  std::optional<guide::Needle> needle;
  if (match) {
    needle.emplace(search_state().text);
    table.show(*match);
  }
  ui::show_key_legend(status_line(), "W+/BG, GR+/BG");
  bool redraw_all = false;
  bool search_open = match != nullptr;
  bool notice = false;
  for (;;) {
    table.redraw(redraw_all);
    redraw_all = false;
    const int key = con::wait_key(0);
    if (notice) ui::show_key_legend(status_line(), "W+/BG, GR+/BG");
    notice = false;
    if (key != keys::f(7)) search_open = false;
    if (const auto choice = run_bar_key(key, ui::ctx::kTextView, position.position)) {
      if (!choice->stays()) return choice->action;
      ui::show_key_legend(status_line(), "W+/BG, GR+/BG");
      redraw_all = true;
    } else if (key == keys::kUp || key == keys::kDown) {
      table.scroll(key);
    } else if (key == keys::kPgUp || key == keys::kPgDn || key == keys::kHome || key == keys::kEnd) {
      table.browser().apply_key(key);
    } else if ((key == keys::kLeft || key == keys::kRight) && shown) {
      move_link_highlight(*shown, columns, current_link, key);
    } else if (key == keys::kEnter && shown) {
      const guide::Position target = shown->targets[static_cast<std::size_t>(current_link - 1)];
      if (target != guide::kNone) {
        position.position = target;
        return guide::Action::kLink;
      }
    } else if (key == keys::f(7)) {
      search_open = find_key(table, lines, needle, search_open, notice);
    } else if (key == keys::kEsc && position.parent != guide::kNone) {
      position.position = position.parent;
      return guide::Action::kBack;
    }
  }
}

}  // namespace quillor::app
