// One open dBASE III table: its .DBF, its .DBT memo file when it has memo
// fields, the .NTX indexes opened on it, and the record pointer.
//
// Records are numbered from 1. Past the last record lies the phantom
// record (record number = count + 1): every move that runs off the end
// lands there with eof() true, and its fields read blank. A move back
// past the first record stays on it with bof() true. An empty table is
// always on the phantom record, with eof() and bof() both true.
//
// Navigation follows the controlling index when order() is not 0, record
// numbers otherwise. Every append and assignment keeps every open index
// of the table up to date. Every failure goes to the run-time error
// handler (platform/base/error.h) naming the file and the operation; the
// call then answers false (or a blank value). A damaged file is reported
// as corruption, is never written to, and never makes the engine read
// outside what the file holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/date.h"
#include "platform/base/value.h"
#include "platform/table/field.h"

namespace quillor::table {

struct OpenOptions {
  // The file layer's advisory lock is taken: another program, or another
  // work area of this one, opening the table gets a sharing violation.
  // Pack, sort replacement and reindex need it.
  bool exclusive = false;
  bool read_only = false;
};

// What creating a table does where files of its names stand already.
enum class Existing {
  kRefuse,   // nothing is written: the creation is refused (to the handler)
  kReplace,  // the new empty files take their place through an intent, as a
             // pack's do, so that a stop at any point leaves one or the other
};

class Table {
 public:
  // Creates an empty table at `path` with `fields` (names and widths are
  // checked against the dBASE III limits; D, L and M fields may leave the
  // width at 0), and an empty memo file beside it when a field is M.
  // A replacement left pending is settled first; existing files of those
  // names are then kept unless the caller names their replacement. A table
  // open in a work area is refused.
  static bool create(const std::string& path, const std::vector<FieldDef>& fields,
                     Existing existing = Existing::kRefuse);
  // Opens a table, first completing a replacement (pack or sort) that an
  // interrupted run left pending. Positioned on record 1 (or the phantom
  // record of an empty table). nullptr when it failed.
  static std::unique_ptr<Table> open(const std::string& path, OpenOptions options = {});

  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Flushes, then closes the table, its memo file and its indexes. Every
  // later call on the object is refused.
  bool close();
  bool is_open() const;
  // Hands every written byte of the table, memo file and indexes to the
  // disk.
  bool flush();

  // What the table is.
  const std::string& path() const;
  bool exclusive() const;
  bool read_only() const;
  const std::vector<FieldDef>& fields() const;
  // 1-based position of a field (any case), 0 when there is none.
  int field_pos(std::string_view name) const;
  std::uint32_t record_count() const;
  int record_size() const;  // the deletion flag included
  int header_size() const;
  platform::Date last_update() const;

  // Where it stands.
  std::uint32_t recno() const;
  bool eof() const;
  bool bof() const;
  bool found() const;  // the last seek found its key (any move clears it)
  bool deleted() const;

  // Moves; each answers false after an error only (running off either end
  // is not one). Any move clears found().
  bool go_to(std::uint32_t recno);  // outside 1..count: the phantom record
  bool go_top();
  bool go_bottom();
  bool skip(long count = 1);  // 0 reads the current record again

  // Fields of the current record by name or 1-based position: C as stored
  // (padded to the width), N as a number, D a date, L a logical, M the memo
  // text (a memo value). The phantom record gives blank values. An unknown
  // field or an unreadable value goes to the handler and gives none.
  platform::Value get(std::string_view name);
  platform::Value get(int pos);
  // Stores a value of the field's type: a text is cut or padded to the
  // width, a number must fit with its decimals, a memo text is written anew
  // at the end of the memo file ("" empties the field). The record is
  // written at once, then every index on that field is updated.
  bool put(std::string_view name, const platform::Value& value);
  bool put(int pos, const platform::Value& value);

  // A blank record added at the end becomes the current one.
  bool append_blank();
  // A record holding `values` (the other fields blank) added at the end
  // in one write, its memos written first: a stop at any point leaves the
  // whole record or none (memo blocks nothing points at are harmless).
  struct FieldValue {
    std::string_view name;
    platform::Value value;
  };
  bool append_record(const std::vector<FieldValue>& values);
  // Marks (and unmarks) the current record as deleted; it stays in place
  // and in every index until pack.
  bool delete_record();
  bool recall();

  // Writes an index of the table's records at `path` on `key_expression`
  // ("FIELD->NAME" or "NAME"; any other expression is refused). The new
  // file is not opened: open_index does.
  bool create_index(const std::string& path, std::string_view key_expression);
  // Opens an index as the next order; the first one opened becomes the
  // controlling index. Its key expression must be one the engine reads.
  bool open_index(const std::string& path);
  // Opens the index at `path` as the next order once it is known to be the
  // one asked for: its key expression names the field `key_expression`
  // names, and it holds one entry per record, under that record's key, in
  // key order. One that is missing, on another key or out of step (two
  // files swapped, a stop in the middle of a change) is written anew from
  // the records first, and `rebuilt` says so.
  bool open_checked_index(const std::string& path, std::string_view key_expression, bool& rebuilt);
  bool close_indexes();  // order 0 afterwards
  int index_count() const;
  // 0 = record order, 1..index_count() in the order the indexes were
  // opened. Changing it does not move the record pointer.
  int order() const;
  bool set_order(int order);
  std::string index_path(int order) const;        // "" outside 1..count
  std::string index_expression(int order) const;  // as stored in the file
  // Searches the controlling index for `key` (a text for a C key, compared
  // over the text's own length, so "AB" finds "ABC"; a number, a date or a
  // logical for N, D and L keys). Found: on the first such record. Not
  // found: on the first greater key when `soft` (the phantom record when
  // there is none), on the phantom record otherwise. Sets found().
  bool seek(const platform::Value& key, bool soft);
  // The same with the soft-seek setting of the work areas (areas.h).
  bool seek(const platform::Value& key);
  // Rebuilds every open index from the records, then goes to the top.
  bool reindex();

  // Removes the deleted records, writes the memo file anew with only the
  // memos still referenced, rebuilds the open indexes, then goes to the
  // top. Crash-safe: the new files are written beside the old ones and
  // take their names only once complete (replace.h), so that an
  // interruption at any point leaves the old table or the new one, whole.
  bool pack();
  // The same, leaving out the records `records` as well: a deletion made
  // this way is one replacement, no mark ever written, so that a stop at
  // any point leaves every record or none of them deleted.
  bool remove_records(const std::vector<std::uint32_t>& records);
  // Writes a new table at `path` (and its memo file) holding every record,
  // deleted ones with their mark, in ascending order of `field`; records of
  // equal values keep their order. The open table does not change.
  bool sort_to(const std::string& path, std::string_view field);
  // Sorts the table on `field` into `work_path` (the temporary name the
  // caller shows during the work), writes its indexes anew beside their
  // own files, then puts the sorted files in place of the table's own as
  // pack does, and reopens the table and its indexes (same order) on the
  // top record. This replaces the unsafe sequence "sort to a temporary
  // table, erase the table, rename the temporary files".
  bool replace_with_sorted(const std::string& work_path, std::string_view field);

  struct Impl;

 private:
  explicit Table(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace quillor::table
