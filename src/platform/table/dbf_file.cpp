/*
 * Moves records between memory and .DBF files. DbfFile works on an existing table: reads go
 * through the block cache when there is one, and changes drop the touched blocks, write the data
 * and then update the header bytes. DbfWriter gathers a new file in a buffer and must be called in
 * the order begin, add for each record, finish. Both own their handle and close it on destruction
 * if it is still open.
 */
#include "platform/table/dbf_file.h"

#include "platform/base/cp437.h"
#include "platform/table/table_error.h"
#include "platform/table/table_io.h"

namespace quillor::table {

using namespace quillor::literals;

namespace {

constexpr std::size_t kWriteBlock = 65536;

}  // namespace

bool DbfFile::create(const std::string& path, const std::vector<FieldDef>& fields, std::string_view operation) {
  DbfWriter writer(path, new_header(fields, platform::Date::today()));
  return writer.begin(operation) && writer.finish();
}

std::unique_ptr<DbfFile> DbfFile::open(const std::string& path, file::Mode mode, std::string_view operation) {
  long size = 0;
  const file::Handle h = open_sized(path, mode, operation, kHeaderPrefix + 1, "en-tête de table incomplet"_cp, size);
  if (h == file::kNoHandle) return nullptr;
  auto fail = [&] {
    file::close(h);
    return nullptr;
  };
  std::string bytes(static_cast<std::size_t>(kHeaderPrefix), '\0');
  if (!read_at(h, 0, bytes.data(), kHeaderPrefix, path, operation)) return fail();
  const int announced = announced_header_size(bytes);
  // The first 32 bytes tell how long the header is. An announced size outside this range leaves
  // only those 32 bytes in hand, which is enough because parse_header refuses such a size before
  // it looks at the descriptors.
  if (announced > kHeaderPrefix && announced <= size) {
    bytes.resize(static_cast<std::size_t>(announced));
    if (!read_at(h, 0, bytes.data(), announced, path, operation)) return fail();
  }
  std::string problem;
  std::optional<DbfHeader> header = parse_header(bytes, size, problem);
  if (!header) return corrupt(operation, path, problem), fail();
  return std::unique_ptr<DbfFile>(new DbfFile(path, h, std::move(*header), mode == file::Mode::kExclusive));
}

DbfFile::DbfFile(std::string path, file::Handle handle, DbfHeader header, bool cached)
    : path_(std::move(path)),
      handle_(handle),
      header_(std::move(header)),
      cache_(cached ? std::make_unique<BlockCache>() : nullptr) {}

DbfFile::~DbfFile() {
  if (handle_ != file::kNoHandle) file::close(handle_);
}

bool DbfFile::read(std::uint32_t recno, std::string& record) {
  static constexpr std::string_view kOp = "LIT_ENREG";
  record.resize(static_cast<std::size_t>(header_.record_size));
  const long pos = header_.record_pos(recno);
  if (!cache_) return read_at(handle_, pos, record.data(), header_.record_size, path_, kOp);
  // The limit passed is where the record after the last one would start, so the end mark is not
  // cached as data.
  return cache_->read(handle_, pos, record.data(), header_.record_size, header_.record_pos(header_.record_count + 1),
                      path_, kOp);
}

bool DbfFile::write_counts(std::string_view operation) {
  return write_at(handle_, 1, counts_bytes(header_), path_, operation);
}

bool DbfFile::write(std::uint32_t recno, std::string_view record) {
  static constexpr std::string_view kOp = "ECRIT_ENRE";
  if (cache_) cache_->forget(header_.record_pos(recno), header_.record_size);
  if (!write_at(handle_, header_.record_pos(recno), record, path_, kOp)) return false;
  const platform::Date today = platform::Date::today();
  // Once the header carries today's date, further writes leave it alone. When storing the new date
  // fails, the old one comes back in memory so that the next write tries again.
  if (header_.last_update == today) return true;
  const platform::Date before = header_.last_update;
  header_.last_update = today;
  if (write_counts(kOp)) return true;
  header_.last_update = before;
  return false;
}

bool DbfFile::append(std::string_view record) {
  static constexpr std::string_view kOp = "AJOUTE";
  std::string data(record);
  data += kEndOfFile;
  const long at = header_.record_pos(header_.record_count + 1);
  // The cached block with the old end was filled only up to that end; if kept, it would lack the
  // new record.
  if (cache_) cache_->forget(at, static_cast<long>(data.size()));
  if (!write_at(handle_, at, data, path_, kOp)) {
    // Put the end mark back where a partial record may have replaced it.
    write_at(handle_, at, std::string(1, kEndOfFile), path_, kOp);
    return false;
  }
  // The record lies beyond the stored count until write_counts succeeds. On failure the count in
  // memory goes back, and the next append uses the same position again.
  DbfHeader before = header_;
  ++header_.record_count;
  header_.last_update = platform::Date::today();
  if (write_counts(kOp)) return true;
  header_ = std::move(before);
  return false;
}

bool DbfFile::sync() { return sync_file(handle_, path_, "ENREGISTRE"); }

bool DbfFile::close() {
  const file::Handle h = handle_;
  handle_ = file::kNoHandle;
  return close_file(h, path_, "FERME_DBF");
}

DbfWriter::DbfWriter(std::string path, DbfHeader header) : path_(std::move(path)), header_(std::move(header)) {
  header_.record_count = 0;
}

DbfWriter::~DbfWriter() {
  if (handle_ != file::kNoHandle) file::close(handle_);
}

bool DbfWriter::begin(std::string_view operation) {
  operation_ = std::string(operation);
  handle_ = create_file(path_, operation);
  if (handle_ == file::kNoHandle) return false;
  buffer_ = header_bytes(header_);
  return true;
}

bool DbfWriter::flush_buffer() {
  if (buffer_.empty()) return true;
  // A failed write keeps both buffer and offset, so written_ stays the file position of the
  // buffer's first byte.
  if (!write_at(handle_, written_, buffer_, path_, operation_)) return false;
  written_ += static_cast<long>(buffer_.size());
  buffer_.clear();
  return true;
}

bool DbfWriter::add(std::string_view record) {
  buffer_ += record;
  ++header_.record_count;
  // With a 97-byte header and 21-byte records, the buffer reaches 65554 bytes at the 3117th record
  // and is written then; the adds before that return true without touching the file.
  return buffer_.size() < kWriteBlock || flush_buffer();
}

bool DbfWriter::finish() {
  buffer_ += kEndOfFile;
  if (!flush_buffer()) return false;
  header_.last_update = platform::Date::today();
  // The header went out with a count of 0. The real count replaces it only after the records are
  // written, so an unfinished file announces none.
  if (!write_at(handle_, 1, counts_bytes(header_), path_, operation_)) return false;
  if (!sync_file(handle_, path_, operation_)) return false;
  const file::Handle h = handle_;
  handle_ = file::kNoHandle;
  return close_file(h, path_, operation_);
}

}  // namespace quillor::table
