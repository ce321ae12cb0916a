#include "platform/table/table_io.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/base/cp437.h"
#include "platform/table/table_error.h"

namespace quillor::table {

using namespace quillor::literals;

namespace {

using platform::ErrorRecord;
using platform::generic::kClose;
using platform::generic::kCreate;
using platform::generic::kOpen;
using platform::generic::kRead;
using platform::generic::kWrite;

constexpr int kLockViolation = 33;

bool failed(ErrorRecord& r) {
  r.os_code = file::last_error();
  // A lock held by another program or another work area shows as the
  // sharing violation DOS gave for a file opened in deny mode.
  if (r.os_code == kLockViolation && r.generic_code == kOpen) r.os_code = kSharingViolation;
  return false;
}

}  // namespace

file::Handle open_file(const std::string& path, file::Mode mode, std::string_view operation) {
  file::Handle h = file::kNoHandle;
  guarded_file_op(kOpen, operation, path, [&](ErrorRecord& r) {
    h = file::open(path, mode);
    return h != file::kNoHandle || failed(r);
  });
  return h;
}

file::Handle create_file(const std::string& path, std::string_view operation) {
  file::Handle h = file::kNoHandle;
  guarded_file_op(kCreate, operation, path, [&](ErrorRecord& r) {
    h = file::create(path);
    return h != file::kNoHandle || failed(r);
  });
  return h;
}

bool read_at(file::Handle h, long pos, void* into, long count, const std::string& path,
             std::string_view operation) {
  long got = 0;
  const bool ok = guarded_file_op(kRead, operation, path, [&](ErrorRecord& r) {
    if (file::seek(h, pos, file::Whence::kStart) < 0) return failed(r);
    got = file::read(h, into, count);
    return got >= 0 || failed(r);
  });
  if (!ok) return false;
  if (got < count) return corrupt(operation, path, "fichier plus court que ne l'annonce son en-tête"_cp);
  return true;
}

bool write_at(file::Handle h, long pos, std::string_view bytes, const std::string& path,
              std::string_view operation) {
  const long count = static_cast<long>(bytes.size());
  return guarded_file_op(kWrite, operation, path, [&](ErrorRecord& r) {
    if (file::seek(h, pos, file::Whence::kStart) < 0) return failed(r);
    return file::write(h, bytes.data(), count) == count || failed(r);
  });
}

long size_of(file::Handle h, const std::string& path, std::string_view operation) {
  long size = -1;
  guarded_file_op(kRead, operation, path, [&](ErrorRecord& r) {
    size = file::size(h);
    return size >= 0 || failed(r);
  });
  return size;
}

bool sync_file(file::Handle h, const std::string& path, std::string_view operation) {
  return guarded_file_op(kWrite, operation, path, [&](ErrorRecord& r) {
    const int fd = file::descriptor(h);
    if (fd < 0) return failed(r);
    if (::fsync(fd) == 0) return true;
    r.os_code = file::dos_error(errno, true);
    return false;
  });
}

bool sync_path(const std::string& path, std::string_view operation) {
  const file::Handle h = open_file(path, file::Mode::kRead, operation);
  if (h == file::kNoHandle) return false;
  const bool ok = sync_file(h, path, operation);
  file::close(h);
  return ok;
}

bool sync_directory(const std::string& dir, std::string_view operation) {
  const std::string name = dir.empty() ? "." : dir;
  return guarded_file_op(kWrite, operation, name, [&](ErrorRecord& r) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      r.os_code = file::dos_error(errno);
      return false;
    }
    // Some file systems cannot sync a directory; their renames are as
    // durable as they can be made.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    if (!ok) r.os_code = file::dos_error(errno, true);
    ::close(fd);
    return ok;
  });
}

bool erase_file(const std::string& path, std::string_view operation) {
  return guarded_file_op(kWrite, operation, path,
                         [&](ErrorRecord& r) { return file::erase(path) || failed(r); });
}

bool rename_file(const std::string& from, const std::string& to, std::string_view operation) {
  return guarded_file_op(kWrite, operation, from,
                         [&](ErrorRecord& r) { return file::rename(from, to) || failed(r); });
}

bool close_file(file::Handle h, const std::string& path, std::string_view operation) {
  return guarded_file_op(kClose, operation, path, [&](ErrorRecord& r) {
    if (file::close(h)) return true;
    // The handle is gone whatever the answer; a retry would only fail on it.
    r.can_retry = false;
    return failed(r);
  });
}

}  // namespace quillor::table
