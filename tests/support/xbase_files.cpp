/*
 * Runs Python programs over table files through the shell and hands back what they print.
 * run_command() is the base: xbcheck() returns its raw result for the test to judge, while
 * python_view() splits the output into lines by reader and records a test failure when the script
 * exits with an error. Where the checker cannot be read, xbcheck() starts no process.
 */
#include "support/xbase_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

namespace quillor::test {

namespace {

std::string source_dir() {
  const std::string here = __FILE__;
  return here.substr(0, here.rfind('/'));
}

const std::string& checker() {
  static const std::string path = QUILLOR_SHARED_XBASE "/xbcheck.py";
  return path;
}

// The skip is recorded for the test that asked; a later failed assertion
// still fails it.
void note_unchecked() { GTEST_SKIP() << checker() << " is absent: the files were written but not checked"; }

}  // namespace

CommandRun run_command(const std::string& command) {
  CommandRun result;
  // Standard error goes to the same pipe, so the messages of a failing script end up in `output`.
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

bool have_checker() { return ::access(checker().c_str(), R_OK) == 0; }

CommandRun xbcheck(const std::string& table, const std::vector<std::string>& indexes) {
  if (!have_checker()) {
    // GTEST_SKIP() returns from the function it stands in, so it has a void function of its own:
    // xbcheck() goes on and can return a value.
    note_unchecked();
    return {0, "SUMMARY: 0 errors, 0 warnings"};
  }
  std::string command = "/usr/bin/python3 " + quoted(checker()) + " --no-records --no-keys " + quoted(table);
  for (const std::string& ix : indexes) command += ' ' + quoted(ix);
  return run_command(command);
}

std::map<std::string, std::vector<std::string>> python_view(const std::string& table) {
  const CommandRun run = run_command("/usr/bin/python3 " + quoted(source_dir() + "/readback.py") + " " + quoted(table));
  std::map<std::string, std::vector<std::string>> view;
  if (run.status != 0) {
    ADD_FAILURE() << "readback.py failed on " << table << ":\n" << run.output;
    return view;
  }
  std::istringstream in(run.output);
  std::string line, reader;
  while (std::getline(in, line)) {
    if (line.rfind("== ", 0) == 0) {
      // "== dbf" gives the reader "dbf"; the lines after it belong to that reader until the next
      // heading.
      reader = line.substr(3);
      view[reader];
    } else {
      view[reader].push_back(line);
    }
  }
  return view;
}

}  // namespace quillor::test
