// The guide visit: the loop that reads a record of the open guide, shows it
// with the entry list browser or the text viewer, and acts on the code they
// give back; and the closing of a guide with its screen frame.
#pragma once

#include <string>
#include <vector>

#include "guide/types.h"

namespace quillor::app {

// Runs the visit of the guide open_guide opened. `menus` (the bar's menu
// handles) is not used. True when the user left the guide; false when a
// read failed (`message` then holds the reader's error text) or a break
// ended the visit (`message` empty).
bool visit_guide(const std::vector<int>& menus, std::string& message);

// Closes the guide, rebuilds the bar with "Fichier" only, shows and
// installs it, and clears rows 1-23.
void close_guide();

// The guide screen around the browsers: the title on row 1, a line on
// rows 3 and 23.
void draw_guide_frame();
// The same around a guide read aside, of header `header`.
void draw_guide_frame(const guide::GuideHeader* header);

// The place in the list one level up, kept between records.
struct VisitState {
  int saved_line = 1;
  int saved_row = 1;
};
VisitState& visit_state();
void reset_visit();

}  // namespace quillor::app
