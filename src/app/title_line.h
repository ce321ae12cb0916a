// The title line above every guide screen.
#pragma once

namespace quillor::app {

// "<<< title >>>" of the open guide centred on row 1 in "G+/B".
void SAY_TITRE();

}  // namespace quillor::app
