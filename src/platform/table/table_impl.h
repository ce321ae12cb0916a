// The inside of an open table, shared by the files that implement its
// parts (opening and fields, navigation, indexes, rewrites).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/dbf_file.h"
#include "platform/table/memo_file.h"
#include "platform/table/ntx.h"
#include "platform/table/table.h"

namespace quillor::table {

// The file layer's mode for a table (or an index) opened with `o`.
inline file::Mode file_mode(const OpenOptions& o) {
  if (o.exclusive) return file::Mode::kExclusive;
  return o.read_only ? file::Mode::kRead : file::Mode::kReadWrite;
}

struct OpenIndex {
  std::unique_ptr<NtxIndex> ntx;
  std::string path;
  int field = 0;  // 0-based field of the key
  // The record the index cursor is known to stand on, 0 when unknown
  // (after an update, or when another order moved the table).
  std::uint32_t cursor_recno = 0;
};

struct Table::Impl {
  std::string path;
  OpenOptions options;
  std::unique_ptr<DbfFile> dbf;
  std::unique_ptr<MemoFile> memo;  // only when the table has memo fields
  std::vector<OpenIndex> indexes;
  int order = 0;

  std::uint32_t recno = 1;
  bool eof = true;
  bool bof = true;
  bool found = false;
  std::string record;  // the current record; blanks on the phantom record

  const DbfHeader& header() const { return dbf->header(); }
  std::uint32_t count() const { return dbf->record_count(); }
  const FieldDef& field(int i) const { return header().fields[static_cast<std::size_t>(i)]; }
  // The stored text of field `i` in `record`.
  std::string_view field_text(std::string_view rec, int i) const {
    return rec.substr(static_cast<std::size_t>(header().offsets[static_cast<std::size_t>(i)]),
                      static_cast<std::size_t>(field(i).width));
  }
  std::string blank_record() const { return std::string(static_cast<std::size_t>(header().record_size), ' '); }

  // Refuses an operation on a closed table or, with `write`, on a table
  // opened read-only; `exclusive` also asks for the lock.
  bool usable(std::string_view operation, bool write = false, bool exclusive = false) const;
  // Loads record `n` as the current one (flags cleared), or the phantom
  // record when n is outside 1..count.
  bool load(std::uint32_t n);
  void phantom();
  // The index entry of `rec` (record `recno`) in index `ix`.
  NtxEntry entry_of(const OpenIndex& ix, std::string_view rec, std::uint32_t recno) const;
  // Puts every open index in step with a record changed from `before` to
  // `after` (an empty `before` for a new record).
  bool update_indexes(std::string_view before, std::string_view after, std::uint32_t recno);
  bool read_memo(std::string_view field_text, std::string& text);
  // Encodes `value` into field `pos` (1-based) of `rec`; a memo text is
  // written to the memo file first.
  bool place(int pos, const platform::Value& value, std::string& rec, std::string_view operation);
  // Opens the table file and its memo file in the mode of `options`.
  bool open_files(std::string_view operation);
  // Opens an index as the next order (the checks of Table::open_index).
  bool open_index_file(const std::string& index_path);
  // Closes the files (without the flush) and reopens them by name, for
  // the rewrites; the indexes keep their order.
  void close_files();
  bool reopen_files(const std::vector<std::string>& index_paths, int order);
};

// Whether the claim of a table by another open Table of this program
// forbids opening `path` with `options` (a sharing violation).
bool claimed_elsewhere(const std::string& path, bool exclusive);
void add_claim(const std::string& path, bool exclusive, const void* owner);
void drop_claim(const void* owner);

}  // namespace quillor::table
