// The repair of a guide whose 40-byte title is not ended by a 0 byte.
#pragma once

#include <vector>

namespace quillor::app {

// Asks for a shorter title and writes it into the open guide. `menus` are
// the bar's menu handles (the last is "Infos NG", whose "Bug" is greyed
// after a repair). False only when writing the title failed.
bool repair_title(const std::vector<int>& menus);

}  // namespace quillor::app
