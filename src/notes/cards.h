// Where a note's card lies in the stack (see draw_card_stack), and its look.
#pragma once

#include <string_view>

namespace quillor::notes {

// Columns of a card's text, shown and edited.
inline constexpr int kCardText = 37;

// A card's colours: its frame, its number and date, its title, its text.
inline constexpr std::string_view kFrameColour = "GR+/W";
inline constexpr std::string_view kFactsColour = "N/W";
inline constexpr std::string_view kTitleColour = "W+/W";
inline constexpr std::string_view kTextColour = "B/W";

int card_slot(int note);    // 1-6
int card_offset(int note);  // d = 2 x the slot

}  // namespace quillor::notes
