#include "platform/table/table_io.h"

#include <utility>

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

// The code of the failure of an operation on a path (the layer's last
// code) or on the handle `h`; false, for `return ok || failed(...)`.
bool failed(int& code, file::Handle h = file::kNoHandle) {
  code = h == file::kNoHandle ? file::last_error() : file::error(h);
  return false;
}

// Runs `attempt` (which gives true, or false with the DOS code of its
// failure) and only after a failure builds the error record and asks the
// handler, which may have it tried again: a record is read thousands of
// times for each time one fails.
template <typename Attempt>
bool handled(int generic, std::string_view operation, const std::string& path, Attempt attempt) {
  int code = 0;
  if (attempt(code)) return true;
  bool first = true;
  return guarded_file_op(generic, operation, path, [&](ErrorRecord& r) {
    if (!std::exchange(first, false) && attempt(code)) return true;
    // A lock held by another program or another work area shows as the
    // sharing violation DOS gave for a file opened in deny mode.
    r.os_code = code == file::dos::kLockViolation && generic == kOpen ? kSharingViolation : code;
    return false;
  });
}

}  // namespace

file::Handle open_file(const std::string& path, file::Mode mode, std::string_view operation) {
  file::Handle h = file::kNoHandle;
  handled(kOpen, operation, path, [&](int& code) {
    h = file::open(path, mode);
    return h != file::kNoHandle || failed(code);
  });
  return h;
}

file::Handle create_file(const std::string& path, std::string_view operation) {
  file::Handle h = file::kNoHandle;
  handled(kCreate, operation, path, [&](int& code) {
    h = file::create_new(path);
    return h != file::kNoHandle || failed(code);
  });
  return h;
}

file::Handle open_sized(const std::string& path, file::Mode mode, std::string_view operation, long minimum,
                        std::string_view too_short, long& size) {
  const file::Handle h = open_file(path, mode, operation);
  if (h == file::kNoHandle) return h;
  size = size_of(h, path, operation);
  if (size >= minimum) return h;
  if (size >= 0) corrupt(operation, path, too_short);
  file::close(h);
  return file::kNoHandle;
}

bool read_at(file::Handle h, long pos, void* into, long count, const std::string& path, std::string_view operation) {
  long got = 0;
  const bool ok = handled(kRead, operation, path, [&](int& code) {
    if (file::seek(h, pos, file::Whence::kStart) < 0) return failed(code, h);
    got = file::read(h, into, count);
    return got >= 0 || failed(code, h);
  });
  if (!ok) return false;
  if (got < count) return corrupt(operation, path, "fichier plus court que ne l'annonce son en-tête"_cp);
  return true;
}

bool write_at(file::Handle h, long pos, std::string_view bytes, const std::string& path, std::string_view operation) {
  const long count = static_cast<long>(bytes.size());
  return handled(kWrite, operation, path, [&](int& code) {
    if (file::seek(h, pos, file::Whence::kStart) < 0) return failed(code, h);
    return file::write(h, bytes.data(), count) == count || failed(code, h);
  });
}

long size_of(file::Handle h, const std::string& path, std::string_view operation) {
  long size = -1;
  handled(kRead, operation, path, [&](int& code) {
    size = file::size(h);
    return size >= 0 || failed(code, h);
  });
  return size;
}

bool sync_file(file::Handle h, const std::string& path, std::string_view operation) {
  return handled(kWrite, operation, path, [&](int& code) { return file::sync(h) || failed(code, h); });
}

bool sync_path(const std::string& path, std::string_view operation) {
  const file::Handle h = open_file(path, file::Mode::kRead, operation);
  if (h == file::kNoHandle) return false;
  const bool ok = sync_file(h, path, operation);
  file::close(h);
  return ok;
}

bool sync_directory(const std::string& dir, std::string_view operation) {
  return handled(kWrite, operation, dir.empty() ? "." : dir,
                 [&](int& code) { return file::sync_dir(dir) || failed(code); });
}

bool file_present(const std::string& path, bool& there, std::string_view operation) {
  return handled(kRead, operation, path, [&](int& code) {
    there = file::exists(path);
    return there || file::last_error() == 0 || failed(code);
  });
}

bool resolve_path(const std::string& path, std::string& real, std::string_view operation) {
  return handled(kOpen, operation, path, [&](int& code) {
    real = file::resolved(path);
    return !real.empty() || failed(code);
  });
}

bool erase_file(const std::string& path, std::string_view operation) {
  return handled(kWrite, operation, path, [&](int& code) { return file::erase(path) || failed(code); });
}

bool rename_file(const std::string& from, const std::string& to, std::string_view operation) {
  return handled(kWrite, operation, from, [&](int& code) { return file::rename(from, to) || failed(code); });
}

bool close_file(file::Handle h, const std::string& path, std::string_view operation) {
  int code = 0;
  if (file::close(h)) return true;
  failed(code);
  // The handle is gone whatever the answer: a retry would only fail on it.
  platform::ErrorRecord r = table_error(kClose, operation, path, code);
  r.can_default = true;
  platform::guarded(std::move(r), [](platform::ErrorRecord&) { return false; });
  return false;
}

}  // namespace quillor::table
