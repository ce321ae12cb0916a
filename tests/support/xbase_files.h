// The independent readers of the tables the program writes: the format
// checker of ../shared/xbase and the two Debian readers (python3-dbfread,
// python3-dbf), run as separate programs.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace quillor::test {

struct CommandRun {
  int status = -1;  // exit status, -1 when it did not run or end normally
  std::string output;
};
CommandRun run_command(const std::string& command);
// `s` between single quotes, for a shell command line.
std::string quoted(const std::string& s);

// Whether the checker is beside the source tree (../shared/xbase).
bool have_checker();
// xbcheck.py on a table and its indexes. Without the checker the current
// test is marked skipped (its own assertions still count) and the answer is
// a clean run: "SUMMARY: 0 errors, 0 warnings".
CommandRun xbcheck(const std::string& table, const std::vector<std::string>& indexes = {});

// Each record of `table` as "<flag>|<value>|...", as python3-dbfread and
// python3-dbf read it: {"dbfread": [...], "dbf": [...]} (readback.py gives
// the form of each value).
std::map<std::string, std::vector<std::string>> python_view(const std::string& table);

}  // namespace quillor::test
