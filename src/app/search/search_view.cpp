// One entry found, shown on a guide screen of its own: its guide opened
// aside (the guide on screen, even the same one, keeps its record, its
// lists and its place), the text scrolled to the match and the match
// highlighted, or the list with the item under the cursor. Items and
// links lead on; Escape goes back the way the user came, then to the list
// of entries found.
#include <optional>
#include <string>
#include <vector>

#include "app/reader/entry_list.h"
#include "app/reader/text_view.h"
#include "app/reader/visit.h"
#include "app/search/search.h"
#include "guide/entry.h"
#include "guide/guide_file.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"
#include "ui/dialog.h"

namespace quillor::app {

namespace {

// Where a record was left, to come back to it.
struct Place {
  guide::Position position = guide::kNone;
  int line = 1;
  int row = 1;
};

// A long list is read a page at a time: the page holding the item found.
bool read_page_of(guide::Guide& aside, int item, int& type) {
  for (const guide::PagingState* pages = aside.paging_state();
       pages && pages->shown < item && pages->shown < pages->total; pages = aside.paging_state())
    if (!aside.read_visited(type, guide::Action::kNextPage)) return false;
  return true;
}

// The small visit from the entry found; false when a record could not be read.
bool visit_from(guide::Guide& aside, const Found& found, const guide::Needle& needle) {
  guide::VisitPosition& at = aside.begin_visit();
  at.position = found.hit.position;
  std::vector<Place> way_back;
  std::optional<Place> then = Place{found.hit.position, found.hit.line, 1};
  guide::Action action = guide::Action::kShow;
  for (;;) {
    int type = -1;
    if (!aside.read_visited(type, action)) return false;
    if (type == guide::record::kShort && at.position == found.hit.position &&
        !read_page_of(aside, found.hit.line, type))
      return false;
    if (then) {
      at.line = then->line;
      at.row = then->row;
      then.reset();
    }
    // Escape always answers here: it goes back along the way taken.
    at.parent = at.position;
    const guide::Position shown = at.position;
    guide::Action code = guide::Action::kLeave;
    if (type == guide::record::kLong) {
      const TextMatch match{found.hit.line, found.hit.column, static_cast<int>(needle.size())};
      const bool is_found = at.position == found.hit.position;
      if (const guide::TextLines* lines = aside.text_lines())
        code = browse_text(*lines, aside.see_also_list(), at, is_found ? &match : nullptr);
    } else if (guide::EntryList* list = aside.entry_list()) {
      code = browse_entry_list(*list, at, aside.paging_state());
    }
    if (code == guide::Action::kBack) {
      if (way_back.empty()) return true;
      then = way_back.back();
      at.position = then->position;
      way_back.pop_back();
    } else if (code == guide::Action::kItem || code == guide::Action::kLink) {
      way_back.push_back({shown, at.line, at.row});
      then = Place{at.position, 1, 1};
    } else if (code != guide::Action::kNextPage) {
      return true;  // the bar's keys are off: nothing else leaves
    }
    action = code;
  }
}

}  // namespace

void show_found_entry(const Found& found, const guide::Needle& needle) {
  guide::Guide aside;
  std::string error;
  if (!aside.open_to_read(found.guide_path, error)) {
    ui::show_read_error(error);
    return;
  }
  con::KeepColour keep("W+/B");
  con::clear({1, 0, con::kLastRow - 1, con::kLastCol});
  draw_guide_frame(aside.header());
  if (!visit_from(aside, found, needle)) ui::show_read_error(aside.error());
}

}  // namespace quillor::app
