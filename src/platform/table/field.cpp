/*
 * Checks, normalises and measures the field list of a table. A new list goes through normalised()
 * first: field_list_problem() accepts only upper-case names and full widths, checks each field
 * alone, then duplicates, then the record size. Refusals come back as French text, empty when the
 * list is accepted; no state is kept between calls.
 */
#include "platform/table/field.h"

#include <set>

#include "platform/base/cp437.h"
#include "platform/base/french.h"
#include "platform/base/strings.h"

namespace quillor::table {

using namespace quillor::literals;

namespace {

// Why one field is refused, "" when it is fine.
std::string field_problem(const FieldDef& f) {
  if (!is_name(f.name)) return std::string("nom de champ incorrect"_cp);
  switch (f.type) {
    case 'C':
      if (f.width < 1 || f.width > kMaxCharWidth) return std::string("largeur hors de 1 à 254"_cp);
      if (f.decimals != 0) return std::string("décimales sur un champ caractère"_cp);
      return {};
    case 'N':
      if (f.width < 1 || f.width > kMaxNumericWidth) return std::string("largeur hors de 1 à 19"_cp);
      // The width must leave room for one digit and the point: width 5 takes at most 3 decimals,
      // as in "0.123".
      if (f.decimals < 0 || f.decimals > kMaxDecimals || (f.decimals > 0 && f.decimals > f.width - 2))
        return std::string("nombre de décimales incorrect"_cp);
      return {};
    case 'D':
    case 'L':
    case 'M':
      if (f.width != fixed_width(f.type)) return std::string("largeur incorrecte pour ce type"_cp);
      if (f.decimals != 0) return std::string("décimales sur un champ non numérique"_cp);
      return {};
    default: return std::string("type de champ inconnu"_cp);
  }
}

}  // namespace

bool is_name(std::string_view name) {
  if (name.empty() || name.size() > static_cast<std::size_t>(kMaxNameLength)) return false;
  if (name[0] < 'A' || name[0] > 'Z') return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

int fixed_width(char type) {
  switch (type) {
    case 'D': return 8;
    case 'L': return 1;
    case 'M': return 10;
    default: return 0;
  }
}

std::vector<FieldDef> normalised(std::vector<FieldDef> fields) {
  for (FieldDef& f : fields) {
    f.name = french::upper(f.name);
    // Through unsigned char, so that a byte above 127 does not become negative.
    f.type = static_cast<char>(french::upper(static_cast<unsigned char>(f.type)));
    // C and N get 0 here too and are refused later; a wrong width other than 0 is kept, to be
    // refused as well.
    if (f.width == 0) f.width = fixed_width(f.type);
  }
  return fields;
}

std::string field_list_problem(const std::vector<FieldDef>& fields) {
  if (fields.empty()) return std::string("aucun champ"_cp);
  if (fields.size() > static_cast<std::size_t>(kMaxFields)) return std::string("plus de 128 champs"_cp);
  std::set<std::string> names;
  for (const FieldDef& f : fields) {
    const std::string why = field_problem(f);
    if (!why.empty()) return std::string("champ '"_cp) + f.name + std::string("' : "_cp) + why;
    if (!names.insert(f.name).second) return std::string("champ '"_cp) + f.name + std::string("' en double"_cp);
  }
  // The flag byte counts: widths adding up to 3999 pass, 4000 do not.
  if (record_size_of(fields) > kMaxRecordSize) return std::string("enregistrement de plus de 4000 octets"_cp);
  return {};
}

int find_field(const std::vector<FieldDef>& fields, std::string_view name) {
  // Only the wanted name is raised to upper case, so the list must already be normalised.
  const std::string wanted = french::upper(platform::trim_both(name));
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == wanted) return static_cast<int>(i);
  return -1;
}

int record_size_of(const std::vector<FieldDef>& fields) {
  int size = 1;
  for (const FieldDef& f : fields) size += f.width;
  return size;
}

}  // namespace quillor::table
