/*
 * Keeps a whole file system in maps: paths to shared file contents, links to their text, and a set
 * of directories. The operations defined here first pass through begin, which counts them and
 * decides whether an armed fault strikes; only then do they look at or change the maps, so an
 * injected failure leaves the files as they were. An open entry shares ownership of the contents
 * rather than naming them, so a handle outlives the erasing, renaming or replacing of its path.
 * Tests set the scene with the add_ methods, arm a fault, and after a simulated kill call restart
 * before going on.
 */
#include "platform/base/memory_backend.h"

#include <algorithm>
#include <cstring>

#include "platform/base/strings.h"

namespace quillor::file {

namespace {

using namespace dos;

// Stops at one character so that the root "/" survives: "/g//" becomes "/g", while "/" and "" come
// back unchanged.
std::string without_trailing_slash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string name_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a link's text leads from the directory holding the link.
std::string link_destination(const std::string& link, const std::string& target) {
  // With a link "/g/a", the text "b.ng" leads to "/g/b.ng" and "/b.ng" stays as it is. The root is
  // handled apart to avoid "//b.ng". Paths are map keys compared as text, so ".." in a link is
  // joined but not folded.
  if (!target.empty() && target.front() == '/') return target;
  const std::string dir = platform::parent_directory(link);
  if (dir.empty()) return target;
  return dir == "/" ? "/" + target : dir + "/" + target;
}

}  // namespace

MemoryBackend::MemoryBackend() = default;

// New contents are made even when the path exists, so handles already open keep the old bytes.
// Removing the link first keeps a name in only one of files_ and links_, which the lookups rely
// on.
void MemoryBackend::add_file(const std::string& path, std::string_view bytes, std::int64_t mtime) {
  auto data = std::make_shared<Data>();
  data->bytes.assign(bytes);
  data->mtime = mtime;
  links_.erase(path);
  files_[path] = std::move(data);
  const std::string dir = platform::parent_directory(path);
  if (!directory_exists(dir)) add_directory(dir);
}

// Inserts the directory and then its ancestors, stopping at the first one already known: its own
// ancestors were inserted along with it. For "/a/b", both "/a/b" and "/a" are added.
void MemoryBackend::add_directory(const std::string& path) {
  std::string dir = without_trailing_slash(path);
  while (!dir.empty() && dir != "/" && directories_.insert(dir).second) dir = platform::parent_directory(dir);
}

// Goes through add_file for the parent directories and fresh contents. The bytes stay empty, since
// write stores nothing in a special file, so a read of it ends at once.
void MemoryBackend::add_special(const std::string& path) {
  add_file(path, {});
  files_[path]->special = true;
}

// The target need not exist; a link leading nowhere is found out only when an operation follows
// it.
void MemoryBackend::add_link(const std::string& path, const std::string& target) {
  files_.erase(path);
  links_[path] = target;
  const std::string dir = platform::parent_directory(path);
  if (!directory_exists(dir)) add_directory(dir);
}

std::string MemoryBackend::link_at(const std::string& path) const {
  auto it = links_.find(path);
  return it == links_.end() ? std::string() : it->second;
}

// Marks a file only, by its own name: a link or an absent path is passed over. The mark matters
// only to openings with own_only.
void MemoryBackend::set_foreign(const std::string& path) {
  if (auto it = files_.find(path); it != files_.end()) it->second->foreign = true;
}

bool MemoryBackend::has_file(const std::string& path) const { return files_.count(path) != 0; }

std::string MemoryBackend::bytes(const std::string& path) const {
  auto it = files_.find(path);
  return it == files_.end() ? std::string() : it->second->bytes;
}

// The count restarts at each arming, so nth is 1 for the very next operation that matches. An
// empty path matches all operations; any other must be spelled exactly as the operation gives it.
void MemoryBackend::set_fault(Fault fault, long nth, int code, const std::string& path) {
  fault_ = fault;
  fault_path_ = path;
  fault_count_ = 0;
  fault_at_ = nth;
  fault_code_ = code;
}

void MemoryBackend::fail_at(long nth, int code, const std::string& path) { set_fault(Fault::kOnce, nth, code, path); }

void MemoryBackend::fail_from(long nth, int code, const std::string& path) { set_fault(Fault::kFrom, nth, code, path); }

// Takes no path, so operations on any file count towards the kill.
void MemoryBackend::kill_at(long nth) { set_fault(Fault::kKill, nth, kGeneralFailure, {}); }

// Disarms the fault but does not revive a killed backend; restart does that.
void MemoryBackend::clear_faults() { fault_ = Fault::kNone; }

// Plays the next run of the program after a kill: open files go, and their locks with them, while
// files, links and directories stay as the last completed operation left them.
void MemoryBackend::restart() {
  open_.clear();
  clear_faults();
  dead_ = false;
}

int MemoryBackend::open_files() const {
  return static_cast<int>(std::count_if(open_.begin(), open_.end(), [](const auto& f) { return f != nullptr; }));
}

// The gate in front of the operations: 0 lets one go on, anything else is its answer. With
// fail_at(3, 29), two matching operations pass, the third gives 29 and disarms the fault, and the
// fourth passes. A kFrom fault goes on failing until cleared. A kill sets dead_, after which
// everything gives 31, whatever its path, the fatal operation included.
int MemoryBackend::begin(const std::string& path) {
  ++operations_;
  if (fault_ != Fault::kNone && (fault_path_.empty() || fault_path_ == path)) ++fault_count_;
  if (fault_ == Fault::kKill && fault_count_ >= fault_at_) dead_ = true;
  if (dead_) return kGeneralFailure;
  if (fault_ == Fault::kOnce && fault_count_ == fault_at_) {
    fault_ = Fault::kNone;
    return fault_code_;
  }
  if (fault_ == Fault::kFrom && fault_count_ >= fault_at_) return fault_code_;
  return 0;
}

// Matches faults against the path given at opening, even if that was a link or the file has since
// been renamed. An unknown number counts as an empty path, so only a fault armed without a path
// can strike it.
int MemoryBackend::begin(BackendFile file) {
  const Open* f = find(file);
  return begin(f ? f->path : std::string());
}

MemoryBackend::Open* MemoryBackend::find(BackendFile file) {
  if (file < 0 || static_cast<std::size_t>(file) >= open_.size()) return nullptr;
  return open_[static_cast<std::size_t>(file)].get();
}

// The empty path is the current directory; it and the root exist without being in the set.
bool MemoryBackend::directory_exists(const std::string& path) const {
  const std::string dir = without_trailing_slash(path);
  return dir.empty() || dir == "/" || directories_.count(dir) != 0;
}

// For a path already known to lead to nothing: 2 when its directory exists, 3 when it does not.
int MemoryBackend::missing(const std::string& path) const {
  return directory_exists(platform::parent_directory(path)) ? kFileNotFound : kPathNotFound;
}

// Only the whole path is looked up as a link, not the directories on the way. The end of the chain
// may not exist and still gives 0, so callers must look it up themselves. The limit ends a ring of
// links: up to 39 in a row are resolved, beyond that the answer is 3.
int MemoryBackend::follow(const std::string& path, std::string& real) const {
  constexpr int kMaxLinks = 40;
  real = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    auto it = links_.find(real);
    if (it == links_.end()) return 0;
    real = link_destination(real, it->second);
  }
  return kPathNotFound;
}

// Looks at the name itself: a link takes it even when it leads nowhere.
bool MemoryBackend::taken(const std::string& path) const {
  return files_.count(path) != 0 || links_.count(path) != 0 || directory_exists(path);
}

// Compares contents, not paths, so a file locked under one name is also locked when reached
// through a link.
bool MemoryBackend::locked(const std::shared_ptr<Data>& data) const {
  return std::any_of(open_.begin(), open_.end(), [&](const auto& f) { return f && f->lock && f->data == data; });
}

int MemoryBackend::open(const std::string& path, const OpenSpec& how, BackendFile& file, Opened& opened) {
  if (int code = begin(path)) return code;
  // Must come before follow, which would hide that the name is a link. A plain create goes on and
  // writes to the link's target.
  if (links_.count(path) != 0) {
    if (how.own_only) {
      opened.refused_link = true;
      return kAccessDenied;
    }
    if (how.create && how.fresh) return kFileExists;
  }
  std::string real;
  if (int code = follow(path, real)) return code;
  if (directory_exists(real)) return kAccessDenied;
  auto it = files_.find(real);
  std::shared_ptr<Data> data;
  if (it != files_.end()) {
    if (how.create && how.fresh) return kFileExists;
    data = it->second;
  } else if (!how.create) {
    return missing(real);
  } else if (!directory_exists(platform::parent_directory(real))) {
    return kPathNotFound;
  }
  if (data && data->special && (how.file_only || how.own_only)) {
    opened.refused_special = true;
    return kAccessDenied;
  }
  if (data && data->foreign && how.own_only) {
    opened.refused_foreign = true;
    return kAccessDenied;
  }
  // Checked before the emptying below, so a refused locked creation leaves the holder's bytes
  // untouched. An opening without a lock ignores the locks of others.
  if (how.lock && data && locked(data)) return kLockViolation;
  // Emptying a file gives its bytes back to the free space. A special file is opened as it stands.
  if (how.create && !(data && data->special)) {
    if (!data) data = files_[real] = std::make_shared<Data>();
    free_space_ += static_cast<std::int64_t>(data->bytes.size());
    data->bytes.clear();
  }
  auto entry = std::make_unique<Open>();
  entry->data = std::move(data);
  entry->path = path;
  entry->write = how.write || how.create;
  entry->lock = how.lock;
  // The first empty slot is reused and slots are never shifted, so the number of an open file
  // stays valid while others come and go.
  auto slot = std::find(open_.begin(), open_.end(), nullptr);
  if (slot == open_.end()) slot = open_.insert(open_.end(), nullptr);
  *slot = std::move(entry);
  file = static_cast<BackendFile>(slot - open_.begin());
  // Read through the slot because data was moved into the entry, and after the emptying, so a
  // created file reports size 0.
  const Data& seen = *(*slot)->data;
  opened.stream = seen.special;
  opened.regular = !seen.special;
  opened.size = static_cast<long>(seen.bytes.size());
  opened.mtime = seen.mtime;
  return 0;
}

int MemoryBackend::read(BackendFile file, char* into, long count, long at, long& got) {
  got = 0;
  if (int code = begin(file)) return code;
  Open* f = find(file);
  if (!f) return kInvalidHandle;
  const auto& bytes = f->data->bytes;
  // A position at or past the end is no failure: 0 with nothing got, which is how the end of the
  // file shows.
  if (at < 0 || static_cast<std::size_t>(at) >= bytes.size()) return 0;
  got = std::min(count, static_cast<long>(bytes.size()) - at);
  std::memcpy(into, bytes.data() + at, static_cast<std::size_t>(got));
  return 0;
}

// Growing a file takes room from the free space; what does not fit is not
// written, as on a full disk.
int MemoryBackend::write(BackendFile file, const char* from, long count, long at, long& put) {
  put = 0;
  if (int code = begin(file)) return code;
  Open* f = find(file);
  if (!f) return kInvalidHandle;
  if (!f->write) return kAccessDenied;
  if (f->data->special) {  // a device that takes everything
    put = count;
    return 0;
  }
  auto& bytes = f->data->bytes;
  const auto end = static_cast<std::int64_t>(bytes.size());
  // Only bytes past the present end need room, a gap before the position included. With 10 bytes
  // in the file, 6 written at 8 and 1 byte free, growth is 4, short_by is 3 and put is 3: the file
  // ends at 11 and no space is left.
  const std::int64_t growth = std::max<std::int64_t>(0, at + count - end);
  const std::int64_t short_by = std::max<std::int64_t>(0, growth - free_space_);
  put = static_cast<long>(std::max<std::int64_t>(0, count - short_by));
  if (put == 0) return 0;
  if (at + put > end) {
    free_space_ -= at + put - end;
    // The zero fill is what a gap reads as when the write starts past the old end.
    bytes.resize(static_cast<std::size_t>(at + put), '\0');
  }
  std::memcpy(bytes.data() + at, from, static_cast<std::size_t>(put));
  return 0;
}

int MemoryBackend::size(BackendFile file, long& bytes) {
  if (int code = begin(file)) return code;
  Open* f = find(file);
  if (!f) return kInvalidHandle;
  bytes = static_cast<long>(f->data->bytes.size());
  return 0;
}

// Writes land in the contents at once, so there is nothing to flush; the call still counts and can
// be made to fail.
int MemoryBackend::sync(BackendFile file) {
  if (int code = begin(file)) return code;
  return find(file) ? 0 : kInvalidHandle;
}

int MemoryBackend::set_permissions(BackendFile file, unsigned permissions) {
  if (int code = begin(file)) return code;
  Open* f = find(file);
  if (!f) return kInvalidHandle;
  f->data->permissions = permissions;
  return 0;
}

int MemoryBackend::close(BackendFile file) {
  const int code = begin(file);
  // A killed program closes nothing: the entry stays, and open_files still counts it, until
  // restart.
  if (dead_) return code;
  if (!find(file)) return code != 0 ? code : kInvalidHandle;
  open_[static_cast<std::size_t>(file)].reset();  // gone even when the close fails
  return code;
}

int MemoryBackend::erase(const std::string& path) {
  if (int code = begin(path)) return code;
  if (links_.erase(path) != 0) return 0;  // the link goes, never its target
  auto it = files_.find(path);
  if (it == files_.end()) return directory_exists(path) ? kAccessDenied : missing(path);
  free_space_ += static_cast<std::int64_t>(it->second->bytes.size());
  files_.erase(it);
  return 0;
}

int MemoryBackend::rename(const std::string& from, const std::string& to) {
  if (int code = begin(from)) return code;
  // The target is refused only when the source exists, so a missing source gets its own code, 2 or
  // 3, instead of 80.
  if (taken(to) && links_.count(from) + files_.count(from) != 0) return kFileExists;
  if (auto link = links_.find(from); link != links_.end()) {
    if (!directory_exists(platform::parent_directory(to))) return kPathNotFound;
    // The text is taken out before erase destroys it. It moves unchanged, so a relative link now
    // leads from its new directory.
    std::string target = std::move(link->second);
    links_.erase(link);
    links_[to] = std::move(target);
    return 0;
  }
  auto it = files_.find(from);
  if (it == files_.end()) return directory_exists(from) ? kAccessDenied : missing(from);
  if (!directory_exists(platform::parent_directory(to))) return kPathNotFound;
  auto data = std::move(it->second);
  files_.erase(it);
  files_[to] = std::move(data);
  return 0;
}

// All refusals come before the first change, and the whole exchange counts as one operation. A
// fault or a kill therefore finds either the old file under the name or the new one, never a
// half-done state.
int MemoryBackend::replace(const std::string& from, const std::string& to) {
  if (int code = begin(from)) return code;
  const auto link = links_.find(from);
  auto it = files_.find(from);
  if (link == links_.end() && it == files_.end()) return directory_exists(from) ? kAccessDenied : missing(from);
  if (directory_exists(to)) return kAccessDenied;
  if (!directory_exists(platform::parent_directory(to))) return kPathNotFound;
  // The name `to` is taken over, a link there included, never its target.
  if (auto old = files_.find(to); old != files_.end()) {
    free_space_ += static_cast<std::int64_t>(old->second->bytes.size());
    files_.erase(old);
  }
  if (link != links_.end()) {
    std::string target = link->second;
    links_.erase(from);
    links_[to] = std::move(target);
    return 0;
  }
  // A link under the target name has to go before the file takes it, or follow would still lead
  // past the new file.
  links_.erase(to);
  auto data = std::move(it->second);
  files_.erase(it);
  files_[to] = std::move(data);
  return 0;
}

// Describes what the links lead to. A ring of links gives 3, and info is then left cleared.
int MemoryBackend::stat(const std::string& path, PathInfo& info) {
  if (int code = begin(path)) return code;
  info = PathInfo{};
  std::string real;
  if (int code = follow(path, real)) return code;
  if (auto it = files_.find(real); it != files_.end()) {
    info.regular = !it->second->special;
    info.size = static_cast<long>(it->second->bytes.size());
    info.mtime = it->second->mtime;
    info.permissions = it->second->permissions;
    return 0;
  }
  if (directory_exists(real)) {
    info.directory = true;
    return 0;
  }
  return missing(real);
}

int MemoryBackend::read_link(const std::string& path, std::string& target) {
  if (int code = begin(path)) return code;
  if (auto it = links_.find(path); it != links_.end()) {
    target = it->second;
    return 0;
  }
  return files_.count(path) != 0 || directory_exists(path) ? kInvalidParameter : missing(path);
}

// Entries are appended, files first and then links, so they are not in one sorted order. Special
// files are left out.
int MemoryBackend::list(const std::string& dir, const std::string& pattern, bool /*details*/,
                        std::vector<DirEntry>& files) {
  if (int code = begin(dir)) return code;
  const std::string wanted = without_trailing_slash(dir);
  if (!directory_exists(wanted)) return kPathNotFound;
  for (const auto& [path, data] : files_) {
    if (platform::parent_directory(path) != wanted || data->special) continue;
    const auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (matches(name, pattern)) files.push_back({name, static_cast<long>(data->bytes.size()), data->mtime});
  }
  // A link is listed under its own name when it leads to a file.
  for (const auto& [path, target] : links_) {
    std::string real;
    // Links that go round are skipped here, and those leading to nothing, to a directory or to a
    // special file just below. A listed link carries the size and date of its target.
    if (platform::parent_directory(path) != wanted || !matches(name_of(path), pattern) || follow(path, real) != 0)
      continue;
    auto it = files_.find(real);
    if (it == files_.end() || it->second->special) continue;
    files.push_back({name_of(path), static_cast<long>(it->second->bytes.size()), it->second->mtime});
  }
  return 0;
}

int MemoryBackend::same_file(BackendFile file, const std::string& path, bool& same) {
  if (int code = begin(path)) return code;
  const Open* f = find(file);
  if (!f) return kInvalidHandle;
  std::string real;
  if (int code = follow(path, real)) return code;
  auto it = files_.find(real);
  if (it == files_.end()) return missing(real);
  // Compares the contents by identity, not by bytes: a renamed file is still the same, while a
  // file put in its place is not, even with equal bytes.
  same = it->second == f->data;
  return 0;
}

int MemoryBackend::current_dir(std::string& path) {
  if (int code = begin(current_dir_)) return code;
  path = current_dir_;
  return 0;
}

// One figure serves all directories; dir is only checked for existence.
int MemoryBackend::free_space(const std::string& dir, std::int64_t& bytes) {
  if (int code = begin(dir)) return code;
  if (!directory_exists(dir)) return missing(dir);
  bytes = free_space_;
  return 0;
}

}  // namespace quillor::file
