// Index key expressions the engine evaluates: one field of the table,
// written "FIELD->NAME" or "NAME" (any case, blanks around ignored).
// Anything else (functions, sums of fields, another alias) is refused
// rather than guessed at.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/field.h"

namespace quillor::table {

// The field name of the expression, upper case, or nothing when the
// expression is not of the two forms.
std::optional<std::string> key_field_name(std::string_view expression);

// The 0-based field the expression names in `fields`, or -1 after the
// error (the expression refused, the field missing or a memo) went to the
// handler with `file` and `operation`.
int key_field(std::string_view expression, const std::vector<FieldDef>& fields, const std::string& file,
              std::string_view operation);

}  // namespace quillor::table
