/*
 * Serves reads from blocks held in a direct-mapped table: each block has one possible slot, so
 * blocks 0 and 256 evict each other. Slots are labelled by file position alone, so one cache must
 * serve one file, and writers must call forget().
 */
#include "platform/table/block_cache.h"

#include <algorithm>
#include <cstring>

#include "platform/table/table_io.h"

namespace quillor::table {

BlockCache::Slot* BlockCache::slot_for(file::Handle h, long start, long end, const std::string& path,
                                       std::string_view operation) {
  if (slots_.empty()) slots_.resize(kSlots);
  Slot& s = slots_[static_cast<std::size_t>(start / kBlock) % kSlots];
  const long length = std::min(kBlock, end - start);
  // A block cut short by an earlier end is read again once the end has moved on.
  if (s.start == start && s.length >= length) return &s;
  if (!s.bytes) s.bytes = std::make_unique<char[]>(kBlock);
  // Unlabelled during the read, so a failure cannot leave the old label on overwritten bytes.
  s.start = -1;
  if (!read_at(h, start, s.bytes.get(), length, path, operation)) return nullptr;
  s.start = start;
  s.length = length;
  return &s;
}

bool BlockCache::read(file::Handle h, long pos, char* into, long count, long end, const std::string& path,
                      std::string_view operation) {
  // Ten bytes at 16380 take four from block 0 and six from the next.
  while (count > 0) {
    const long start = pos / kBlock * kBlock;
    const Slot* s = slot_for(h, start, end, path, operation);
    if (!s) return false;
    const long n = std::min(count, s->start + s->length - pos);
    if (n <= 0) return false;
    std::memcpy(into, s->bytes.get() + (pos - start), static_cast<std::size_t>(n));
    pos += n;
    into += n;
    count -= n;
  }
  return true;
}

void BlockCache::forget(long pos, long count) {
  if (slots_.empty() || count <= 0) return;
  for (long start = pos / kBlock * kBlock; start < pos + count; start += kBlock) {
    Slot& s = slots_[static_cast<std::size_t>(start / kBlock) % kSlots];
    if (s.start == start) s.start = -1;
  }
}

}  // namespace quillor::table
