// Where a note's card lies in the stack (see AFFICHEPOS).
#pragma once

namespace quillor::notes {

// Columns of a card's text, shown and edited.
inline constexpr int kCardText = 37;

int card_slot(int note);    // 1-6
int card_offset(int note);  // d = 2 x the slot
// The row of a card's bottom edge, where the notices of the operations go.
inline int card_bottom(int note) { return card_offset(note) + 9; }

}  // namespace quillor::notes
