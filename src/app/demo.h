// The console demonstration screen shown until the guide reader is in
// place: a framed, shadowed box of colours and code page 437 glyphs, the
// key legend on row 24 and the code of every key pressed. Esc ends it.
#pragma once

#include <string>

namespace quillor::app {

// Draws the screen and reads keys until Esc; leaves the screen as it is.
void run_demo();

// "F1", "Alt-O", "Ctrl-Q", "é"... for a key code (CP437 text).
std::string key_name(int key);

}  // namespace quillor::app
