// The pick list: a vertical list of strings in a rectangle, a highlight
// moved by the arrows, and the chosen item's number as the answer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/console/console.h"

namespace quillor::platform {

// Why the hook is called.
enum class PickMode : int {
  kIdle = 0,       // a move was made and no typed-ahead key waits
  kTopHit = 1,     // a move up was tried on the first available item
  kBottomHit = 2,  // a move down was tried on the last available item
  kKey = 3,        // a key the list does not handle itself (Enter, Escape, letters, ...)
  kNoItem = 4,     // no item is available
};

// What the hook asks for.
enum class PickAnswer : int {
  kAbort = 0,     // end, answering 0
  kSelect = 1,    // end, answering the highlighted item
  kContinue = 2,  // go on
  kGoto = 3,      // move to the next available item that begins with the last key's character
};

// Called with the mode, the highlighted item (1-based) and its row in the
// rectangle (1-based). The last key is con::last_key().
using PickHook = std::function<PickAnswer(PickMode mode, int item, int row)>;

struct PickList {
  con::Rect rect{};
  std::vector<std::string> items{};  // CP437; each is padded or cut to the rectangle's width
  std::vector<bool> available{};     // per item; missing entries are available
  // Colour list over the current setting: 1 items, 2 the highlight,
  // 5 unavailable items ("N/W, W+/B,,,N+/W").
  std::string colours{};
  int initial = 1;     // item highlighted first (the next available one when it is not)
  PickHook hook{};     // empty: Enter selects, Escape answers 0, a letter moves to the next item beginning with it
  std::string proc{};  // operation name given to hot-key handlers
  int line = 0;
};

// Runs the list until an item is chosen; returns its number, or 0 on
// Escape (or when no item is available). The list moves itself on Up,
// Down, PgUp, PgDn, Home, End, Ctrl+PgUp and Ctrl+PgDn; a key with a
// hot-key handler runs it; every other key goes to the hook. The rectangle
// is left drawn.
int pick_list(const PickList& list);

}  // namespace quillor::platform
