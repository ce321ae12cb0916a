// The file layer: every file access of the program goes through here, and
// through it to the system (or to the files in memory of the tests, see
// file_backend.h).
//
// Each operation records the DOS error code of its failure (0 after a
// success). An operation on a handle keeps its code on the handle, read back
// with error(h) until the next operation on that handle, so that a reader
// can ask after a sequence of its own calls whatever other files did
// meanwhile; last_error() gives the code of the last operation of any kind,
// and is where operations on paths (open, create, erase, rename...) leave
// theirs. Handles are small integers; -1 is none. Reads go through a
// per-handle buffer, so small reads and short seeks that stay inside the
// buffered block cost no system call. Writes are not held back: each one
// reaches the system before it returns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillor::file {

using Handle = int;
inline constexpr Handle kNoHandle = -1;

enum class Mode {
  kRead,       // read only
  kReadWrite,  // read and write
  kExclusive,  // read and write, with an advisory lock: a second program
               // opening the same file exclusively fails with error 33
};

enum class Whence { kStart, kCurrent, kEnd };

Handle open(const std::string& path, Mode mode);
// Creates (or truncates) a file for reading and writing.
Handle create(const std::string& path);
// Creates a new file for reading and writing, as a work, intent or report
// file must be made where others can write: a name already there (a stale
// file, a planted link) is removed by its name first, never followed, and
// the file is then made new (a link planted again in between fails the
// creation with 80 instead of being written through).
Handle create_new(const std::string& path);

// What open_file saw of the file it opened (or refused).
struct FileCheck {
  bool opened = false;  // the size and date are the file's
  long size = 0;
  std::int64_t mtime = 0;   // seconds since 1970 (UTC)
  bool not_a_file = false;  // refused: a FIFO, a device or a socket
  bool link = false;        // refused by open_own: a link
  bool foreign = false;     // refused by open_own: another user's file
};
// Opens a file the program reads as a file (a guide): the opening never
// waits, and anything but a regular file is refused (5, with `not_a_file`)
// before a byte is read from it, so that a FIFO put in a guide's place
// cannot hold the program. The size and date come from the same one look
// at the open file.
Handle open_file(const std::string& path, Mode mode, FileCheck& check);
// The same for a file the program keeps for itself where others may write
// (its report, appended to): never opened through a link, and only a
// regular file belonging to the user the program runs as. Anything else is
// refused (5), and `check` says why.
Handle open_own(const std::string& path, Mode mode, FileCheck& check);
// Bytes delivered; a short read is not an error by itself. -1 on failure.
long read(Handle h, void* buffer, long count);
// The same, straight from the file without filling the read buffer: for a
// reader that wants one small piece of a file it then closes (a look at a
// header), which a whole block read around it would only slow down.
long read_through(Handle h, void* buffer, long count);
// A look at the buffered bytes from the current position on, for readers
// that scan many small pieces: gives a pointer to `available` bytes (at
// least one) and consumes nothing; move on with seek. The buffer is refilled
// when the position lies outside it. Gives nullptr and 0 bytes at the end of
// the file, on failure (with its error code) and for a handle that cannot
// seek. Valid until the next read, write, peek or close of the handle.
const char* peek(Handle h, long& available);
// Bytes written; -1 on failure.
long write(Handle h, const void* buffer, long count);
// The new position from the start of the file; -1 on failure.
long seek(Handle h, long offset, Whence whence);
long tell(Handle h);
long size(Handle h);
// Returns once the medium holds everything written through the handle (a
// table or an index written in several steps is safe from a crash only
// from there on).
bool sync(Handle h);
// The same for the names in a directory ("" is the current one): a rename
// or an erasure is safe from a crash only once its directory is synced.
bool sync_dir(const std::string& dir);
bool close(Handle h);
bool erase(const std::string& path);
bool rename(const std::string& from, const std::string& to);
// Renames `from` to `to`, replacing a file of that name in one step: the
// name leads to the old file or to the new one, never to none (a file
// written whole under a temporary name, then put in place).
bool replace(const std::string& from, const std::string& to);
bool exists(const std::string& path);
// What stands under a name, its links followed.
enum class PathKind { kNone, kDirectory, kRegular, kOther };
struct PathLook {
  PathKind kind = PathKind::kNone;
  unsigned permissions = 0;  // the permission bits of a file
};
// Looks at what stands under `path`; being absent is an answer (kNone), a
// name that could not be looked at gives false with the error.
bool look(const std::string& path, PathLook& found);
// Gives the file open as `h` the permission bits `permissions` (07777).
bool set_permissions(Handle h, unsigned permissions);
// A name beside `path`, hidden, that no other running copy of the program
// takes at the same moment: where a file is written whole before it
// replaces `path`.
std::string temporary_beside(const std::string& path);
// Takes away the temporaries beside `path` that writers killed before their
// rename left behind (their process is gone): no one else removes them.
void remove_stale_temporaries(const std::string& path);
// The file `path` leads to: `path` itself when it is no link (or leads to
// nothing), otherwise the end of its chain of links (a relative link read
// from the link's directory). A name whose links go round is given back as
// it is; "" when a link could not be read, with the error.
std::string resolved(const std::string& path);
// Whether `path` still leads to the file open as `h`, rather than to
// nothing or to another file put under that name since it was opened.
bool same_file(Handle h, const std::string& path);
// Whether two names lead to one file (by links, or two spellings of a
// path); false when either cannot be opened for reading.
bool same_file(const std::string& a, const std::string& b);

struct DirEntry {
  std::string name;  // file name without the directory
  long size = 0;
  std::int64_t mtime = 0;  // modification time, seconds since 1970 (UTC)
};
// Regular files of `dir` whose names match the DOS wildcard `pattern`
// ("*.NG", "?" and "*"), without regard to case, sorted by name. Without
// `details`, sizes and dates are 0 and no file is looked at one by one:
// for a caller that opens each file anyway and learns them there.
std::vector<DirEntry> list(const std::string& dir, const std::string& pattern, bool details = true);
// The size and date of the file at `path` (its name stays as given);
// false when there is none.
bool describe(const std::string& path, DirEntry& entry);
bool matches(const std::string& name, const std::string& pattern);
// The name `path` has on disk, found without regard to the case of its
// file name, as DOS found files: `path` itself when a file stands under
// it or when none does under any case, else the first other-case name (a
// table another program wrote as "POSTIT.dbf"). Anything the program
// opens or creates by a fixed name goes through here, so that it never
// makes a second file beside one that differs only in case.
std::string on_disk(const std::string& path);

// The current directory, absolute, without a trailing "/".
std::string current_dir();
// Free bytes on the file system holding `dir`; -1 when unknown.
std::int64_t free_space(const std::string& dir);

// The DOS codes the layer and its backends give of themselves (others come
// from the system's errors, see dos_error).
namespace dos {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kWriteProtected = 19;
inline constexpr int kSeekError = 25;
inline constexpr int kWriteFault = 29;
inline constexpr int kReadFault = 30;
inline constexpr int kGeneralFailure = 31;
inline constexpr int kLockViolation = 33;
inline constexpr int kFileExists = 80;
inline constexpr int kInvalidParameter = 87;
}  // namespace dos

// DOS error code of the last operation on `h` (0 after a success); 6 when
// `h` is not open. Asking is no operation.
int error(Handle h);
// DOS error code of the last operation of any kind (0 after a success).
int last_error();
void set_last_error(int code);
// The DOS code for an errno value; `writing` tells EIO apart (29 on a
// write, 30 on a read).
int dos_error(int errno_value, bool writing = false);

// The system descriptor behind a handle, or -1 (for handle counts and
// device queries; files in memory have none).
int descriptor(Handle h);
// Read system calls made since the last reset (for tests and benchmarks:
// a reader that stays inside the buffer must not move it), and the bytes
// they delivered.
long os_reads();
long os_read_bytes();

// Closes every handle still open and clears the error (for tests).
void reset();

}  // namespace quillor::file
