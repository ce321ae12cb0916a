// The .DBF file of an open table: its checked header and its records.
//
// Every change is written through at once, data before header: an append
// writes the record and the end-of-file mark, then the record count and
// date, so that a program stopped at any point leaves a header that never
// counts a record the file does not hold.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/file.h"
#include "platform/table/block_cache.h"
#include "platform/table/dbf_header.h"

namespace quillor::table {

class DbfFile {
 public:
  // Writes an empty table of `fields` (normalised and valid).
  static bool create(const std::string& path, const std::vector<FieldDef>& fields, std::string_view operation);
  // Opens and checks the header against the format and the file's size;
  // nullptr after the error went to the handler.
  static std::unique_ptr<DbfFile> open(const std::string& path, file::Mode mode, std::string_view operation);

  ~DbfFile();
  DbfFile(const DbfFile&) = delete;
  DbfFile& operator=(const DbfFile&) = delete;

  const std::string& path() const { return path_; }
  const DbfHeader& header() const { return header_; }
  std::uint32_t record_count() const { return header_.record_count; }

  // Record `recno` (1 to the count) into `record` (record size bytes).
  bool read(std::uint32_t recno, std::string& record);
  // Rewrites record `recno`, then the header's date when it is not today's.
  bool write(std::uint32_t recno, std::string_view record);
  // Adds `record` as record count + 1 (see above).
  bool append(std::string_view record);

  bool sync();
  bool close();

 private:
  DbfFile(std::string path, file::Handle handle, DbfHeader header, bool cached);
  bool write_counts(std::string_view operation);
  std::string path_;
  file::Handle handle_;
  DbfHeader header_;
  std::unique_ptr<BlockCache> cache_;  // for a table opened exclusively
};

// Writes a new table file in one pass: the header, then the records as
// they are added, then the end mark and the record count; synced to the
// disk by finish. A writer dropped before finish leaves an unfinished file
// that the caller erases.
class DbfWriter {
 public:
  DbfWriter(std::string path, DbfHeader header);
  ~DbfWriter();
  DbfWriter(const DbfWriter&) = delete;
  DbfWriter& operator=(const DbfWriter&) = delete;

  bool begin(std::string_view operation);
  bool add(std::string_view record);
  bool finish();

 private:
  bool flush_buffer();
  std::string path_;
  DbfHeader header_;
  file::Handle handle_ = file::kNoHandle;
  std::string operation_;
  std::string buffer_;
  long written_ = 0;
};

}  // namespace quillor::table
