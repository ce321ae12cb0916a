// Layout and drawing of the bar's titles and of an open menu.
#include <algorithm>

#include "platform/base/strings.h"
#include "platform/console/guards.h"
#include "ui/dialog.h"
#include "ui/menubar.h"
#include "ui/menubar_records.h"
#include "ui/text_util.h"

namespace quillor::ui {

using namespace menubar;

namespace {

constexpr std::string_view kDefaultLegend = "Menu du Guide Norton";
constexpr std::string_view kLegendColours = "W+/BG,GR+/BG";

}  // namespace

namespace menubar {

// Gives the last row used, counted from 0. A title that would pass the limit starts a new row:
// with kLastCol at 79, ten characters at column 70 make 80 and wrap. It also sets each menu's top
// left corner, undoing any shift made by display_menu.
int bar_layout(int bar) {
  int row = 0, x = 0;
  for (int handle : bar_at(bar).menus) {
    MenuRecord& m = menu_at(handle);
    const int len = text::length(m.title);
    if (x + len > con::kLastCol) {
      ++row;
      x = 0;
    }
    m.bar_row = row;
    m.bar_col = x;
    m.top = row + 1;
    m.left = x;
    x += len;
  }
  return row;
}

int draw_bar_title(int bar, int i) {
  con::KeepColourAndCursor keep;
  const BarRecord& b = bar_at(bar);
  const MenuRecord& m = menu_at(b.menus.at(static_cast<std::size_t>(i - 1)));
  if (b.current == i) {
    con::say(m.bar_row, m.bar_col, m.title, b.colours[kHighlight]);
  } else {
    con::say(m.bar_row, m.bar_col, m.title, b.colours[kText]);
    // hot_pos counts from 1, hence the -1: in " File " drawn at column 6 the F has position 2 and
    // is redrawn at column 7.
    if (m.hot_pos != 0) con::say(m.bar_row, m.bar_col + m.hot_pos - 1, m.hot_letter, b.colours[kHot]);
  }
  return bar;
}

int draw_prompt(int menu, int i) {
  con::KeepColourAndCursor keep;
  const MenuRecord& m = menu_at(menu);
  const PromptRecord& p = m.prompts.at(static_cast<std::size_t>(i - 1));
  const BarRecord& b = bar_at(m.bar);
  if (is_separator(menu, i)) {
    // Two characters wider than the prompts and drawn one column to the left, so that its ends
    // replace the frame's sides and join them.
    std::string line = '\xC3' + std::string(static_cast<std::size_t>(m.width), kSeparator) + '\xB4';  // ├─┤
    con::say(p.row, p.col - 1, line, b.colours[kFrame]);
    return menu;
  }
  std::string_view own = p.text;
  // The mark goes to the right edge, not after the title.
  if (p.submenu && !own.empty() && own.back() == kSubmenuMark) own.remove_suffix(1);
  // The submenu mark was cut off above and now replaces the last cell: "  File " padded to 12
  // columns carries it in the twelfth. The check mark likewise replaces the first cell, so the hot
  // letter does not move.
  std::string shown = platform::pad_right(own, m.width);
  if (p.checked && !shown.empty()) shown.front() = kCheckMark;
  if (p.submenu && !shown.empty()) shown.back() = kSubmenuMark;
  // Tested before the enabled flag, so a greyed prompt that is current shows the highlight. The
  // highlighted row has no separate colour for its hot letter.
  if (m.current == i) {
    con::say(p.row, p.col, shown, b.colours[kHighlight]);
    show_key_legend(p.help ? std::string_view(*p.help) : kDefaultLegend, kLegendColours);
  } else if (p.enabled) {
    con::say(p.row, p.col, shown, b.colours[kText]);
    if (p.hot_pos != 0) con::say(p.row, p.col + p.hot_pos - 1, p.hot_letter, b.colours[kHot]);
  } else {
    con::say(p.row, p.col, shown, b.colours[kGreyed]);
  }
  return menu;
}

// Does nothing for a menu without a saved area. Dropping that area afterwards keeps a second call
// from restoring an outdated screen.
int erase_menu(int menu) {
  MenuRecord& m = menu_at(menu);
  if (m.saved) con::restore(*m.saved);
  m.saved.reset();
  return menu;
}

bool is_separator(int menu, int i) {
  const PromptRecord* p = prompt_at(menu, i);
  return p && p->text == std::string(1, kSeparator);
}

}  // namespace menubar

int display_bar(int bar) {
  con::KeepColourAndCursor keep;
  BarRecord& b = bar_at(bar);
  colour::set(b.colours[kText]);
  con::clear({0, 0, 0, con::kLastCol});
  // Must precede the drawing, which reads the row and column stored here.
  bar_layout(bar);
  for (std::size_t i = 0; i < b.menus.size(); ++i) draw_bar_title(bar, static_cast<int>(i) + 1);
  return bar;
}

int display_menu(int menu) {
  con::KeepColourAndCursor keep;
  MenuRecord& m = menu_at(menu);
  int width = 1;
  for (const PromptRecord& p : m.prompts) width = std::max(width, text::length(p.text));
  m.width = width;
  const int top = m.top;
  const int bottom = top + static_cast<int>(m.prompts.size()) + 1;
  int right = m.left + width + 1;
  if (right + 2 > con::kLastCol) {
    // Moves the menu left to leave two columns for the shadow. With kLastCol at 79, left at 70 and
    // a width of 12, right is 83; left drops by 6 to 64 and right becomes 77.
    m.left -= right - con::kLastCol + 2;
    right = con::kLastCol - 2;
  }
  const int left = m.left;
  // Taken after the shift and before any drawing, and includes the shadow. Showing the menu again
  // without erase_menu would save the menu itself as background.
  m.saved = con::save({top, left, bottom + 1, right + 2});
  m.bottom = bottom;
  m.right = right;

  const BarRecord& b = bar_at(m.bar);
  {
    con::KeepColour box_colour(b.colours[kText]);
    con::clear({top, left, bottom, right});
    colour::set(b.colours[kFrame]);
    con::box({top, left, bottom, right}, kFrameSingle);
  }
  draw_shadow(top + 1, left + 2, bottom + 1, right + 2);
  // Rows and columns are set here because draw_prompt reads them from the record.
  for (std::size_t k = 0; k < m.prompts.size(); ++k) {
    PromptRecord& p = menu_at(menu).prompts[k];
    p.row = top + static_cast<int>(k) + 1;
    p.col = left + 1;
  }
  for (std::size_t k = 0; k < m.prompts.size(); ++k) draw_prompt(menu, static_cast<int>(k) + 1);
  return menu;
}

}  // namespace quillor::ui
