#include "app/reader/title_line.h"

#include <string>

#include "guide/registry.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"

namespace quillor::app {

void show_title_line() { say_title(guide::guide_header()); }

void say_title(const guide::GuideHeader* header) {
  std::string line = "<<< " + (header ? header->title : std::string()) + " >>>";
  int col = (con::kCols - static_cast<int>(line.size())) / 2;
  con::KeepColour keep("G+/B");
  // The row holds nothing else; blanking it first keeps no tail of a
  // longer title written before (a repaired title is shorter).
  con::clear({1, 0, 1, con::kLastCol});
  con::say(1, col < 0 ? 0 : col, line);
}

}  // namespace quillor::app
