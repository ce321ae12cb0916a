// Single-key B-tree index files (.NTX): 1024-byte pages, every key once
// with its record number, keys compared byte by byte.
//
// An NtxIndex is one open index file with a cursor. The table that owns it
// tells it of every change (insert, remove) and moves the cursor for the
// table's navigation in index order. Every failure goes to the run-time
// error handler with the file's name (a damaged page is corruption, code
// 32); the operations then answer false, or nullptr for create and open.
// Each change is written when it is made, the header last; a change that
// meets a damaged page or a failed write leaves the file's tree as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/file.h"

namespace quillor::table {

// One index entry: the key bytes (exactly the index's key size) and the
// 1-based record number.
struct NtxEntry {
  std::string key;
  std::uint32_t recno = 0;
};

// What the header says of the key.
struct NtxKeyInfo {
  std::string expression;  // as stored, for example "FIELD->REF"
  int key_size = 0;        // 1-256
  int key_decimals = 0;    // of a numeric key
  bool unique = false;
  bool descending = false;
};

class NtxIndex {
 public:
  // Writes a new index at `path` (an existing file is replaced) from
  // `entries` in any order: sorted here by key, equal keys by record
  // number, and laid out bottom-up with every page at least half full.
  static std::unique_ptr<NtxIndex> create(const std::string& path, const NtxKeyInfo& key,
                                          std::vector<NtxEntry> entries);
  // Opens an existing index; its header and root page are checked.
  static std::unique_ptr<NtxIndex> open(const std::string& path, file::Mode mode);

  ~NtxIndex();
  NtxIndex(const NtxIndex&) = delete;
  NtxIndex& operator=(const NtxIndex&) = delete;

  const std::string& path() const;
  const NtxKeyInfo& key_info() const;

  // Index maintenance; the cursor is left undefined (position it again).
  // A key equal to existing ones goes after them; in a unique index it is
  // left out (true: the first record keeps the key).
  bool insert(const NtxEntry& entry);
  // Removes the entry of `recno` under `key`; false (no error) when the
  // index holds no such entry.
  bool remove(const NtxEntry& entry);
  // Rebuilds the whole file from `entries`, as create does.
  bool rebuild(std::vector<NtxEntry> entries);

  // Cursor. Each positioning answers whether the cursor is on an entry;
  // when it is not (empty index, moved past either end) the cursor is at
  // the end (at_end() true for next and seek, at_begin() for prev; both
  // for first and last on an empty index). From the end prev finds the
  // last entry, from the beginning next finds the first.
  bool first();
  bool last();
  bool next();
  bool prev();
  // The first entry whose key begins with `key` (the bytes of `key` only
  // are compared, so a shorter value matches partially; a longer one is
  // cut to the key size). Answers whether
  // it was found; when not, the cursor stays on the first greater key, or
  // at the end when there is none (soft seek: the caller decides whether to
  // keep that position).
  bool seek(std::string_view key);
  // Positions on the entry of `recno` under `key` (to follow the table's
  // current record when the order changes or after an update).
  bool find(const NtxEntry& entry);

  bool at_end() const;
  bool at_begin() const;
  // The entry under the cursor (valid while on an entry).
  const NtxEntry& current() const;

  // Has the medium hold every change (each was written when made, with
  // the header's update counter bumped once); true when the file layer
  // reports no error.
  bool flush();
  bool close();

  // Depth of the tree (1 for a lone root page) and the number of page reads
  // from the file made by this index since it was opened (seeks read only
  // the pages of one path).
  int depth() const;
  long page_reads() const;

 private:
  struct Impl;
  explicit NtxIndex(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Key bytes of a field value as an index stores them, from the field's
// text in the record (exactly its width): character fields as they are,
// dates YYYYMMDD (8 blanks when empty), logicals one byte, numbers encoded
// so that byte order is numeric order (their text read as dBASE reads it,
// rounded to `decimals` in decimal). Other types give "": they are not
// indexed.
std::string ntx_key_of_field(char type, std::string_view field_text, int width, int decimals);
// The numeric key of `value` for a key of `size` bytes with `decimals`,
// rounded half away from zero from the shortest decimal form of `value`
// (4.35 to one decimal is 4.4).
std::string ntx_number_key(double value, int size, int decimals);
// Maximum items per page for a key size of 1-256, as writers store it (0
// for other sizes).
int ntx_max_items(int key_size);

}  // namespace quillor::table
