// What the file layer asks of the system, behind one small interface: the
// program runs on the system's files, tests and fuzz targets on files kept
// in memory that can fail any operation (memory_backend.h).
//
// The layer keeps handles, positions, modes and the read buffer; a backend
// only carries out single operations on its own open files. Each operation
// answers 0 or the DOS code of its failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/file.h"

namespace quillor::file {

// A file open in a backend: the backend's own number, not a handle.
using BackendFile = int;

struct OpenSpec {
  bool write = false;   // for reading and writing
  bool create = false;  // created, or emptied when it exists (implies write)
  // With `create`: made new, never opened through a name already there (80
  // when one is, a link included, whose target is never touched).
  bool fresh = false;
  bool lock = false;  // an advisory lock: a second locked opening fails with 33
  // Only a regular file: the opening never waits (a FIFO put in a file's
  // place), and anything else is refused (5) before a byte is read.
  bool file_only = false;
  // As `file_only`, and never through a link (refused, 5), nor a file of
  // another user (refused, 5): for a file the program appends to where
  // others may write.
  bool own_only = false;
};

// What an opening saw of the file, in the one look it takes at it.
struct Opened {
  bool stream = false;           // cannot seek (a pipe, a device): read and written in order
  bool regular = false;          // a regular file
  bool refused_special = false;  // not a regular file, and the opening asked for one
  bool refused_link = false;     // a link, and the opening asked for the user's own file
  bool refused_foreign = false;  // another user's file, and the opening asked for the user's own
  long size = 0;                 // of a regular file
  std::int64_t mtime = 0;
};

struct PathInfo {
  bool directory = false;
  bool regular = false;
  long size = 0;
  std::int64_t mtime = 0;
  unsigned permissions = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // A directory is refused (5). `opened.stream` tells a file that cannot
  // seek: it is read and written in order and `at` means nothing.
  virtual int open(const std::string& path, const OpenSpec& how, BackendFile& file, Opened& opened) = 0;
  // Up to `count` bytes from `at`; fewer only at the end of the file.
  virtual int read(BackendFile file, char* into, long count, long at, long& got) = 0;
  // `put` may fall short of `count`, 0 when the medium is full.
  virtual int write(BackendFile file, const char* from, long count, long at, long& put) = 0;
  virtual int size(BackendFile file, long& bytes) = 0;
  // Returns once the medium holds what was written.
  virtual int sync(BackendFile file) = 0;
  virtual int set_permissions(BackendFile file, unsigned permissions) = 0;
  // Returns once the medium holds the names of `dir` ("" is the current
  // directory) as renames and erasures left them. Files in memory have
  // nothing to hold.
  virtual int sync_dir(const std::string& /*dir*/) { return 0; }
  // The file is closed even when this fails.
  virtual int close(BackendFile file) = 0;
  virtual int erase(const std::string& path) = 0;
  // An existing target is refused (80), never overwritten.
  virtual int rename(const std::string& from, const std::string& to) = 0;
  // A rename that replaces an existing target in one step.
  virtual int replace(const std::string& from, const std::string& to) = 0;
  // 2 (no file) or 3 (no such directory on the way) when nothing is there.
  // A link is followed.
  virtual int stat(const std::string& path, PathInfo& info) = 0;
  // What the link at `path` holds, not followed (a path, relative to the
  // link's directory unless it begins with "/"); 87 when `path` is no
  // link, 2 or 3 when nothing is there.
  virtual int read_link(const std::string& path, std::string& target) = 0;
  // The regular files of `dir` ("" is the current directory) whose names
  // match the DOS wildcard `pattern` (file::matches), in any order; without
  // `details`, sizes and dates may be left at 0.
  virtual int list(const std::string& dir, const std::string& pattern, bool details, std::vector<DirEntry>& files) = 0;
  // Whether `path` leads to the open `file` itself (not to another file
  // put under its name since); 2 or 3 when nothing is there.
  virtual int same_file(BackendFile file, const std::string& path, bool& same) = 0;
  // Absolute, without a trailing "/".
  virtual int current_dir(std::string& path) = 0;
  virtual int free_space(const std::string& dir, std::int64_t& bytes) = 0;
  // The system descriptor behind `file`, or -1.
  virtual int descriptor(BackendFile /*file*/) const { return -1; }
};

// The system's files.
Backend& posix_backend();

// Puts `backend` under the file layer (nullptr: the system's again). The
// handles still open are closed first, through the backend they came from.
void set_backend(Backend* backend);

// A backend for the life of a scope (a test): the layer is reset on the way
// in and out, and the system's files come back afterwards.
class UseBackend {
 public:
  explicit UseBackend(Backend& backend) { set_backend(&backend); }
  ~UseBackend() { set_backend(nullptr); }
  UseBackend(const UseBackend&) = delete;
  UseBackend& operator=(const UseBackend&) = delete;
};

}  // namespace quillor::file
