// The bytes of an NTX file: the header page and the tree pages, decoded
// into plain structs and encoded back. Nothing here touches a file; every
// decoder checks what it reads against the page and the file it came from,
// so that a damaged file can never make a reader step outside a buffer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/ntx.h"

namespace quillor::table::ntx {

inline constexpr long kPageSize = 1024;
using PageBytes = std::array<char, kPageSize>;

// Signature bits that change how the file is read.
inline constexpr std::uint16_t kSignature = 0x0006;
inline constexpr std::uint16_t kPageNumbers = 0x0200;  // addresses count pages, not bytes
inline constexpr std::uint16_t kCompound = 0x8000;     // several tags: another layout

struct Header {
  PageBytes raw{};  // written back whole, so fields we do not use survive
  std::uint16_t signature = kSignature;
  std::uint16_t version = 0;
  std::uint32_t root = 0;       // byte offset
  std::uint32_t free_head = 0;  // byte offset, 0 when no page is free
  int item_size = 0;
  int max_items = 0;
  NtxKeyInfo key;

  bool page_numbers() const { return (signature & kPageNumbers) != 0; }
  // File addresses and byte offsets; an address beyond 4 GiB gives an
  // offset that no page has (not aligned).
  std::uint32_t offset_of(std::uint32_t address) const;
  std::uint32_t address_of(std::uint32_t offset) const;
};

// A new header for `key` (the caller checked it), version 1.
Header new_header(const NtxKeyInfo& key);
// Decodes the header page; "" when it is sound, else what is wrong.
std::string_view decode_header(const PageBytes& raw, Header& out);
// The raw page with version, root and free head put back in.
const PageBytes& encode_header(Header& h);

// Byte offsets of a page are valid when they are page-aligned, past the
// header and inside the file.
inline bool valid_page_offset(std::uint32_t offset, long file_size) {
  return offset >= kPageSize && offset % kPageSize == 0 &&
         static_cast<long long>(offset) + kPageSize <= static_cast<long long>(file_size);
}

// A tree page in logical order. child holds count() + 1 byte offsets (all
// zero in a leaf), the last one being the rightmost child.
struct Page {
  std::uint32_t offset = 0;
  std::vector<std::uint32_t> child{0};
  std::vector<std::uint32_t> recno;
  std::string keys;  // count() keys of key_size bytes, end to end
  int key_size = 0;
  bool dirty = false;  // changed by the operation under way
  bool fresh = false;  // allocated by it

  int count() const { return static_cast<int>(recno.size()); }
  bool leaf() const { return child.front() == 0; }
  std::string_view key(int i) const {
    return std::string_view(keys).substr(static_cast<std::size_t>(i * key_size), static_cast<std::size_t>(key_size));
  }
  NtxEntry entry(int i) const { return {std::string(key(i)), recno[static_cast<std::size_t>(i)]}; }
  // The key and record number of entry `i` replaced, inserted or removed;
  // children are the caller's business.
  void set_entry(int i, std::string_view k, std::uint32_t r);
  void insert_entry(int i, std::string_view k, std::uint32_t r);
  void erase_entry(int i);
  // Moves entries [from, count) and children [from, count] to the end of
  // `to`, keeping entries and children [0, from): a split then drops the
  // middle entry, a merge first appends the separator to `to`.
  void move_tail(int from, Page& to);
};

// Decodes a tree page at byte offset `offset` of a file of `file_size`
// bytes; "" when it is sound, else what is wrong.
std::string_view decode_page(const PageBytes& raw, const Header& h, long file_size, Page& out);
void encode_page(const Page& page, const Header& h, PageBytes& raw);

// A free page: an empty page whose first item slot carries the address of
// the next free page.
void encode_free_page(std::uint32_t next_offset, const Header& h, PageBytes& raw);
// The next free page's byte offset as stored in a free page: in the item
// slot named by offset-table entry 0, or in the first four bytes when that
// entry is not a slot (the other convention met in files).
std::uint32_t free_page_next(const PageBytes& raw, const Header& h);

}  // namespace quillor::table::ntx
