#include "diag/program_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "diag/probes.h"

namespace quillor::diag {

namespace {

// The effective ids decide, as they do for the writes that follow.
bool writable(const std::string& dir) { return ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0; }

// Each missing folder of `dir` made in turn, readable by its owner only.
void make_folders(const std::string& dir) {
  for (std::size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1))
    ::mkdir(dir.substr(0, slash).c_str(), 0700);
}

std::string data_home() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/quillor/";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.local/share/quillor/";
  return {};
}

}  // namespace

std::string program_dir() {
  const std::string beside = program_directory();
  if (!beside.empty() && writable(beside)) return beside;
  const std::string data = data_home();
  if (data.empty()) return beside;
  make_folders(data);
  return data;
}

}  // namespace quillor::diag
