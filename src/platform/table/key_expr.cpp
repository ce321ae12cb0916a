/*
 * Reduces an index key expression to one field of the table. key_field() checks the form, then
 * that the field exists, then its type, and reports the first failure, so a caller that gets -1
 * has nothing more to report.
 */
#include "platform/table/key_expr.h"

#include "platform/base/cp437.h"
#include "platform/base/french.h"
#include "platform/base/strings.h"
#include "platform/table/table_error.h"

namespace quillor::table {

using namespace quillor::literals;

namespace {}  // namespace

std::optional<std::string> key_field_name(std::string_view expression) {
  std::string e = french::upper(platform::trim_both(expression));
  constexpr std::string_view kPrefix = "FIELD->";
  // One prefix only is removed; is_name() then refuses whatever is left with "->", blanks or
  // operators, such as "CLIENT->NOM" or "NOM+VILLE".
  if (e.compare(0, kPrefix.size(), kPrefix) == 0) e.erase(0, kPrefix.size());
  if (!is_name(e)) return std::nullopt;
  return e;
}

int key_field(std::string_view expression, const std::vector<FieldDef>& fields, const std::string& file,
              std::string_view operation) {
  const std::optional<std::string> name = key_field_name(expression);
  if (!name) {
    refuse(platform::generic::kUnsupported, operation, file,
           std::string("expression de clé non prise en charge (un champ seul, NOM ou FIELD->NOM) : "_cp) +
               std::string(expression));
    return -1;
  }
  const int field = find_field(fields, *name);
  if (field < 0) {
    refuse(kNoVariable, operation, file, std::string("champ de la clé absent de la table : "_cp) + *name);
    return -1;
  }
  // A record holds only the block number of a memo, not its text.
  if (fields[static_cast<std::size_t>(field)].type == 'M') {
    refuse(platform::generic::kDataType, operation, file, "un champ mémo ne peut servir de clé"_cp);
    return -1;
  }
  return field;
}

}  // namespace quillor::table
