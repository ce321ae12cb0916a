// Tables as two independent readers see them (python3-dbfread and
// python3-dbf, through readback.py beside this file), as the engine sees
// them, and the format checker of the shared xBase folder.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/table/table.h"

namespace quillor::test {

struct CommandRun {
  int status = -1;  // exit status, -1 when it did not run or end normally
  std::string output;
};
CommandRun run_command(const std::string& command);

// Each record as "<flag>|<value>|..." (readback.py gives the form), as
// python3-dbfread and python3-dbf read the file: {"dbfread": [...],
// "dbf": [...]}.
std::map<std::string, std::vector<std::string>> python_view(const std::string& table);
// The same through the engine (the record pointer is left on the phantom
// record).
std::vector<std::string> engine_view(table::Table& t);
// Both readers see `ours` in the file `table`; a difference is reported at
// its first line.
void expect_readers_agree(const std::string& table, const std::vector<std::string>& ours);
// xbcheck.py on a table and its indexes.
CommandRun xbcheck(const std::string& table, const std::vector<std::string>& indexes = {});

}  // namespace quillor::test
