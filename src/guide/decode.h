// Unscrambling and the primitive readers of guide records.
//
// Every byte after the plain header is XOR-ed with 0x1A. Each reader works
// at the handle's current position and leaves it right after the bytes it
// consumed, so that the next reader starts on the right byte; strings are
// scanned in the file layer's buffer and the position is set once they are
// read, where reading them in small windows and giving back the unread rest
// of the last window would leave it. Lists are the caller's own, sized to the count passed, and
// filled in place (element i of the format goes to index i - 1). Bytes the
// file does not deliver (a guide cut short) read as 0.
//
// A reader stops at the first operation the file layer fails, so that the
// handle's error (file::error) tells after it whether it read cleanly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "guide/types.h"
#include "platform/base/file.h"

namespace quillor::guide {

inline constexpr unsigned char kScramble = 0x1A;
// Written in place of control characters when the caller asks for it.
inline constexpr unsigned char kReplacement = 0xF9;
// A string or line still without its terminator after this many bytes is
// taken as damage.
inline constexpr int kOverrun = 180;

// Numbers in bytes already unscrambled: little-endian, signed.
inline std::int16_t word_at(const unsigned char* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }
inline std::int32_t long_at(const unsigned char* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                   (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

// Whether the readers called last on `handle` read cleanly.
inline bool read_ok(file::Handle handle) { return file::error(handle) == 0; }

// `n` bytes into `buffer`, unscrambled.
void read_block(file::Handle handle, unsigned char* buffer, long n);
std::int16_t read_next_word(file::Handle handle);
// read_next_word that also tells whether the file held both of the word's bytes.
std::int16_t read_word(file::Handle handle, bool& delivered);
std::int32_t read_next_long(file::Handle handle);

// The item positions of a short entry: skips 8 bytes, then `count` times
// 2 bytes and a long. Clears the marks as well when `marks` is given.
void read_item_positions(file::Handle handle, std::vector<Position>& targets, int count,
                         std::vector<std::string>* marks);
// `count` longs in a row.
void read_link_targets(file::Handle handle, std::vector<Position>& targets, int count);

// One plain string into element 2 of `pair` (its text).
bool read_prompt_name(file::Handle handle, MenuRecord& pair);
// `count` plain strings in a row.
bool read_link_names(file::Handle handle, std::vector<std::string>& names, int count);
// `count` text lines, decoded; `replace` nonzero turns control characters
// into kReplacement.
bool read_text_lines(file::Handle handle, int count, std::vector<std::string>& lines, int replace);

}  // namespace quillor::guide
