#include "diag/program_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "diag/probes.h"
#include "platform/base/file.h"
#include "platform/base/state.h"

namespace quillor::diag {

namespace {

constexpr std::string_view kInstalledBin = "/bin/";
constexpr std::string_view kInstalledShare = "share/quillor/";

struct PlacesState {
  std::optional<ProgramPlaces> places;  // none: not found yet
};
PlacesState& places_state() { return platform::module_state<PlacesState>(reset_places); }

bool is_dir(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ends_with(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// $XDG_DATA_HOME/quillor/, or ~/.local/share/quillor/; a relative
// XDG_DATA_HOME is no value (the convention says so).
std::string data_folder(const std::string& data_home, const std::string& home) {
  std::string base;
  if (!data_home.empty() && data_home.front() == '/') base = data_home;
  else if (!home.empty()) base = home + "/.local/share";
  if (base.empty()) return base;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // A lone "/" survives the loop above, so no second slash is added: "/" gives "/quillor/", and
  // "/data//" gives "/data/quillor/".
  if (base.back() != '/') base += '/';
  return base + "quillor/";
}

// Every missing directory of `dir` is made private to the user, as the
// data folder's convention asks.
bool make_dirs(const std::string& dir) {
  // The search starts at 1 to skip the root's slash, and a directory is made at each slash found,
  // so `dir` must end with "/": "/a/b/" makes "/a", then "/a/b".
  for (std::size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1)) {
    const std::string part = dir.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST also comes from a plain file of that name, so the result is checked to be a directory.
  return is_dir(dir);
}

std::string user_home() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  const passwd* pw = ::getpwuid(::getuid());
  return pw && pw->pw_dir ? pw->pw_dir : "";
}

// Copies through a temporary name, so that a copy cut short (a full disk,
// a kill) never passes for the delivered file.
bool copy_file(const std::string& from, const std::string& to) {
  const file::Handle in = file::open(from, file::Mode::kRead);
  if (in == file::kNoHandle) return false;
  const std::string part = to + ".part";
  const file::Handle out = file::create_new(part);
  if (out == file::kNoHandle) {
    file::close(in);
    return false;
  }
  bool ok = true;
  std::vector<char> block(64 * 1024);
  for (;;) {
    const long n = file::read(in, block.data(), static_cast<long>(block.size()));
    if (n == 0) break;
    if (n < 0 || file::write(out, block.data(), n) != n) {
      ok = false;
      break;
    }
  }
  file::close(in);
  ok = file::close(out) && ok;
  // Another copy of the program may have won the race: its file is as good.
  if (ok && !file::rename(part, to)) ok = file::exists(to);
  if (file::exists(part)) file::erase(part);
  return ok;
}

}  // namespace

ProgramPlaces places_for(const std::string& executable, const std::string& data_home, const std::string& home) {
  const auto slash = executable.rfind('/');
  if (slash == std::string::npos) return {};
  const std::string beside = executable.substr(0, slash + 1);
  if (ends_with(beside, kInstalledBin)) {
    const std::string share = beside.substr(0, beside.size() - kInstalledBin.size() + 1).append(kInstalledShare);
    if (is_dir(share)) return {data_folder(data_home, home), share, beside};
  }
  if (::faccessat(AT_FDCWD, beside.c_str(), W_OK, AT_EACCESS) == 0) return {beside, beside, beside};
  return {data_folder(data_home, home), beside, beside};
}

ProgramPlaces find_program_places() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  return places_for(program_path(), data_home ? data_home : "", user_home());
}

void set_program_places(ProgramPlaces places) { places_state().places = std::move(places); }

const ProgramPlaces& program_places() {
  std::optional<ProgramPlaces>& places = places_state().places;
  if (!places) places = find_program_places();
  return *places;
}

void reset_places() { places_state() = PlacesState{}; }

// A directory already there is taken through the file layer, so that the
// places a test puts on its in-memory files need no directory on disk. The
// look leaves the file layer's last error as it was: asking where the
// program writes is no file operation, and a caller that reads the code of
// its own last failure afterwards must still find it.
std::string program_dir() {
  const std::string& own = program_places().own;
  if (own.empty()) return {};
  const int last_error = file::last_error();
  const bool there = file::exists(own.size() > 1 ? own.substr(0, own.size() - 1) : own);
  file::set_last_error(last_error);
  return there || make_dirs(own) ? own : std::string();
}

std::string delivered_file(const ProgramPlaces& places, const std::string& name) {
  if (places.own.empty()) return {};
  std::string target = file::on_disk(places.own + name);
  if (file::exists(target)) return target;
  if (places.delivered.empty() || places.delivered == places.own) return {};
  const std::string source = places.delivered + name;
  if (!file::exists(source) || !make_dirs(places.own)) return {};
  return copy_file(source, target) ? target : std::string();
}

std::string delivered_file(const std::string& name) { return delivered_file(program_places(), name); }

}  // namespace quillor::diag
