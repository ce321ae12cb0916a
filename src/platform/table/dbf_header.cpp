/*
 * Converts between the header bytes of a .DBF file and a DbfHeader. For a new table, new_header
 * works out the sizes and offsets and header_bytes lays them out; counts_bytes gives the small
 * part that changes later, for use on its own or inside the full header. In the other direction,
 * parse_header decodes the fixed part, then walks the descriptors one by one, and stops at the
 * first broken rule with a message. Numbers are stored low byte first.
 */
#include "platform/table/dbf_header.h"

#include <set>

#include "platform/base/cp437.h"
#include "platform/base/french.h"

namespace quillor::table {

using namespace quillor::literals;

namespace {

constexpr int kDescriptorSize = 32;
constexpr char kTerminator = 0x0D;
// Byte 29, reserved in dBASE III, tells later readers the code page of the
// text: 0x01 is code page 437, so that they read the accents without being
// told. Any value is read, as dBASE III ignores the byte.
constexpr std::size_t kCodePageAt = 29;
constexpr char kCodePage437 = 0x01;

// Going through unsigned char keeps bytes from 0x80 up positive where char is signed: 0x83 gives
// 131.
unsigned byte_at(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }

// The bytes 2C 01 00 00 give 300.
std::uint32_t u32_at(std::string_view b, std::size_t i) {
  return byte_at(b, i) | byte_at(b, i + 1) << 8 | byte_at(b, i + 2) << 16 | std::uint32_t{byte_at(b, i + 3)} << 24;
}

void put_u16(std::string& b, std::size_t i, unsigned v) {
  b[i] = static_cast<char>(v & 0xFF);
  b[i + 1] = static_cast<char>(v >> 8 & 0xFF);
}

// The low half goes first: 70000 (0x11170) is stored as 70 11 01 00.
void put_u32(std::string& b, std::size_t i, std::uint32_t v) {
  put_u16(b, i, v & 0xFFFF);
  put_u16(b, i + 2, v >> 16);
}

// Writers differ on the year byte: year - 1900 from 100 on, while a value
// below 100 (year modulo 100) is placed by the date epoch setting.
platform::Date stored_date(std::string_view b) {
  int year = static_cast<int>(byte_at(b, 1));
  if (year >= 100) {
    year += 1900;
  } else {
    // With an epoch of 1950, byte 87 becomes 1987, while byte 49 first becomes 1949, which is
    // before the epoch, and so moves on to 2049.
    const int epoch = platform::date_settings().epoch;
    year += epoch / 100 * 100;
    if (year < epoch) year += 100;
  }
  return platform::Date::from_ymd(year, static_cast<int>(byte_at(b, 2)), static_cast<int>(byte_at(b, 3)));
}

// One descriptor into `f`; "" or why it is refused.
std::string parse_descriptor(std::string_view d, FieldDef& f) {
  // The NUL must lie within the 11 bytes of the name, which limits a name to 10 characters.
  const std::size_t nul = d.substr(0, 11).find('\0');
  if (nul == std::string_view::npos) return std::string("nom de champ sans octet nul final"_cp);
  if (nul == 0) return std::string("nom de champ vide"_cp);
  f.name = french::upper(d.substr(0, nul));
  f.type = static_cast<char>(french::upper(static_cast<unsigned char>(d[11])));
  f.width = static_cast<int>(byte_at(d, 16));
  f.decimals = static_cast<int>(byte_at(d, 17));
  switch (f.type) {
    case 'C':
      // A long-character extension of some writers keeps the high byte of
      // the width in the decimals byte.
      f.width += 256 * f.decimals;
      // A width byte of 44 with a decimals byte of 1 gives 44 + 256 = 300. The byte was part of
      // the width, so no decimals remain, and the zero-width test below sees the full width.
      f.decimals = 0;
      [[fallthrough]];
    case 'N':
      if (f.width == 0) return std::string("champ '"_cp) + f.name + std::string("' de largeur nulle"_cp);
      return {};
    case 'D':
    case 'L':
    case 'M':
      if (f.width != fixed_width(f.type) || f.decimals != 0)
        return std::string("champ '"_cp) + f.name + std::string("' de largeur incorrecte pour son type"_cp);
      return {};
    default: return std::string("champ '"_cp) + f.name + std::string("' de type inconnu"_cp);
  }
}

}  // namespace

bool DbfHeader::has_memo_field() const {
  for (const FieldDef& f : fields)
    if (f.type == 'M') return true;
  return false;
}

DbfHeader new_header(const std::vector<FieldDef>& fields, platform::Date today) {
  DbfHeader h;
  h.fields = fields;
  // has_memo_field looks at h.fields, so the fields must be copied in before this.
  h.version = h.has_memo_field() ? kVersionMemo : kVersionPlain;
  h.last_update = today;
  h.header_size = kHeaderPrefix + kDescriptorSize * static_cast<int>(fields.size()) + 1;
  // Offset 0 is the record's flag byte. Fields of widths 10 and 5 get offsets 1 and 11 and a
  // record size of 16, with a header of 32 + 2 * 32 + 1 = 97 bytes.
  int offset = 1;
  for (const FieldDef& f : fields) {
    h.offsets.push_back(offset);
    offset += f.width;
  }
  h.record_size = offset;
  return h;
}

std::string counts_bytes(const DbfHeader& header) {
  std::string b(7, '\0');
  const platform::Date d = header.last_update;
  // 2026 is stored as 126 and 1999 as 99; stored_date reads the first back directly and places the
  // second by the epoch.
  b[0] = static_cast<char>(d.empty() ? 0 : d.year() - 1900);
  b[1] = static_cast<char>(d.month());
  b[2] = static_cast<char>(d.day());
  put_u32(b, 3, header.record_count);
  return b;
}

std::string header_bytes(const DbfHeader& header) {
  std::string b(static_cast<std::size_t>(kHeaderPrefix), '\0');
  b[0] = static_cast<char>(header.version);
  b.replace(1, 7, counts_bytes(header));
  put_u16(b, 8, static_cast<unsigned>(header.header_size));
  put_u16(b, 10, static_cast<unsigned>(header.record_size));
  b[kCodePageAt] = kCodePage437;
  for (const FieldDef& f : header.fields) {
    std::string d(static_cast<std::size_t>(kDescriptorSize), '\0');
    // Replacing as many bytes as the name has keeps the descriptor at 32 bytes, with zeros after
    // the name; it must have at most 10 characters for one to remain.
    d.replace(0, f.name.size(), f.name);
    d[11] = f.type;
    d[16] = static_cast<char>(f.width & 0xFF);
    d[17] = static_cast<char>(f.decimals);
    b += d;
  }
  b += kTerminator;
  return b;
}

int announced_header_size(std::string_view prefix) {
  return static_cast<int>(byte_at(prefix, 8) | byte_at(prefix, 9) << 8);
}

std::optional<DbfHeader> parse_header(std::string_view bytes, long file_size, std::string& problem) {
  DbfHeader h;
  h.version = static_cast<std::uint8_t>(byte_at(bytes, 0));
  if (h.version != kVersionPlain && h.version != kVersionMemo) {
    problem = "octet de version inconnu (pas une table dBASE III)"_cp;
    return std::nullopt;
  }
  h.last_update = stored_date(bytes);
  h.record_count = u32_at(bytes, 4);
  h.header_size = announced_header_size(bytes);
  h.record_size = static_cast<int>(byte_at(bytes, 10) | byte_at(bytes, 11) << 8);
  // The smallest header has one descriptor: 32 + 32 + 1 = 65 bytes. This test also lets the loop
  // below index `bytes` at 32, as the caller supplies the whole header whenever the announced size
  // passes.
  if (h.header_size < kHeaderPrefix + kDescriptorSize + 1 || h.header_size > file_size) {
    problem = "longueur d'en-tête incorrecte"_cp;
    return std::nullopt;
  }
  std::set<std::string> names;
  int offset = 1;
  std::size_t at = kHeaderPrefix;
  while (bytes[at] != kTerminator) {
    // A descriptor must fit together with one byte after it, so that bytes[at] stays inside the
    // header on the next turn. In a 97-byte header, descriptors at 32 and 64 pass; at 96 only the
    // 0D is accepted. A 0D found earlier ends the list too, and the rest of the header is ignored.
    if (at + kDescriptorSize + 1 > static_cast<std::size_t>(h.header_size)) {
      problem = "descripteurs de champs sans octet 0D final dans l'en-tête"_cp;
      return std::nullopt;
    }
    FieldDef f;
    problem = parse_descriptor(bytes.substr(at, kDescriptorSize), f);
    if (!problem.empty()) return std::nullopt;
    // Names are already in upper case here, so two that differ only in case count as duplicates.
    if (!names.insert(f.name).second) {
      problem = std::string("champ '"_cp) + f.name + std::string("' en double"_cp);
      return std::nullopt;
    }
    h.fields.push_back(f);
    h.offsets.push_back(offset);
    offset += f.width;
    at += kDescriptorSize;
  }
  if (h.fields.empty()) {
    problem = "table sans champ"_cp;
    return std::nullopt;
  }
  if (offset != h.record_size) {
    problem = "longueur d'enregistrement différente de la somme des champs"_cp;
    return std::nullopt;
  }
  // Only this direction is checked: a table with the memo version but no memo field is accepted.
  if (h.has_memo_field() && h.version != kVersionMemo) {
    problem = "champ mémo dans une table sans fichier mémo"_cp;
    return std::nullopt;
  }
  // Computed in long long because a 32-bit count times the record size can exceed 32 bits. Extra
  // bytes after the last record are accepted, such as the end mark or a record whose count was not
  // yet updated when an append stopped.
  const long long end = static_cast<long long>(h.header_size) +
                        static_cast<long long>(h.record_count) * static_cast<long long>(h.record_size);
  if (end > file_size) {
    problem = "nombre d'enregistrements supérieur à ce que contient le fichier"_cp;
    return std::nullopt;
  }
  return h;
}

}  // namespace quillor::table
