/*
 * Draws the table first and reads the thumb's item only after stabilize has run; a full redraw
 * also forces the thumb, because draw_scroll_bar has just covered it with track.
 */
#include "ui/scrolled_browser.h"

#include <utility>

namespace quillor::ui {

ScrolledBrowser::ScrolledBrowser(const con::Rect& area, platform::BrowseSource source, ScrollBarRecord scroll_bar,
                                 ScrollPlace thumb)
    : Browser(area, std::move(source)), bar_(std::move(scroll_bar)), place_(std::move(thumb)) {}

void ScrolledBrowser::redraw(bool all) {
  if (all) {
    refresh_all();
    draw_scroll_bar(bar_);
  }
  stabilize();
  update_scroll_bar(bar_, place_.current(), place_.count(), all);
}

}  // namespace quillor::ui
