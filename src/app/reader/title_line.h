// The title line above every guide screen.
#pragma once

#include "guide/types.h"

namespace quillor::app {

// "<<< title >>>" of the open guide centred on row 1 in "G+/B".
void show_title_line();
// The same for the guide of `header` (none: an empty title).
void say_title(const guide::GuideHeader* header);

}  // namespace quillor::app
