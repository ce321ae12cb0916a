// The text viewer: a long entry of the open guide in the table area of the
// guide screen, with its "Voir:" links on row 2.
#pragma once

#include <string>
#include <vector>

#include "guide/types.h"

namespace quillor::app {

struct TextMatch;

// Shows `lines` (and `links`, null when the entry has none) until the user
// leaves; returns 3, 4, 6 or 8 (guide::Action) with the
// position's element 1 set as the code requires. The caller's list is not
// changed: the viewer lays out its own copy of the links. F7 searches the
// text (or the guides); `match`, when given, is shown from the start with
// the search of the text chosen last open on it.
guide::Action browse_text(const std::vector<std::string>& lines, const guide::SeeAlsoList* links,
                          guide::VisitPosition& position, const TextMatch* match = nullptr);

// Draws the link row: pads every name with a blank on each side, drops the
// links that do not fit before column 79 (from both arrays), fills
// `columns` with the first column of each link kept and highlights the
// first one.
void draw_link_row(guide::SeeAlsoList& links, std::vector<int>& columns);

// Moves the highlight to the previous link (key = Left) or the next one
// (any other key), wrapping at both ends; nothing with fewer than two links.
void move_link_highlight(const guide::SeeAlsoList& links, const std::vector<int>& columns, int& current, int key);

}  // namespace quillor::app
