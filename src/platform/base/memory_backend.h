// Files kept in memory under the file layer, for tests and fuzz targets:
// guides read from a byte string, and any operation made to fail.
//
//   file::MemoryBackend mem;
//   file::UseBackend use(mem);
//   mem.add_file("/g/AIDE.NG", bytes);
//   mem.fail_at(3, 30);   // the third operation from now is a read fault
//   mem.fail_at(1, 30, "/g/AIDE.NG");  // the next operation on that file
//
// Paths are taken as they are written (no "." or ".." is resolved); a
// file's directory is what stands before its last "/", and must exist:
// "" and "/" always do, others are added. Operations are counted one per
// call of the backend; the layer's buffering decides how many calls a read
// of the program makes, and operations() tells them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/file_backend.h"

namespace quillor::file {

class MemoryBackend final : public Backend {
 public:
  MemoryBackend();

  void add_file(const std::string& path, std::string_view bytes, std::int64_t mtime = 0);
  void add_directory(const std::string& path);
  // Something at `path` that is not a regular file (a FIFO, a device): an
  // opening that asks for a file refuses it, any other opening gets a
  // stream with nothing to read that takes whatever is written.
  void add_special(const std::string& path);
  // A symbolic link at `path` holding `target` (relative to the link's
  // directory unless it begins with "/"; it need not exist). Openings,
  // stat, listings and same_file follow it; erase, rename and replace take
  // the link itself; a fresh creation refuses it (80), an opening of the
  // user's own file too (5).
  void add_link(const std::string& path, const std::string& target);
  // What the link at `path` holds, "" when there is none.
  std::string link_at(const std::string& path) const;
  // The file at `path` belongs to another user.
  void set_foreign(const std::string& path);
  bool has_file(const std::string& path) const;
  // The bytes of a file ("" when there is none).
  std::string bytes(const std::string& path) const;
  void set_current_dir(const std::string& path) { current_dir_ = path; }
  void set_free_space(std::int64_t bytes) { free_space_ = bytes; }

  // Faults, counted from the call, over the operations on `path` (on the
  // files opened from it, or naming it) or over all when `path` is empty:
  // operation `nth` (1 = the next one) fails with `code` and changes
  // nothing; the others are carried out.
  void fail_at(long nth, int code, const std::string& path = {});
  // Operation `nth` and every later one fail with `code` (a medium gone
  // bad), until clear_faults().
  void fail_from(long nth, int code, const std::string& path = {});
  // Operation `nth` does not happen, nor any later one, as if the process
  // were killed there: what was handed to the backend before stays, and
  // from there on every operation fails (31) and changes nothing, so the
  // program may run on to its end without touching the files. A test then
  // calls file::reset() (the layer forgets its handles and buffers), then
  // restart(), and opens the files afresh as the next process would.
  void kill_at(long nth);
  bool killed() const { return dead_; }
  void clear_faults();
  // A new process over the same files: the files left open are forgotten
  // (their locks with them) and the faults cleared. Call file::reset()
  // first, so that no handle of the layer names a forgotten file.
  void restart();
  // Operations asked of the backend since it was made, failed ones too.
  long operations() const { return operations_; }
  // Files open now.
  int open_files() const;

  int open(const std::string& path, const OpenSpec& how, BackendFile& file, Opened& opened) override;
  int read(BackendFile file, char* into, long count, long at, long& got) override;
  int write(BackendFile file, const char* from, long count, long at, long& put) override;
  int size(BackendFile file, long& bytes) override;
  int sync(BackendFile file) override;
  int set_permissions(BackendFile file, unsigned permissions) override;
  int close(BackendFile file) override;
  int erase(const std::string& path) override;
  int rename(const std::string& from, const std::string& to) override;
  int replace(const std::string& from, const std::string& to) override;
  int stat(const std::string& path, PathInfo& info) override;
  int read_link(const std::string& path, std::string& target) override;
  int list(const std::string& dir, const std::string& pattern, bool details, std::vector<DirEntry>& files) override;
  int same_file(BackendFile file, const std::string& path, bool& same) override;
  int current_dir(std::string& path) override;
  int free_space(const std::string& dir, std::int64_t& bytes) override;

 private:
  struct Data {
    std::string bytes;
    std::int64_t mtime = 0;
    bool special = false;  // not a regular file: see add_special
    bool foreign = false;  // another user's: see set_foreign
    unsigned permissions = 0644;
  };
  struct Open {
    std::shared_ptr<Data> data;  // an erased file stays readable while open
    std::string path;            // as it was opened
    bool write = false;
    bool lock = false;
  };
  enum class Fault { kNone, kOnce, kFrom, kKill };

  void set_fault(Fault fault, long nth, int code, const std::string& path);
  // Counts one operation on `path`; its fault code, or 0 when it is to be
  // carried out.
  int begin(const std::string& path);
  // The same for an operation on an open file.
  int begin(BackendFile file);
  Open* find(BackendFile file);
  int missing(const std::string& path) const;  // 2, or 3 without the directory
  bool directory_exists(const std::string& path) const;
  bool locked(const std::shared_ptr<Data>& data) const;
  // The name `path` leads to once its links are followed; 3 when they go
  // round, as the system says.
  int follow(const std::string& path, std::string& real) const;
  // Whether a file, a link or a directory stands under `path`.
  bool taken(const std::string& path) const;

  std::map<std::string, std::shared_ptr<Data>> files_;
  std::set<std::string> directories_;
  std::map<std::string, std::string> links_;  // path -> what the link holds
  std::vector<std::unique_ptr<Open>> open_;   // index = BackendFile
  std::string current_dir_ = "/";
  std::int64_t free_space_ = std::int64_t{1} << 30;
  long operations_ = 0;
  Fault fault_ = Fault::kNone;
  std::string fault_path_;  // "" for every operation
  long fault_count_ = 0;    // operations counted towards the fault
  long fault_at_ = 0;       // the count the fault starts at
  int fault_code_ = 0;
  bool dead_ = false;
};

}  // namespace quillor::file
