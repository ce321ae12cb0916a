// The memo file (.DBT) of a table: 512-byte blocks, block 0 the header
// whose first four bytes give the next free block; each memo is its text
// followed by 0x1A 0x1A from the start of a block. A replaced memo is
// written anew at the end and the old blocks are left unused, as dBASE III
// does; only a pack or a sort gives the space back.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/file.h"

namespace quillor::table {

inline constexpr long kMemoBlock = 512;

class MemoFile {
 public:
  // Writes an empty memo file (its header alone); false once the handler
  // gave up.
  static bool create(const std::string& path, std::string_view operation);
  // Opens and checks the header; nullptr after the error went to the
  // handler (a damaged header is corruption).
  static std::unique_ptr<MemoFile> open(const std::string& path, file::Mode mode, std::string_view operation);

  ~MemoFile();
  MemoFile(const MemoFile&) = delete;
  MemoFile& operator=(const MemoFile&) = delete;

  const std::string& path() const { return path_; }
  std::uint32_t next_free() const { return next_free_; }

  // The text stored from `block` (0 is no memo: ""); nothing after an
  // error. A block at or past the next free block, or a text without its
  // end mark before it, is corruption.
  std::optional<std::string> read(std::uint32_t block);
  // Writes `text` as a new memo at the next free block, then the header;
  // gives the block (0 for an empty text, which takes none), or nothing
  // after an error. A text holding the end-mark byte 0x1A is refused.
  std::optional<std::uint32_t> append(std::string_view text);

  bool sync();
  bool close();

 private:
  MemoFile(std::string path, file::Handle handle, std::uint32_t next_free, long size);
  std::string path_;
  file::Handle handle_;
  std::uint32_t next_free_;
  long size_;
};

}  // namespace quillor::table
