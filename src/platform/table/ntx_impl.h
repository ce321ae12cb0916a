// Inside an open NTX index: the file and its header, the page cache, the
// change under way and the cursor. The operations are spread over
// ntx.cpp (opening, writing pages), ntx_cursor.cpp, ntx_tree.cpp
// (insert, remove) and ntx_build.cpp (bulk build).
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/file.h"
#include "platform/table/ntx.h"
#include "platform/table/ntx_layout.h"

namespace quillor::table {

using PagePtr = std::shared_ptr<ntx::Page>;

// The most recently used pages, decoded. Pages changed by the operation
// under way are never dropped, so that a second look at one cannot read
// the file's older copy.
class NtxPageCache {
 public:
  PagePtr get(std::uint32_t offset);
  void put(const PagePtr& page);
  void erase(std::uint32_t offset);
  void clear();

 private:
  static constexpr std::size_t kCapacity = 64;
  std::list<PagePtr> order_;  // most recently used first
  std::unordered_map<std::uint32_t, std::list<PagePtr>::iterator> where_;
};

// One page on the way from the root: in the pages above the last, `pos` is
// the child taken; in the last, the entry under the cursor.
struct NtxStep {
  PagePtr page;
  int pos = 0;
};

struct NtxCursor {
  std::vector<NtxStep> path;  // empty when not on an entry
  bool at_end = true;
  bool at_begin = false;
  NtxEntry entry;
  // Pages entered by next or prev since the cursor last turned or was
  // placed: a sound tree enters each page once per sweep, so more than
  // the file holds means pages shared or looping.
  int direction = 0;
  long entered = 0;
};

// What an insert or remove changed, to write it all or undo it all.
struct NtxChange {
  std::vector<PagePtr> touched;
  // The bytes the file held at each page the change writes over.
  std::vector<std::pair<std::uint32_t, ntx::PageBytes>> originals;
  std::vector<std::uint32_t> taken;     // free pages reused
  std::vector<std::uint32_t> released;  // pages freed
  std::uint32_t root = 0;
  int depth = 0;
  long file_size = 0;
};

struct NtxIndex::Impl {
  std::string path;
  file::Handle handle = file::kNoHandle;
  file::Mode mode = file::Mode::kReadWrite;
  ntx::Header header;
  long file_size = 0;
  int depth = 1;
  long page_reads = 0;
  // Name of the public operation under way, for the error records.
  std::string_view operation;
  NtxPageCache cache;
  // Free pages (byte offsets), the head of the file's list last; read on
  // the first allocation.
  bool free_loaded = false;
  std::vector<std::uint32_t> free_pages;
  NtxChange change;
  NtxCursor cursor;

  // Errors: each reports to the handler and answers false.
  bool fail(std::string_view what);
  bool refuse(int generic, std::string_view what, int os_code = 0);
  bool check_entry(const NtxEntry& entry);
  bool writable();

  // File access, whole pages. `attempt` is tried once before the handler
  // hears of anything, so that a success builds no error record.
  template <class Attempt>
  bool file_op(int generic, Attempt attempt);
  bool read_raw(std::uint32_t offset, ntx::PageBytes& raw);
  bool write_raw(std::uint32_t offset, const char* bytes, long pages);
  bool load_header();
  bool measure_depth();
  long page_count() const { return file_size / ntx::kPageSize; }
  // A decoded page, from the cache or the file; `level` (0 = root) is
  // checked against the depth, which catches loops and uneven leaves.
  PagePtr fetch(std::uint32_t offset, int level);
  PagePtr load(std::uint32_t offset);

  // Key order.
  int compare(std::string_view stored, std::string_view probe) const;
  int lower_bound(const ntx::Page& page, std::string_view probe) const;
  int upper_bound(const ntx::Page& page, std::string_view probe) const;

  // Cursor (ntx_cursor.cpp).
  enum class Descent { kEntry, kEmpty, kFailed };
  Descent descend(std::uint32_t offset, bool rightmost, bool sweeping);
  bool settle();
  bool stop(bool end);
  bool climb_forward();
  void turn(int direction);
  bool edge(bool last);
  bool first();
  bool last();
  bool next();
  bool prev();
  bool seek(std::string_view key);
  bool find(const NtxEntry& entry);

  // Changes (ntx_tree.cpp).
  void begin();
  void touch(const PagePtr& page);
  PagePtr allocate();
  bool release(std::uint32_t offset);
  bool load_free_list();
  bool commit();
  void roll_back(const std::vector<std::uint32_t>& written);
  void abort();
  void forget();
  bool insert(const NtxEntry& entry);
  bool remove(const NtxEntry& entry);
  bool split_up(std::vector<NtxStep>& steps);
  bool rebalance(std::vector<NtxStep>& steps);

  // Bulk build (ntx_build.cpp): the header and every page, from page 0.
  bool write_tree(std::vector<NtxEntry> entries);
};

}  // namespace quillor::table
