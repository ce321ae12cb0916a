// The key legend on the bottom row.
#include "platform/base/strings.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"
#include "ui/dialog.h"

namespace quillor::ui {

void show_key_legend(std::string_view text, std::string_view colours) {
  con::KeepColour keep(colours);
  const colour::Attr plain = colour::standard();
  const colour::Attr bright = colour::enhanced();
  const std::string line = platform::centre(text, con::kCols);
  con::say_attr(con::kLastRow, 0, line, plain);
  // Each "~" starts a run up to and including the next blank; a later run
  // overwrites an earlier one, which turns every "~" into a blank and lets
  // chained markers light a whole phrase.
  for (std::size_t at = line.find('~'); at != std::string::npos; at = line.find('~', at + 1)) {
    auto blank = line.find(' ', at + 1);
    std::string run = " ";
    if (blank != std::string::npos) run += line.substr(at + 1, blank - at);
    con::say_attr(con::kLastRow, static_cast<int>(at), run, bright);
  }
}

}  // namespace quillor::ui
