// A table browser with its scroll bar: the thumb is moved to the current
// item at every redraw, so that no screen keeps the two in step by hand.
// The browser's own moves, columns and questions are used as they are; a
// screen draws through `redraw` only, never through `stabilize`.
#pragma once

#include <functional>

#include "platform/widgets/browse.h"
#include "ui/scrollbar.h"

namespace quillor::ui {

// Where the thumb stands, read at each redraw: the current item, 1-based,
// out of the count.
struct ScrollPlace {
  std::function<int()> current{};
  std::function<int()> count{};
};

class ScrolledBrowser : public platform::Browser {
 public:
  ScrolledBrowser(const con::Rect& area, platform::BrowseSource source, ScrollBarRecord scroll_bar, ScrollPlace thumb);

  // Draws the rows that changed, then moves the thumb if its item moved;
  // `all` draws every row, the bar's track and the thumb again.
  void redraw(bool all);

 private:
  ScrollBarRecord bar_;
  ScrollPlace place_;
};

}  // namespace quillor::ui
