#include "platform/base/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quillor::file {

namespace {

// DOS codes the program shows texts for; only the ones named here are used
// outside the table below.
constexpr int kInvalidHandle = 6;
constexpr int kAccessDenied = 5;
constexpr int kPathNotFound = 3;
constexpr int kSeekError = 25;
constexpr int kInvalidParameter = 87;
constexpr int kGeneralFailure = 31;

// The one mapping of system errors onto the DOS codes the screens explain.
// A write and a read fault differ only for EIO and the disk-full family.
struct ErrnoCode {
  int errno_value;
  int on_read;
  int on_write;
};
constexpr std::array<ErrnoCode, 28> kErrnoTable{{
    {ENOENT, 2, 2},         // file not found
    {ENOTDIR, 3, 3},        // path not found
    {ENAMETOOLONG, 3, 3},   //
    {ELOOP, 3, 3},          //
    {EMFILE, 4, 4},         // too many open files
    {ENFILE, 4, 4},         //
    {EACCES, 5, 5},         // access denied
    {EPERM, 5, 5},          //
    {EISDIR, 5, 5},         //
    {ENOTEMPTY, 5, 5},      //
    {EBADF, 6, 6},          // invalid handle
    {ENOMEM, 8, 8},         // not enough memory
    {EROFS, 19, 19},        // write-protected medium
    {ENXIO, 21, 21},        // drive (device) not ready
    {ENODEV, 21, 21},       //
    {ENOMEDIUM, 21, 21},    //
    {EIO, 30, 29},          // read fault / write fault
    {ENOSPC, 29, 29},       // disk full shows as a write fault
    {EDQUOT, 29, 29},       //
    {EFBIG, 29, 29},        //
    {ESPIPE, 25, 25},       // seek error
    {EBUSY, 32, 32},        // sharing violation
    {ETXTBSY, 32, 32},      //
    {EWOULDBLOCK, 33, 33},  // lock violation (a lock held elsewhere)
    {EXDEV, 17, 17},        // not the same device
    {EEXIST, 80, 80},       // file exists
    {EINVAL, 87, 87},       // invalid parameter
    {ENOTSUP, 1, 1},        // invalid function
}};

constexpr long kBlock = 16384;
// A refill keeps this much before the requested position, so that a reader
// stepping back a few bytes right after crossing a block stays buffered.
constexpr long kBackMargin = 512;

struct OpenFile {
  int fd = -1;
  Mode mode = Mode::kRead;
  bool seekable = true;
  long pos = 0;        // the program's position; the kernel's is not used
  long buf_start = 0;  // file offset of buffer[0]
  long buf_len = 0;    // valid bytes in the buffer
  std::unique_ptr<char[]> buffer;
};

struct FileLayer {
  std::vector<std::unique_ptr<OpenFile>> open;  // index = handle
  int last_error = 0;
  long os_reads = 0;
};

// Initialised before anything runs, so that reaching it costs no check on
// each of the many small calls of the readers.
constinit FileLayer file_layer;

FileLayer& layer() { return file_layer; }

int fail(int code) {
  layer().last_error = code;
  return code;
}

// DOS tells a missing directory ("path not found") from a missing file;
// the system says ENOENT for both.
void fail_path(const std::string& path, bool writing) {
  const int saved = errno;
  if (saved == ENOENT) {
    const auto slash = path.rfind('/');
    struct stat st {};
    if (slash != std::string::npos && slash > 0 && ::stat(path.substr(0, slash).c_str(), &st) != 0) {
      fail(kPathNotFound);
      return;
    }
  }
  fail(dos_error(saved, writing));
}

void fail_errno(bool writing) { fail(dos_error(errno, writing)); }

OpenFile* slot(Handle h) {
  auto& open = layer().open;
  if (h < 0 || static_cast<std::size_t>(h) >= open.size() || !open[static_cast<std::size_t>(h)]) {
    fail(kInvalidHandle);
    return nullptr;
  }
  return open[static_cast<std::size_t>(h)].get();
}

Handle install(int fd, Mode mode) {
  auto f = std::make_unique<OpenFile>();
  f->fd = fd;
  f->mode = mode;
  f->seekable = ::lseek(fd, 0, SEEK_CUR) >= 0;
  auto& open = layer().open;
  auto free_slot = std::find(open.begin(), open.end(), nullptr);
  if (free_slot != open.end()) {
    *free_slot = std::move(f);
    return static_cast<Handle>(free_slot - open.begin());
  }
  open.push_back(std::move(f));
  return static_cast<Handle>(open.size() - 1);
}

int open_fd(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// A directory is not a file for this program, as it was not under DOS.
bool is_directory(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

long os_pread(OpenFile& f, char* into, long count, long at) {
  ssize_t n;
  do {
    ++layer().os_reads;
    n = f.seekable ? ::pread(f.fd, into, static_cast<std::size_t>(count), at)
                   : ::read(f.fd, into, static_cast<std::size_t>(count));
  } while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

bool in_buffer(const OpenFile& f) { return f.pos >= f.buf_start && f.pos < f.buf_start + f.buf_len; }

bool refill(OpenFile& f) {
  if (!f.buffer) f.buffer = std::make_unique<char[]>(kBlock);
  const long start = f.pos - std::min(f.pos, kBackMargin);
  const long n = os_pread(f, f.buffer.get(), kBlock, start);
  if (n < 0) {
    f.buf_len = 0;
    return false;
  }
  f.buf_start = start;
  f.buf_len = n;
  return true;
}

long read_unbuffered(OpenFile& f, char* out, long count) {
  const long n = os_pread(f, out, count, f.pos);
  if (n < 0) {
    fail_errno(false);
    return -1;
  }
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
      const long n = os_pread(f, out + done, wanted, f.pos);
      if (n < 0) return fail_errno(false), -1;
      f.pos += n;
      done += n;
      if (n < wanted) break;  // end of file
    } else {
      if (!refill(f)) return fail_errno(false), -1;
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
    std::memcpy(f.buffer.get() + (from - f.buf_start), data + (from - at),
                static_cast<std::size_t>(to - from));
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

int dos_error(int errno_value, bool writing) {
  if (errno_value == 0) return 0;
  for (const ErrnoCode& e : kErrnoTable)
    if (e.errno_value == errno_value) return writing ? e.on_write : e.on_read;
  return kGeneralFailure;
}

Handle open(const std::string& path, Mode mode) {
  const int fd = open_fd(path, mode == Mode::kRead ? O_RDONLY : O_RDWR);
  if (fd < 0) return fail_path(path, false), kNoHandle;
  if (is_directory(fd)) {
    ::close(fd);
    return fail(kAccessDenied), kNoHandle;
  }
  if (mode == Mode::kExclusive && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    fail_errno(false);
    ::close(fd);
    return kNoHandle;
  }
  layer().last_error = 0;
  return install(fd, mode);
}

Handle create(const std::string& path) {
  const int fd = open_fd(path, O_RDWR | O_CREAT | O_TRUNC);
  if (fd < 0) return fail_path(path, true), kNoHandle;
  layer().last_error = 0;
  return install(fd, Mode::kReadWrite);
}

long read(Handle h, void* buffer, long count) {
  OpenFile* f = slot(h);
  if (!f) return -1;
  if (count < 0) return fail(kInvalidParameter), -1;
  layer().last_error = 0;
  if (count == 0) return 0;
  char* out = static_cast<char*>(buffer);
  return f->seekable ? read_buffered(*f, out, count) : read_unbuffered(*f, out, count);
}

const char* peek(Handle h, long& available) {
  available = 0;
  OpenFile* f = slot(h);
  if (!f) return nullptr;
  if (!f->seekable) return fail(kSeekError), nullptr;
  layer().last_error = 0;
  if (!in_buffer(*f)) {
    if (!refill(*f)) return fail_errno(false), nullptr;
    if (!in_buffer(*f)) return nullptr;  // end of file
  }
  available = f->buf_start + f->buf_len - f->pos;
  return f->buffer.get() + (f->pos - f->buf_start);
}

long write(Handle h, const void* buffer, long count) {
  OpenFile* f = slot(h);
  if (!f) return -1;
  if (f->mode == Mode::kRead) return fail(kAccessDenied), -1;
  if (count < 0) return fail(kInvalidParameter), -1;
  layer().last_error = 0;
  const char* data = static_cast<const char*>(buffer);
  long done = 0;
  while (done < count) {
    const auto left = static_cast<std::size_t>(count - done);
    const ssize_t n =
        f->seekable ? ::pwrite(f->fd, data + done, left, f->pos + done) : ::write(f->fd, data + done, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      fail_errno(true);
      break;
    }
    done += n;
  }
  if (f->buffer) update_buffer(*f, data, done, f->pos);
  f->pos += done;
  return layer().last_error == 0 ? done : -1;
}

long seek(Handle h, long offset, Whence whence) {
  OpenFile* f = slot(h);
  if (!f) return -1;
  if (!f->seekable) return fail(kSeekError), -1;
  long base = 0;
  if (whence == Whence::kCurrent) base = f->pos;
  if (whence == Whence::kEnd) {
    base = size(h);
    if (base < 0) return -1;
  }
  if (offset < 0 && base + offset < 0) return fail(kSeekError), -1;
  layer().last_error = 0;
  f->pos = base + offset;
  return f->pos;
}

long tell(Handle h) {
  OpenFile* f = slot(h);
  if (!f) return -1;
  layer().last_error = 0;
  return f->pos;
}

long size(Handle h) {
  OpenFile* f = slot(h);
  if (!f) return -1;
  struct stat st {};
  if (::fstat(f->fd, &st) != 0) return fail_errno(false), -1;
  layer().last_error = 0;
  return static_cast<long>(st.st_size);
}

bool close(Handle h) {
  OpenFile* f = slot(h);
  if (!f) return false;
  const int rc = ::close(f->fd);  // the descriptor is gone even when this fails
  layer().open[static_cast<std::size_t>(h)].reset();
  if (rc != 0 && errno != EINTR) return fail_errno(true), false;
  layer().last_error = 0;
  return true;
}

bool erase(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return fail_path(path, true), false;
  layer().last_error = 0;
  return true;
}

// An existing target is refused, as DOS did: the caller erases it first,
// so a failed erase never lets a rename overwrite data silently.
bool rename(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != ENOSYS && errno != EINVAL) return fail_path(errno == ENOENT ? from : to, true), false;
    // A file system without the no-replace flag: check, then rename.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return fail(dos_error(EEXIST)), false;
    if (::rename(from.c_str(), to.c_str()) != 0) return fail_errno(true), false;
  }
  layer().last_error = 0;
  return true;
}

bool exists(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    layer().last_error = 0;
    return true;
  }
  // Not being there is the answer, not a failure.
  layer().last_error = (errno == ENOENT || errno == ENOTDIR) ? 0 : dos_error(errno);
  return false;
}

bool matches(const std::string& name, const std::string& pattern) {
  // DOS lets "X.*" match a name without an extension, and "*.*" anything.
  const std::string_view p(pattern);
  if (p.size() >= 2 && p.substr(p.size() - 2) == ".*" && name.find('.') == std::string::npos)
    return glob(name, p.substr(0, p.size() - 2));
  return glob(name, p);
}

std::vector<DirEntry> list(const std::string& dir, const std::string& pattern) {
  std::vector<DirEntry> found;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) {
    fail(errno == ENOENT ? kPathNotFound : dos_error(errno));
    return found;
  }
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || !matches(name, pattern)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(d), e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    found.push_back({name, static_cast<long>(st.st_size), static_cast<std::int64_t>(st.st_mtime)});
  }
  ::closedir(d);
  std::sort(found.begin(), found.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  layer().last_error = 0;
  return found;
}

std::string current_dir() {
  std::string path(256, '\0');
  while (::getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) {
      fail_errno(false);
      return {};
    }
    path.resize(path.size() * 2);
  }
  path.resize(std::strlen(path.c_str()));
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  layer().last_error = 0;
  return path;
}

std::int64_t free_space(const std::string& dir) {
  struct statvfs st {};
  if (::statvfs(dir.empty() ? "." : dir.c_str(), &st) != 0) return fail_errno(false), -1;
  layer().last_error = 0;
  return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}

int last_error() { return layer().last_error; }

void set_last_error(int code) { layer().last_error = code; }

int descriptor(Handle h) {
  auto& open = layer().open;
  if (h < 0 || static_cast<std::size_t>(h) >= open.size() || !open[static_cast<std::size_t>(h)]) return -1;
  return open[static_cast<std::size_t>(h)]->fd;
}

long os_reads() { return layer().os_reads; }

void reset() {
  auto& state = layer();
  for (auto& f : state.open)
    if (f) ::close(f->fd);
  state = FileLayer{};
}

}  // namespace quillor::file
