#include "app/entry.h"

#include "platform/console.h"

namespace quillor::app {

// Until the guide reader exists this shows an empty screen and waits for a key.
int run_program(int, char**) {
  con::reset();
  con::clear_screen();
  con::flush();
  return 0;
}

}  // namespace quillor::app
