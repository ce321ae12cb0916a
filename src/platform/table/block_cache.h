// Blocks of a table file kept in memory. A table walked in index order
// reads its records all over the file, and the file layer's one buffer per
// handle would be refilled for nearly every record; a table opened
// exclusively cannot change behind the program's back, so its blocks can
// be kept.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/file.h"

namespace quillor::table {

class BlockCache {
 public:
  // The file layer reads 16 KB at a time: a block of that size costs one
  // read, and 256 of them hold a table of 4 MB.
  static constexpr long kBlock = 16384;
  static constexpr std::size_t kSlots = 256;

  // Gives `count` bytes at `pos` of the file `h` into `into`, reading the
  // missing blocks, never past `end` (the end of what the file holds for
  // the caller); `path` and `operation` name a failure.
  bool read(file::Handle h, long pos, char* into, long count, long end, const std::string& path,
            std::string_view operation);
  // Drops the blocks that bytes [pos, pos + count) were written to.
  void forget(long pos, long count);

 private:
  struct Slot {
    long start = -1;
    long length = 0;
    std::unique_ptr<char[]> bytes;
  };
  Slot* slot_for(file::Handle h, long start, long end, const std::string& path, std::string_view operation);
  std::vector<Slot> slots_;
};

}  // namespace quillor::table
