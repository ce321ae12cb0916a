// The print command as the menu runs it: the print module reaches the
// finder's list, the open guide's name and the memory check only through
// the hooks installed here.
#pragma once

namespace quillor::app {

// Gives the print module the application's services.
void install_print_hooks();
// Item 12 "Imprimer" and Alt-P: the hooks, then the print form and run.
void run_print();

}  // namespace quillor::app
