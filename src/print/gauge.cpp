// The progress window of a run and the number of steps it expects.
#include "ui/gauge.h"

#include <algorithm>
#include <string>

#include "guide/entry.h"
#include "guide/marks.h"
#include "guide/registry.h"
#include "platform/console/console.h"
#include "print/print.h"
#include "print/state.h"

namespace quillor::print {

namespace {

using detail::GaugeWindow;
using detail::state;

// The expected count is taken once, here, so the answers must be settled before the window opens.
void open_window(std::string_view text) {
  GaugeWindow w;
  w.box = ui::open_progress(text);
  w.done = 0;
  w.expected = gauge_step_count();
  state().window = std::move(w);
}

// A count of zero expected steps leaves the bar empty until the end.
void step(GaugeWindow& w) {
  ++w.done;
  // The cast avoids integer division, where 1 of 4 would give 0. The limit covers a run with more
  // steps than expected: 5 of 4 would give 1.25.
  if (w.expected > 0) ui::update_gauge(w.box.gauge, std::min(1.0, static_cast<double>(w.done) / w.expected));
}

void close_window() {
  auto& window = state().window;
  // Makes a second close harmless, without another wait.
  if (!window) return;
  con::wait_key(0.5);
  ui::close_progress(window->box);
  window.reset();
}

}  // namespace

void manage_gauge(int action, std::optional<std::string_view> text) {
  auto& window = state().window;
  switch (action) {
    case gauge::kOpen:
      // A window left open is replaced at once, without the half-second wait.
      if (window) ui::close_progress(window->box);
      open_window(text.value_or(std::string_view{}));
      break;
    case gauge::kStep:
      if (!window) break;
      // The presence of a text decides, not its content: an empty one still names a task and
      // counts no step.
      if (text) ui::progress_task(window->box, *text);
      else step(*window);
      break;
    case gauge::kFinish:
      if (window) ui::update_gauge(window->box.gauge, 1.0);
      close_window();
      break;
    case gauge::kClose: close_window(); break;
    default: break;
  }
}

// Must agree with the steps the writing code reports, or the bar runs short or fills early.
int gauge_step_count() {
  const Answers& a = answers();
  int n = a.guide_list ? 1 : 0;
  if (!guide::is_guide_open()) return n;
  if (a.menu) ++n;
  if (a.header) ++n;
  int kind = guide::shown_entry_kind();
  if (a.whole_guide) {
    const guide::MenuList& menus = guide::guide_menus();
    if (menus.empty()) {
      n += kind == 1 ? 2 : guide::entry_item_count();
    } else {
      // Element 0 of a menu is its title, hence the minus one: sizes 5, 0 and 4 add 4 + 3 = 7. An
      // empty menu would otherwise subtract a step.
      for (const guide::Menu& menu : menus)
        if (!menu.empty()) n += static_cast<int>(menu.size()) - 1;
    }
  } else if (a.page) {
    // write_text reports one step for the text and a second after the references.
    if (kind == 1) n += a.page_targets ? 2 : 1;
    if (kind == 0) n += guide::entry_item_count();
    if (kind == 3) n += guide::marked_item_count();
  }
  return n;
}

}  // namespace quillor::print
