// The table header of a .DBF file: 32 bytes, the field descriptors, 0x0D.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/date.h"
#include "platform/table/field.h"

namespace quillor::table {

inline constexpr std::uint8_t kVersionPlain = 0x03;
inline constexpr std::uint8_t kVersionMemo = 0x83;
inline constexpr int kHeaderPrefix = 32;  // the fixed part before the descriptors
inline constexpr char kEndOfFile = 0x1A;

struct DbfHeader {
  std::uint8_t version = kVersionPlain;
  platform::Date last_update;  // empty when the stored bytes are no date
  std::uint32_t record_count = 0;
  int header_size = 0;  // offset of record 1
  int record_size = 0;  // flag byte included
  std::vector<FieldDef> fields;
  std::vector<int> offsets;  // of each field inside a record (after the flag)

  bool has_memo_field() const;
  // Byte offset of record `recno` (1-based).
  long record_pos(std::uint32_t recno) const {
    return static_cast<long>(header_size) + static_cast<long>(recno - 1) * record_size;
  }
};

// A header for a new, empty table of `fields` (normalised and valid), dated
// `today`.
DbfHeader new_header(const std::vector<FieldDef>& fields, platform::Date today);
// Its bytes: the 32-byte prefix, the descriptors and 0x0D.
std::string header_bytes(const DbfHeader& header);
// Bytes 1-7 (update date and record count), rewritten after each append.
std::string counts_bytes(const DbfHeader& header);

// The size of the header that `prefix` (the first 32 bytes) announces.
int announced_header_size(std::string_view prefix);

// Decodes the header bytes (`bytes` holds at least the announced header
// size) of a file of `file_size` bytes. Each rule of the format is checked;
// the first one broken is given in `problem` (French) and nothing returned.
std::optional<DbfHeader> parse_header(std::string_view bytes, long file_size, std::string& problem);

}  // namespace quillor::table
