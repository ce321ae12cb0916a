#include "platform/base/file.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/file_backend.h"
#include "platform/base/strings.h"

namespace quillor::file {

namespace {

using namespace dos;

constexpr long kBlock = 16384;
// A refill keeps this much before the requested position, so that a reader
// stepping back a few bytes right after crossing a block stays buffered.
constexpr long kBackMargin = 512;

struct OpenFile {
  BackendFile file = -1;
  Mode mode = Mode::kRead;
  bool seekable = true;
  int error = 0;       // of the last operation on this handle
  long pos = 0;        // the program's position; the system's is not used
  long buf_start = 0;  // file offset of buffer[0]
  long buf_len = 0;    // valid bytes in the buffer
  std::unique_ptr<char[]> buffer;
};

struct FileLayer {
  std::vector<std::unique_ptr<OpenFile>> open;  // index = handle
  int last_error = 0;
  long os_reads = 0;
  long os_read_bytes = 0;
};

// Initialised before anything runs, so that reaching it costs no check on
// each of the many small calls of the readers.
constinit FileLayer file_layer;
constinit Backend* current_backend = nullptr;

FileLayer& layer() { return file_layer; }

Backend& backend() { return current_backend ? *current_backend : posix_backend(); }

// The outcome of an operation on a path, or on a handle no longer open.
int note(int code) {
  layer().last_error = code;
  return code;
}

// The outcome of an operation on an open handle: kept on the handle too.
int note(OpenFile& f, int code) {
  f.error = code;
  return note(code);
}

OpenFile* find(Handle h) {
  auto& open = layer().open;
  if (h < 0 || static_cast<std::size_t>(h) >= open.size()) return nullptr;
  return open[static_cast<std::size_t>(h)].get();
}

OpenFile* slot(Handle h) {
  OpenFile* f = find(h);
  if (!f) note(kInvalidHandle);
  return f;
}

Handle install(BackendFile file, Mode mode, bool stream) {
  auto f = std::make_unique<OpenFile>();
  f->file = file;
  f->mode = mode;
  f->seekable = !stream;
  auto& open = layer().open;
  auto free_slot = std::find(open.begin(), open.end(), nullptr);
  if (free_slot == open.end()) free_slot = open.insert(open.end(), nullptr);
  *free_slot = std::move(f);
  return static_cast<Handle>(free_slot - open.begin());
}

Handle open_with(const std::string& path, const OpenSpec& how, Mode mode, Opened& opened) {
  BackendFile file = -1;
  if (note(backend().open(path, how, file, opened)) != 0) return kNoHandle;
  return install(file, mode, opened.stream);
}

OpenSpec opening_for(Mode mode) {
  OpenSpec how;
  how.write = mode != Mode::kRead;
  how.lock = mode == Mode::kExclusive;
  return how;
}

// Bytes from the backend at the handle's `at` (in order for a stream);
// -1 on failure, with its code noted.
long os_read(OpenFile& f, char* into, long count, long at) {
  ++layer().os_reads;
  long got = 0;
  if (note(f, backend().read(f.file, into, count, f.seekable ? at : -1, got)) != 0) return -1;
  layer().os_read_bytes += got;
  return got;
}

bool in_buffer(const OpenFile& f) { return f.pos >= f.buf_start && f.pos < f.buf_start + f.buf_len; }

bool refill(OpenFile& f) {
  if (!f.buffer) f.buffer = std::make_unique<char[]>(kBlock);
  const long start = f.pos - std::min(f.pos, kBackMargin);
  const long n = os_read(f, f.buffer.get(), kBlock, start);
  if (n < 0) {
    f.buf_len = 0;
    return false;
  }
  f.buf_start = start;
  f.buf_len = n;
  return true;
}

long read_unbuffered(OpenFile& f, char* out, long count) {
  const long n = os_read(f, out, count, f.pos);
  if (n < 0) return -1;
  f.pos += n;
  return n;
}

long read_buffered(OpenFile& f, char* out, long count) {
  long done = 0;
  while (done < count) {
    if (in_buffer(f)) {
      const long n = std::min(count - done, f.buf_start + f.buf_len - f.pos);
      std::memcpy(out + done, f.buffer.get() + (f.pos - f.buf_start), static_cast<std::size_t>(n));
      f.pos += n;
      done += n;
    } else if (count - done >= kBlock) {
      // A large request goes straight to the caller's memory.
      const long wanted = count - done;
      const long n = os_read(f, out + done, wanted, f.pos);
      if (n < 0) return -1;
      f.pos += n;
      done += n;
      if (n < wanted) break;  // end of file
    } else {
      if (!refill(f)) return -1;
      if (!in_buffer(f)) break;  // end of file
    }
  }
  return done;
}

// Keeps the buffered copy equal to the file after `n` bytes went to `at`.
void update_buffer(OpenFile& f, const char* data, long n, long at) {
  const long from = std::max(at, f.buf_start);
  const long to = std::min(at + n, f.buf_start + f.buf_len);
  if (from < to)
    std::memcpy(f.buffer.get() + (from - f.buf_start), data + (from - at), static_cast<std::size_t>(to - from));
}

// Matches from the first "*" on, never going back further than the last
// star met, so a long name costs at most name × pattern steps.
bool glob(std::string_view name, std::string_view pattern) {
  auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

Handle open(const std::string& path, Mode mode) {
  Opened opened;
  return open_with(path, opening_for(mode), mode, opened);
}

Handle create(const std::string& path) {
  OpenSpec how;
  how.write = how.create = true;
  Opened opened;
  return open_with(path, how, Mode::kReadWrite, opened);
}

Handle create_new(const std::string& path) {
  // Erasing takes the name away, a link's included, and never its target.
  const int erased = backend().erase(path);
  if (erased != 0 && erased != kFileNotFound) return note(erased), kNoHandle;
  OpenSpec how;
  how.write = how.create = how.fresh = true;
  Opened opened;
  return open_with(path, how, Mode::kReadWrite, opened);
}

Handle open_file(const std::string& path, Mode mode, FileCheck& check) {
  OpenSpec how = opening_for(mode);
  how.file_only = true;
  Opened opened;
  const Handle h = open_with(path, how, mode, opened);
  check = FileCheck{h != kNoHandle, opened.size, opened.mtime, opened.refused_special};
  return h;
}

Handle open_own(const std::string& path, Mode mode, FileCheck& check) {
  OpenSpec how = opening_for(mode);
  how.file_only = how.own_only = true;
  Opened opened;
  const Handle h = open_with(path, how, mode, opened);
  check = FileCheck{h != kNoHandle,         opened.size,         opened.mtime,
                    opened.refused_special, opened.refused_link, opened.refused_foreign};
  return h;
}

long read(Handle h, void* buffer, long count) {
  OpenFile* f = slot(h);
  if (!f) return -1;
  if (count < 0) return note(*f, kInvalidParameter), -1;
  note(*f, 0);
  if (count == 0) return 0;
  char* out = static_cast<char*>(buffer);
  return f->seekable ? read_buffered(*f, out, count) : read_unbuffered(*f, out, count);
}

long read_through(Handle h, void* buffer, long count) {
  OpenFile* f = slot(h);
  if (!f) return -1;
  if (count < 0) return note(*f, kInvalidParameter), -1;
  note(*f, 0);
  // A block buffered before stays valid: writes keep it equal to the file.
  return read_unbuffered(*f, static_cast<char*>(buffer), count);
}

const char* peek(Handle h, long& available) {
  available = 0;
  OpenFile* f = slot(h);
  if (!f) return nullptr;
  if (!f->seekable) return note(*f, kSeekError), nullptr;
  note(*f, 0);
  if (!in_buffer(*f)) {
    if (!refill(*f)) return nullptr;
    if (!in_buffer(*f)) return nullptr;  // end of file
  }
  available = f->buf_start + f->buf_len - f->pos;
  return f->buffer.get() + (f->pos - f->buf_start);
}

long write(Handle h, const void* buffer, long count) {
  OpenFile* f = slot(h);
  if (!f) return -1;
  if (f->mode == Mode::kRead) return note(*f, kAccessDenied), -1;
  if (count < 0) return note(*f, kInvalidParameter), -1;
  const char* data = static_cast<const char*>(buffer);
  int code = 0;
  long done = 0;
  while (done < count && code == 0) {
    long put = 0;
    code = backend().write(f->file, data + done, count - done, f->seekable ? f->pos + done : -1, put);
    if (code == 0 && put == 0) code = kWriteFault;  // the medium is full
    done += put;
  }
  if (f->buffer) update_buffer(*f, data, done, f->pos);
  f->pos += done;
  return note(*f, code) == 0 ? done : -1;
}

long seek(Handle h, long offset, Whence whence) {
  OpenFile* f = slot(h);
  if (!f) return -1;
  if (!f->seekable) return note(*f, kSeekError), -1;
  long base = 0;
  if (whence == Whence::kCurrent) base = f->pos;
  if (whence == Whence::kEnd) {
    base = size(h);
    if (base < 0) return -1;
  }
  if (offset < 0 && base + offset < 0) return note(*f, kSeekError), -1;
  note(*f, 0);
  f->pos = base + offset;
  return f->pos;
}

long tell(Handle h) {
  OpenFile* f = slot(h);
  if (!f) return -1;
  note(*f, 0);
  return f->pos;
}

long size(Handle h) {
  OpenFile* f = slot(h);
  if (!f) return -1;
  long bytes = 0;
  if (note(*f, backend().size(f->file, bytes)) != 0) return -1;
  return bytes;
}

bool sync(Handle h) {
  OpenFile* f = slot(h);
  if (!f) return false;
  return note(*f, backend().sync(f->file)) == 0;
}

bool sync_dir(const std::string& dir) { return note(backend().sync_dir(dir)) == 0; }

bool close(Handle h) {
  OpenFile* f = slot(h);
  if (!f) return false;
  const int code = backend().close(f->file);
  layer().open[static_cast<std::size_t>(h)].reset();
  return note(code) == 0;
}

int error(Handle h) {
  const OpenFile* f = find(h);
  return f ? f->error : kInvalidHandle;
}

bool erase(const std::string& path) { return note(backend().erase(path)) == 0; }

// An existing target is refused, as DOS did: the caller erases it first,
// so a failed erase never lets a rename overwrite data silently.
bool rename(const std::string& from, const std::string& to) { return note(backend().rename(from, to)) == 0; }

bool replace(const std::string& from, const std::string& to) { return note(backend().replace(from, to)) == 0; }

bool exists(const std::string& path) {
  PathInfo info;
  const int code = backend().stat(path, info);
  // Not being there is the answer, not a failure.
  note(code == 2 || code == 3 ? 0 : code);
  return code == 0;
}

bool look(const std::string& path, PathLook& found) {
  PathInfo info;
  const int code = backend().stat(path, info);
  found = PathLook{};
  if (code == kFileNotFound || code == kPathNotFound) return note(0), true;
  if (note(code) != 0) return false;
  found.kind = info.directory ? PathKind::kDirectory : info.regular ? PathKind::kRegular : PathKind::kOther;
  found.permissions = info.permissions & 07777U;
  return true;
}

bool set_permissions(Handle h, unsigned permissions) {
  OpenFile* f = slot(h);
  if (!f) return false;
  return note(*f, backend().set_permissions(f->file, permissions & 07777U)) == 0;
}

namespace {

constexpr std::string_view kTemporaryEnd = ".tmp";

// The directory part of `path` (with its "/", or "") and the hidden prefix
// of the temporaries beside it: ".NAME.".
std::pair<std::string, std::string> temporary_parts(const std::string& path) {
  std::string dir = platform::directory_of(path);
  std::string prefix(1, '.');
  prefix.append(path, dir.size(), std::string::npos).push_back('.');
  return {std::move(dir), std::move(prefix)};
}

}  // namespace

std::string temporary_beside(const std::string& path) {
  const auto [dir, prefix] = temporary_parts(path);
  return dir + prefix + std::to_string(::getpid()) + std::string(kTemporaryEnd);
}

void remove_stale_temporaries(const std::string& path) {
  const auto [dir, prefix] = temporary_parts(path);
  for (const DirEntry& f : list(dir.empty() ? "." : dir, prefix + "*" + std::string(kTemporaryEnd), false)) {
    const std::string pid = f.name.substr(prefix.size(), f.name.size() - prefix.size() - kTemporaryEnd.size());
    if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto owner = static_cast<pid_t>(std::stol(pid));
    if (owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH) erase(dir + f.name);
  }
}

std::string resolved(const std::string& path) {
  // As many links as the system follows in one name.
  constexpr int kMaxLinks = 40;
  std::string at = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    std::string target;
    const int code = backend().read_link(at, target);
    if (code != 0 && code != kInvalidParameter && code != kFileNotFound && code != kPathNotFound)
      return note(code), std::string();
    if (code != 0 || target.empty()) {
      note(0);
      return at;
    }
    const auto slash = at.rfind('/');
    at = target.front() == '/' || slash == std::string::npos ? target : at.substr(0, slash + 1) + target;
  }
  note(0);
  return path;
}

bool same_file(Handle h, const std::string& path) {
  OpenFile* f = slot(h);
  if (!f) return false;
  bool same = false;
  return note(*f, backend().same_file(f->file, path, same)) == 0 && same;
}

bool same_file(const std::string& a, const std::string& b) {
  const Handle h = open(a, Mode::kRead);
  if (h == kNoHandle) return false;
  const bool same = same_file(h, b);
  close(h);
  return same;
}

bool describe(const std::string& path, DirEntry& entry) {
  PathInfo info;
  if (note(backend().stat(path, info)) != 0 || !info.regular) return false;
  entry.size = info.size;
  entry.mtime = info.mtime;
  return true;
}

bool matches(const std::string& name, const std::string& pattern) {
  // DOS lets "X.*" match a name without an extension, and "*.*" anything.
  const std::string_view p(pattern);
  if (p.size() >= 2 && p.substr(p.size() - 2) == ".*" && name.find('.') == std::string::npos)
    return glob(name, p.substr(0, p.size() - 2));
  return glob(name, p);
}

std::string on_disk(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = path.substr(dir.size());
  // A name is its own pattern when it holds no wildcard.
  if (name.empty() || name.find_first_of("*?") != std::string::npos) return path;
  const std::vector<DirEntry> found = list(dir, name, false);
  note(0);
  for (const DirEntry& e : found)
    if (e.name == name) return path;
  return found.empty() ? path : dir + found.front().name;
}

std::vector<DirEntry> list(const std::string& dir, const std::string& pattern, bool details) {
  std::vector<DirEntry> found;
  if (note(backend().list(dir, pattern, details, found)) != 0) return {};
  std::sort(found.begin(), found.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return found;
}

std::string current_dir() {
  std::string path;
  if (note(backend().current_dir(path)) != 0) return {};
  return path;
}

std::int64_t free_space(const std::string& dir) {
  std::int64_t bytes = 0;
  if (note(backend().free_space(dir, bytes)) != 0) return -1;
  return bytes;
}

int last_error() { return layer().last_error; }

void set_last_error(int code) { layer().last_error = code; }

int descriptor(Handle h) {
  const OpenFile* f = find(h);
  return f ? backend().descriptor(f->file) : -1;
}

long os_reads() { return layer().os_reads; }

long os_read_bytes() { return layer().os_read_bytes; }

void reset() {
  auto& state = layer();
  for (auto& f : state.open)
    if (f) backend().close(f->file);
  state = FileLayer{};
}

void set_backend(Backend* replacement) {
  reset();
  current_backend = replacement;
}

}  // namespace quillor::file
