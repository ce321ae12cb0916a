// The system's files under the file layer, and the one mapping of system
// errors onto DOS codes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/base/file_backend.h"

namespace quillor::file {

namespace {

using namespace dos;

// A write and a read fault differ only for EIO. Every errno value the file
// layer's calls can give has its nearest DOS meaning here; a full disk
// (ENOSPC, EDQUOT, EFBIG) stays a write fault: the disk-full code of later
// DOS versions (39) is one of the reserved codes of the error texts.
struct ErrnoCode {
  int errno_value;
  int on_read;
  int on_write;
};
constexpr std::array<ErrnoCode, 50> kErrnoTable{{
    {ENOSYS, 1, 1},          // invalid function
    {ENOTSUP, 1, 1},         // (EOPNOTSUPP is the same value)
    {ENOTTY, 1, 1},          //
    {ENOENT, 2, 2},          // file not found
    {ENOTDIR, 3, 3},         // path not found
    {ENAMETOOLONG, 3, 3},    //
    {ELOOP, 3, 3},           //
    {EMFILE, 4, 4},          // too many open files
    {ENFILE, 4, 4},          //
    {EACCES, 5, 5},          // access denied
    {EPERM, 5, 5},           //
    {EISDIR, 5, 5},          //
    {ENOTEMPTY, 5, 5},       //
    {EMLINK, 5, 5},          //
    {EBADF, 6, 6},           // invalid handle
    {ESTALE, 6, 6},          // the file behind the handle is gone from its server
    {ENOMEM, 8, 8},          // not enough memory
    {EFAULT, 9, 9},          // invalid memory block address
    {EXDEV, 17, 17},         // not the same device
    {EROFS, 19, 19},         // write-protected medium
    {ENXIO, 21, 21},         // drive (device) not ready
    {ENODEV, 21, 21},        //
    {ENOMEDIUM, 21, 21},     //
    {ESPIPE, 25, 25},        // seek error
    {EIO, 30, 29},           // read fault / write fault
    {ENOSPC, 29, 29},        // a full disk shows as a write fault
    {EDQUOT, 29, 29},        //
    {EFBIG, 29, 29},         //
    {EPIPE, 29, 29},         // the reader of a pipe went away
    {EBUSY, 32, 32},         // sharing violation: the file is in use
    {ETXTBSY, 32, 32},       //
    {EWOULDBLOCK, 33, 33},   // lock violation (a lock held elsewhere; EAGAIN is the same value)
    {EDEADLK, 33, 33},       //
    {ENOLCK, 36, 36},        // sharing buffer overflow: no room left for locks
    {ENETDOWN, 59, 59},      // network error (a file on a network file system)
    {ENETUNREACH, 59, 59},   //
    {ENETRESET, 59, 59},     //
    {ECONNABORTED, 59, 59},  //
    {ECONNRESET, 59, 59},    //
    {ECONNREFUSED, 59, 59},  //
    {ENOTCONN, 59, 59},      //
    {ETIMEDOUT, 59, 59},     //
    {EHOSTDOWN, 59, 59},     //
    {EHOSTUNREACH, 59, 59},  //
    {EREMOTEIO, 59, 59},     //
    {ENOLINK, 59, 59},       //
    {ECOMM, 59, 59},         //
    {EEXIST, 80, 80},        // file exists
    {EINVAL, 87, 87},        // invalid parameter
    {EOVERFLOW, 87, 87},     //
}};

constexpr bool each_errno_once() {
  for (std::size_t i = 0; i < kErrnoTable.size(); ++i)
    for (std::size_t j = i + 1; j < kErrnoTable.size(); ++j)
      if (kErrnoTable[i].errno_value == kErrnoTable[j].errno_value) return false;
  return true;
}
static_assert(each_errno_once(), "an errno value given two DOS codes");

int code_of(bool writing) { return dos_error(errno, writing); }

// A system call again as long as a signal interrupts it.
template <class Call>
auto again(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

// DOS tells a missing directory ("path not found") from a missing file;
// the system says ENOENT for both.
int path_error(const std::string& path, bool writing) {
  const int saved = errno;
  if (saved == ENOENT) {
    const auto slash = path.rfind('/');
    struct stat st {};
    if (slash != std::string::npos && slash > 0 && ::stat(path.substr(0, slash).c_str(), &st) != 0)
      return kPathNotFound;
  }
  return dos_error(saved, writing);
}

// A regular file seeks; so does a disk. Anything else is asked.
bool cannot_seek(int fd, const struct stat& st) {
  return !S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode) && ::lseek(fd, 0, SEEK_CUR) < 0;
}

// Closes what an opening got before it failed; gives the failure's code.
int give_up(int fd, int code) {
  ::close(fd);
  return code;
}

class PosixBackend final : public Backend {
 public:
  int open(const std::string& path, const OpenSpec& how, BackendFile& file, Opened& opened) override {
    int flags = how.write || how.create ? O_RDWR : O_RDONLY;
    if (how.create) flags |= O_CREAT | O_TRUNC;
    // O_EXCL refuses any name already there, a link (even a dangling one) too.
    if (how.create && how.fresh) flags |= O_EXCL | O_NOFOLLOW;
    // A FIFO would hold the opening until someone writes to it.
    if (how.file_only) flags |= O_NONBLOCK;
    if (how.own_only) flags |= O_NOFOLLOW;
    const int fd = again([&] { return ::open(path.c_str(), flags | O_CLOEXEC, 0666); });
    if (fd < 0 && how.own_only && errno == ELOOP) {
      opened.refused_link = true;
      return kAccessDenied;
    }
    if (fd < 0) return path_error(path, how.create);
    // The one look at the file: its kind, size and date, on the descriptor.
    struct stat st {};
    if (::fstat(fd, &st) != 0) return give_up(fd, code_of(false));
    // A directory is not a file for this program, as it was not under DOS.
    if (S_ISDIR(st.st_mode)) return give_up(fd, kAccessDenied);
    opened.regular = S_ISREG(st.st_mode);
    if (how.file_only && !opened.regular) {
      opened.refused_special = true;
      return give_up(fd, kAccessDenied);
    }
    if (how.own_only && st.st_uid != ::geteuid()) {
      opened.refused_foreign = true;
      return give_up(fd, kAccessDenied);
    }
    if (how.lock && ::flock(fd, LOCK_EX | LOCK_NB) != 0) return give_up(fd, code_of(false));
    opened.stream = cannot_seek(fd, st);
    opened.size = static_cast<long>(st.st_size);
    opened.mtime = static_cast<std::int64_t>(st.st_mtime);
    file = fd;
    return 0;
  }

  int read(BackendFile fd, char* into, long count, long at, long& got) override {
    const auto size = static_cast<std::size_t>(count);
    const ssize_t n = again([&] { return at >= 0 ? ::pread(fd, into, size, at) : ::read(fd, into, size); });
    got = n < 0 ? 0 : static_cast<long>(n);
    return n < 0 ? code_of(false) : 0;
  }

  int write(BackendFile fd, const char* from, long count, long at, long& put) override {
    const auto size = static_cast<std::size_t>(count);
    const ssize_t n = again([&] { return at >= 0 ? ::pwrite(fd, from, size, at) : ::write(fd, from, size); });
    put = n < 0 ? 0 : static_cast<long>(n);
    return n < 0 ? code_of(true) : 0;
  }

  int size(BackendFile fd, long& bytes) override {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return code_of(false);
    bytes = static_cast<long>(st.st_size);
    return 0;
  }

  int sync(BackendFile fd) override {
    const int rc = again([&] { return ::fsync(fd); });
    // A device or a pipe has nothing to hold.
    return rc != 0 && errno != EINVAL && errno != EROFS ? code_of(true) : 0;
  }

  int set_permissions(BackendFile fd, unsigned permissions) override {
    return ::fchmod(fd, static_cast<mode_t>(permissions)) != 0 ? code_of(true) : 0;
  }

  int sync_dir(const std::string& dir) override {
    const std::string name = dir.empty() ? "." : dir;
    const int fd = again([&] { return ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return path_error(name, false);
    const int rc = again([&] { return ::fsync(fd); });
    const int code = rc != 0 && errno != EINVAL && errno != EROFS ? code_of(true) : 0;
    ::close(fd);
    return code;
  }

  int close(BackendFile fd) override {
    // The descriptor is gone even when this fails, and must not be closed
    // again: it may already be another file's.
    return ::close(fd) != 0 && errno != EINTR ? code_of(true) : 0;
  }

  int erase(const std::string& path) override { return ::unlink(path.c_str()) != 0 ? path_error(path, true) : 0; }

  int rename(const std::string& from, const std::string& to) override {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != ENOSYS && errno != EINVAL) return path_error(errno == ENOENT ? from : to, true);
    // A file system without the no-replace flag: check, then rename.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return dos_error(EEXIST);
    return ::rename(from.c_str(), to.c_str()) != 0 ? code_of(true) : 0;
  }

  int replace(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) != 0 ? path_error(errno == ENOENT ? from : to, true) : 0;
  }

  int stat(const std::string& path, PathInfo& info) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? path_error(path, false) : code_of(false);
    info.directory = S_ISDIR(st.st_mode);
    info.regular = S_ISREG(st.st_mode);
    info.size = static_cast<long>(st.st_size);
    info.mtime = static_cast<std::int64_t>(st.st_mtime);
    info.permissions = static_cast<unsigned>(st.st_mode) & 07777U;
    return 0;
  }

  int read_link(const std::string& path, std::string& target) override {
    std::string text(256, '\0');
    for (;;) {
      const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
      if (n < 0) return errno == ENOENT ? path_error(path, false) : code_of(false);
      if (static_cast<std::size_t>(n) < text.size()) {
        text.resize(static_cast<std::size_t>(n));
        target = std::move(text);
        return 0;
      }
      text.resize(text.size() * 2);  // perhaps cut: read again with more room
    }
  }

  int list(const std::string& dir, const std::string& pattern, bool details, std::vector<DirEntry>& files) override {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return errno == ENOENT ? kPathNotFound : code_of(false);
    while (const dirent* e = ::readdir(d)) {
      if (!matches(e->d_name, pattern)) continue;
      // The directory tells a plain file from the rest; a link, or a file
      // system that does not say, is looked at.
      const bool plain = e->d_type == DT_REG;
      if (!details && !plain && e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
      struct stat st {};
      if ((details || !plain) && (::fstatat(::dirfd(d), e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))) continue;
      files.push_back({e->d_name, static_cast<long>(st.st_size), static_cast<std::int64_t>(st.st_mtime)});
    }
    ::closedir(d);
    return 0;
  }

  int same_file(BackendFile fd, const std::string& path, bool& same) override {
    struct stat open_file {};
    struct stat named {};
    if (::fstat(fd, &open_file) != 0) return code_of(false);
    if (::stat(path.c_str(), &named) != 0) return errno == ENOENT ? path_error(path, false) : code_of(false);
    same = open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
    return 0;
  }

  int current_dir(std::string& path) override {
    path.assign(256, '\0');
    while (::getcwd(path.data(), path.size()) == nullptr) {
      if (errno != ERANGE) return code_of(false);
      path.resize(path.size() * 2);
    }
    path.resize(std::strlen(path.c_str()));
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return 0;
  }

  int free_space(const std::string& dir, std::int64_t& bytes) override {
    struct statvfs st {};
    if (::statvfs(dir.empty() ? "." : dir.c_str(), &st) != 0) return code_of(false);
    bytes = static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
    return 0;
  }

  int descriptor(BackendFile fd) const override { return fd; }
};

}  // namespace

int dos_error(int errno_value, bool writing) {
  if (errno_value == 0) return 0;
  for (const ErrnoCode& e : kErrnoTable)
    if (e.errno_value == errno_value) return writing ? e.on_write : e.on_read;
  return kGeneralFailure;
}

Backend& posix_backend() {
  static PosixBackend backend;
  return backend;
}

}  // namespace quillor::file
