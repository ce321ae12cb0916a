/*
 * Translates between the 1024-byte pages of an index file and the Header and Page values the tree
 * code works on. A header has to be decoded or made first, since its item size and item maximum
 * place every slot in a page. In memory, pages are named by byte offset; the decoders and encoders
 * convert to and from the addresses the file stores. Decoding checks counts, slot positions and
 * child addresses before it trusts them, and answers an empty view when all is well, otherwise the
 * error text.
 */
#include "platform/table/ntx_layout.h"

#include <algorithm>
#include <cstring>

#include "platform/base/cp437.h"

namespace quillor::table::ntx {

using namespace quillor::literals;

namespace {

// Header fields.
constexpr int kVersionAt = 2;
constexpr int kRootAt = 4;
constexpr int kFreeAt = 8;
constexpr int kItemSizeAt = 12;
constexpr int kKeySizeAt = 14;
constexpr int kDecimalsAt = 16;
constexpr int kMaxItemsAt = 18;
constexpr int kHalfAt = 20;
constexpr int kExpressionAt = 22;
// 22 + 256 = 278, so the expression field ends exactly where the unique flag begins.
constexpr int kExpressionSize = 256;
constexpr int kUniqueAt = 278;
constexpr int kDescendingAt = 280;

constexpr int kOlderSignature = 0x0003;
constexpr int kMaxKeySize = 256;

// Low byte first, whatever the machine's own order. The casts to unsigned char keep bytes from
// 0x80 up from being sign-extended where char is signed.
std::uint16_t u16(const char* p) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8);
}
std::uint32_t u32(const char* p) {
  return static_cast<std::uint32_t>(u16(p)) | static_cast<std::uint32_t>(u16(p + 2)) << 16;
}
void put16(char* p, unsigned v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(char* p, std::uint32_t v) {
  put16(p, v & 0xFFFF);
  put16(p + 2, v >> 16);
}

// Where the offset table ends and the item slots begin.
int items_start(const Header& h) { return 2 + 2 * (h.max_items + 1); }
// With 10-byte keys an item takes 18 bytes and a page holds at most 50 keys, so the slots start at
// 2 + 2 * 51 = 104 and slot 1 is at 122.
int slot_offset(const Header& h, int i) { return items_start(h) + i * h.item_size; }

// Offset table entry i names slot i: the layout of a fresh page, which we
// always write (readers follow the table, so it need not stay permuted).
void put_offset_table(const Header& h, char* raw) {
  // One slot more than max_items, because the last child pointer needs an item of its own.
  for (int i = 0; i <= h.max_items; ++i) put16(raw + 2 + 2 * i, static_cast<unsigned>(slot_offset(h, i)));
}

// At most 92 items fit a page (one-byte keys), pointer-only item included.
using ItemOffsets = std::array<int, 96>;

// Collects the positions of the n + 1 items in `at`. The caller must have checked n against
// max_items, or the array could overflow.
std::string_view check_item_offsets(const PageBytes& raw, const Header& h, int n, ItemOffsets& at) {
  for (int i = 0; i <= n; ++i) {
    const int o = u16(raw.data() + 2 + 2 * i);
    if (o < items_start(h) || o + h.item_size > kPageSize) return "table des éléments hors de la zone des éléments"_cp;
    at[static_cast<std::size_t>(i)] = o;
  }
  // Pages written in slot order (ours, and most others) need no sort.
  auto apart = [&](const ItemOffsets& o) {
    // The difference is signed: a table in any other order gives a negative step and fails here,
    // which leads to the sorted check below.
    for (int i = 1; i <= n; ++i)
      if (o[static_cast<std::size_t>(i)] - o[static_cast<std::size_t>(i) - 1] < h.item_size) return false;
    return true;
  };
  if (apart(at)) return {};
  ItemOffsets sorted = at;
  std::sort(sorted.begin(), sorted.begin() + n + 1);
  return apart(sorted) ? std::string_view() : "éléments superposés dans une page"_cp;
}

}  // namespace

std::uint32_t Header::offset_of(std::uint32_t address) const {
  if (!page_numbers()) return address;
  // Widened to 64 bits because address 4194304 times 1024 is 2^32, which would wrap round to
  // offset 0. UINT32_MAX is no multiple of the page size, so it cannot pass for a page's offset.
  const std::uint64_t offset = static_cast<std::uint64_t>(address) * kPageSize;
  return offset > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(offset);
}

std::uint32_t Header::address_of(std::uint32_t offset) const {
  return page_numbers() ? offset / static_cast<std::uint32_t>(kPageSize) : offset;
}

// Fills in what stays fixed for the life of the file; version, root and free list head reach the
// raw bytes only through encode_header.
Header new_header(const NtxKeyInfo& key) {
  Header h;
  h.signature = kSignature;
  h.version = 1;
  h.key = key;
  h.item_size = key.key_size + 8;
  h.max_items = ntx_max_items(key.key_size);
  char* r = h.raw.data();
  put16(r, h.signature);
  put16(r + kItemSizeAt, static_cast<unsigned>(h.item_size));
  put16(r + kKeySizeAt, static_cast<unsigned>(key.key_size));
  put16(r + kDecimalsAt, static_cast<unsigned>(key.key_decimals));
  put16(r + kMaxItemsAt, static_cast<unsigned>(h.max_items));
  put16(r + kHalfAt, static_cast<unsigned>(h.max_items / 2));
  // The page starts zeroed and the copy stops a byte short: the expression
  // keeps its terminator.
  std::memcpy(r + kExpressionAt, key.expression.data(),  // NOLINT(bugprone-not-null-terminated-result)
              std::min<std::size_t>(key.expression.size(), kExpressionSize - 1));
  r[kUniqueAt] = key.unique ? 1 : 0;
  r[kDescendingAt] = key.descending ? 1 : 0;
  return h;
}

std::string_view decode_header(const PageBytes& raw, Header& out) {
  const char* r = raw.data();
  // The whole page is kept so that encode_header can write it back with only three fields changed,
  // preserving bytes not interpreted here.
  out.raw = raw;
  out.signature = u16(r);
  if (out.signature != kOlderSignature && (out.signature & kSignature) != kSignature)
    return "signature d'index inconnue";
  if (out.signature & kCompound) return "index à plusieurs clés, d'un autre format"_cp;
  out.version = u16(r + kVersionAt);
  out.root = out.offset_of(u32(r + kRootAt));
  out.free_head = out.offset_of(u32(r + kFreeAt));
  out.item_size = u16(r + kItemSizeAt);
  out.key.key_size = u16(r + kKeySizeAt);
  out.key.key_decimals = u16(r + kDecimalsAt);
  out.max_items = u16(r + kMaxItemsAt);
  if (out.key.key_size < 1 || out.key.key_size > kMaxKeySize || out.item_size != out.key.key_size + 8)
    return "longueur de clé incorrecte"_cp;
  // Each item costs its slot plus 2 bytes of offset table, hence key size + 10. For 10-byte keys,
  // 50 keys give 51 * 20 = 1020, within the 1022 available; 51 would need 1040. The limit also
  // keeps every page within ItemOffsets.
  if (out.max_items < 2 || (out.max_items + 1) * (out.key.key_size + 10) > kPageSize - 2)
    return "nombre de clés par page incompatible avec la longueur de clé"_cp;
  const char* expr = r + kExpressionAt;
  // Bounded, since a field filled to its last byte has no terminator.
  out.key.expression.assign(expr, strnlen(expr, kExpressionSize));
  out.key.unique = r[kUniqueAt] == 1;
  out.key.descending = r[kDescendingAt] == 1;
  return {};
}

const PageBytes& encode_header(Header& h) {
  char* r = h.raw.data();
  put16(r + kVersionAt, h.version);
  put32(r + kRootAt, h.address_of(h.root));
  put32(r + kFreeAt, h.address_of(h.free_head));
  return h.raw;
}

// `k` must be exactly key_size bytes: another length would shift every later key in the packed
// string. The child pointers are left alone.
void Page::set_entry(int i, std::string_view k, std::uint32_t r) {
  keys.replace(static_cast<std::size_t>(i * key_size), static_cast<std::size_t>(key_size), k);
  recno[static_cast<std::size_t>(i)] = r;
}

// Adds no child; the caller must insert one to keep one child more than entries.
void Page::insert_entry(int i, std::string_view k, std::uint32_t r) {
  keys.insert(static_cast<std::size_t>(i * key_size), k);
  recno.insert(recno.begin() + i, r);
}

void Page::erase_entry(int i) {
  keys.erase(static_cast<std::size_t>(i * key_size), static_cast<std::size_t>(key_size));
  recno.erase(recno.begin() + i);
}

// Appends entries and children from `from` on to `to`. This page is left with as many children as
// entries: cutting 5 entries and 6 children at 3 leaves 3 and 3, and moves 2 and 3. Taking entry 2
// out as the separator then makes both pages consistent.
void Page::move_tail(int from, Page& to) {
  to.keys.append(keys, static_cast<std::size_t>(from * key_size));
  to.recno.insert(to.recno.end(), recno.begin() + from, recno.end());
  to.child.insert(to.child.end(), child.begin() + from, child.end());
  keys.resize(static_cast<std::size_t>(from * key_size));
  recno.resize(static_cast<std::size_t>(from));
  child.resize(static_cast<std::size_t>(from));
}

// On an error `out` may be partly filled and must not be used.
std::string_view decode_page(const PageBytes& raw, const Header& h, long file_size, Page& out) {
  const int n = u16(raw.data());
  if (n > h.max_items) return "page d'index trop pleine";
  ItemOffsets at;
  if (const std::string_view bad = check_item_offsets(raw, h, n, at); !bad.empty()) return bad;
  out.key_size = h.key.key_size;
  out.child.resize(static_cast<std::size_t>(n) + 1);
  out.recno.resize(static_cast<std::size_t>(n));
  out.keys.resize(static_cast<std::size_t>(n * h.key.key_size));
  int zero_children = 0;
  for (int i = 0; i <= n; ++i) {
    const char* item = raw.data() + at[static_cast<std::size_t>(i)];
    const std::uint32_t address = u32(item);
    const std::uint32_t offset = h.offset_of(address);
    // Address 0 is the header's page, so it can stand for "no child".
    if (address == 0) {
      ++zero_children;
    } else if (!valid_page_offset(offset, file_size)) {
      return "page d'index hors du fichier ou mal alignée"_cp;
    }
    out.child[static_cast<std::size_t>(i)] = offset;
    // The last item carries only a child pointer; its record number and key are meaningless.
    if (i == n) break;
    out.recno[static_cast<std::size_t>(i)] = u32(item + 4);
    std::memcpy(out.keys.data() + i * h.key.key_size, item + 8, static_cast<std::size_t>(h.key.key_size));
  }
  // A leaf has all n + 1 children zero, an inner page none. An empty leaf passes with its single
  // zero.
  if (zero_children != 0 && zero_children != n + 1) return "page d'index à la fois feuille et noeud"_cp;
  return {};
}

void encode_page(const Page& page, const Header& h, PageBytes& raw) {
  // The buffer may still hold another page, as in the bulk build; clearing it keeps old keys out
  // of unused slots.
  raw.fill(0);
  char* r = raw.data();
  const int n = page.count();
  put16(r, static_cast<unsigned>(n));
  put_offset_table(h, r);
  for (int i = 0; i <= n; ++i) {
    char* item = r + slot_offset(h, i);
    put32(item, h.address_of(page.child[static_cast<std::size_t>(i)]));
    if (i == n) break;
    put32(item + 4, page.recno[static_cast<std::size_t>(i)]);
    std::memcpy(item + 8, page.keys.data() + i * page.key_size, static_cast<std::size_t>(page.key_size));
  }
}

// The count stays 0 and the link to the next free page sits where slot 0 has its child.
void encode_free_page(std::uint32_t next_offset, const Header& h, PageBytes& raw) {
  raw.fill(0);
  put_offset_table(h, raw.data());
  put32(raw.data() + slot_offset(h, 0), h.address_of(next_offset));
}

// Follows the page's own table to its first item; if that points outside the slots, the link is
// read from the page's first four bytes. The result is not checked against the file size here.
std::uint32_t free_page_next(const PageBytes& raw, const Header& h) {
  const int first = u16(raw.data() + 2);
  const bool in_slots = first >= items_start(h) && first + 4 <= kPageSize;
  return h.offset_of(u32(raw.data() + (in_slots ? first : 0)));
}

}  // namespace quillor::table::ntx
