// Paging through the cards; the current note stays as it is.
#include <algorithm>
#include <optional>
#include <string>

#include "notes/input_box.h"
#include "notes/postit.h"
#include "notes/store.h"
#include "platform/base/cp437.h"
#include "platform/console/keys.h"
#include "ui/contexts.h"

namespace quillor::notes {

using namespace quillor::literals;

namespace {

constexpr double kEdgeTone = 300;

// Where `key` takes the view from `t` among `count` notes; `t` itself at
// either end, nothing for a key that does not move.
std::optional<int> target(int key, int t, int count) {
  switch (key) {
    case keys::kPgDn: return std::min(t + kCardsPerPage, count);
    case keys::kPgUp: return std::max(t - kCardsPerPage, 1);
    case keys::kUp: return std::max(t - 1, 1);
    case keys::kDown: return std::min(t + 1, count);
    case keys::kHome: return 1;
    case keys::kEnd: return count;
    default: return std::nullopt;
  }
}

}  // namespace

void browse_cards() {
  InputBox box(kWideBox);
  box.draw(" Naviguer ");
  box.say(19, 5, "\x18 \x19 PgUp PgDn"_cp);
  box.say(20, 5, "Début Fin Esc"_cp);
  int t = state().manager.top;
  for (;;) {
    const int key = con::wait_key(0);
    if (key == keys::kEsc || key == 0) break;
    if (ui::run_hot_key(key, ui::ctx::kNoteBrowse)) continue;
    const std::optional<int> next = target(key, t, note_count());
    if (!next) continue;
    if (*next == t) {
      con::tone(kEdgeTone, 0);
      continue;
    }
    t = *next;
    draw_card_stack(t);
  }
  draw_card_stack(t, true);
}

}  // namespace quillor::notes
