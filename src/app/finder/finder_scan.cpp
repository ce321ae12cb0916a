// The finder's directory scan: every "*.NG" file is probed and listed,
// usable or not.
#include "app/finder/finder.h"
#include "diag/probes.h"
#include "diag/program_dir.h"
#include "guide/registry.h"
#include "platform/base/strings.h"

namespace quillor::app {

namespace {

constexpr int kTitleWidth = 40;

// Directories of the list end with "/", so that a path is the directory
// and the name put together.
std::string with_slash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// Where the program's file is.
std::string home_directory() {
  const std::string& dir = diag::program_places().program;
  return dir.empty() ? dir : with_slash(dir);
}

}  // namespace

bool build_guide_list() {
  FinderState& state = finder_state();
  state.list.emplace();
  const std::string here =
      state.folder.empty() ? diag::current_drive() + with_slash(file::current_dir()) : with_slash(state.folder);
  add_folder_guides(here);
  const std::string home = home_directory();
  if (!home.empty() && home != here) add_folder_guides(home);
  number_cut_names(*state.list);
  return !state.list->empty();
}

void add_folder_guides(const std::string& directory) {
  FinderState& state = finder_state();
  if (!state.list) state.list.emplace();
  // The probe's opening of each file gives its size and date: the listing
  // need not look at the files one by one as well.
  for (file::DirEntry found : file::list(directory, "*.NG", false)) {
    std::string path = directory;
    path.append(found.name);
    std::string reason;
    std::string title;
    file::FileCheck check;
    const bool usable = guide::is_guide_file(path, reason, title, check);
    if (check.opened) {
      found.size = check.size;
      found.mtime = check.mtime;
    } else {
      file::describe(path, found);
    }
    state.list->push_back(GuideListEntry{usable ? std::string() : std::string(1, '!'),
                                         usable ? title : platform::centre(reason, kTitleWidth),
                                         format_file_columns(found), std::move(path)});
  }
}

}  // namespace quillor::app
