// The text viewer: a long entry scrolled in the table area, its links on
// row 2.
#include "app/text_view.h"

#include <optional>

#include "app/table_screen.h"
#include "platform/widgets/browse.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/base/cp437.h"
#include "platform/console/keys.h"
#include "ui/dialog.h"
#include "ui/scrollbar.h"

namespace quillor::app {

using namespace quillor::literals;

namespace {

// Standard and enhanced alike: the cursor row does not show.
constexpr std::string_view kTextColour = "BG+/B, BG+/B";

std::string_view status_line() {
  return "Déplacement: ←↑↓→ PgDn PgUp Home End ~◄─┘ Voir ~[Echap] Retour Entrées~F10 Menu"_cp;
}

// Members are built in the order they are declared: browser_ is given current_ and a lambda
// reading count_, so both must stay above it. The lambdas capture this and lines_ is a reference,
// so the object must not be copied or moved, and the caller's lines must outlive it.
class TextTable {
 public:
  explicit TextTable(const std::vector<std::string>& lines)
      : lines_(lines),
        count_(static_cast<int>(lines.size())),
        browser_({kTableTop, 1, kTableBottom, 78}, array_source(current_, [this] { return count_; })),
        bar_(ui::SCROLLBARN(kTableTop, kScrollCol, kTableBottom, "N/W")) {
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

  void redraw(bool all) { redraw_table(browser_, bar_, current_, count_, all); }

  // Up and Down scroll the text by one line wherever the cursor was.
  void scroll(int key) {
    // Jumping to the edge row first makes the single step push against the window's edge, so the
    // text moves and not just the cursor. Nothing happens on the first or last line.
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
  const std::vector<std::string>& lines_;
  int count_;
  int current_ = 1;
  platform::Browser browser_;
  ui::ScrollBarRecord bar_;
};

}  // namespace

// Runs until an action ends the visit. A followed link puts its target in position.position, and
// Escape puts the parent there.
int BROWSE_TXT(const std::vector<std::string>& lines, const guide::SeeAlsoList* links,
               guide::VisitPosition& position) {
  colour::set(kTextColour);
  // Wipes the row of links and column 0, which the browser, starting at column 1, does not cover.
  con::clear({2, 0, 2, 78});
  con::clear({kTableTop, 0, kTableBottom, 0});

  // The viewer's own copy: the layout pads and cuts the names.
  std::optional<guide::SeeAlsoList> shown;
  std::vector<int> columns;
  int current_link = 1;
  if (links && !links->labels.empty()) {
    shown = *links;
    MAKE_SEE(*shown, columns);
    // Links that all failed to fit leave nothing to pick.
    if (columns.empty()) shown.reset();
  }

  TextTable table(lines);
  ui::LAIDE(status_line(), "W+/BG, GR+/BG");
  bool redraw_all = false;
  for (;;) {
    table.redraw(redraw_all);
    redraw_all = false;
    const int key = con::wait_key(0);
    // The bar is asked first, so a key it answers never reaches the branches below. A choice other
    // than kShow or kLeave stays here, with the help line and the whole table redrawn.
    if (const auto choice = run_bar_key(key, ui::ctx::kTextView, position.position)) {
      if (*choice == guide::action::kShow || *choice == guide::action::kLeave) return *choice;
      ui::LAIDE(status_line(), "W+/BG, GR+/BG");
      redraw_all = true;
    } else if (key == keys::kUp || key == keys::kDown) {
      table.scroll(key);
    } else if (key == keys::kPgUp || key == keys::kPgDn || key == keys::kHome || key == keys::kEnd) {
      table.browser().apply_key(key);
    } else if ((key == keys::kLeft || key == keys::kRight) && shown) {
      GERE_SEE(*shown, columns, current_link, key);
    } else if (key == keys::kEnter && shown) {
      const guide::Position target = shown->targets[static_cast<std::size_t>(current_link - 1)];
      // Enter on a link without a target is ignored.
      if (target != guide::kNone) {
        position.position = target;
        return guide::action::kLink;
      }
    } else if (key == keys::kEsc && position.parent != guide::kNone) {
      // Without a parent there is nowhere to go back to, and Escape does nothing.
      position.position = position.parent;
      return guide::action::kBack;
    }
  }
}

}  // namespace quillor::app
