// Field values to and from the text a record stores (exactly the field's
// width): C left-aligned and blank-padded, N right-aligned with its
// decimals, D YYYYMMDD, L T/F, M the memo's block number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/value.h"
#include "platform/table/field.h"

namespace quillor::table {

// The value of a C, N, D or L field, or nothing when the stored text
// breaks the format (`problem` says how, in French). Blank N, D and L
// fields read as 0, the empty date and false.
std::optional<platform::Value> decode_field(const FieldDef& field, std::string_view text, std::string& problem);

// The block a memo field points at: 0 for no memo (blanks or 0), nothing
// when the text is not a block number.
std::optional<std::uint32_t> decode_memo_block(std::string_view text);
std::string memo_block_text(std::uint32_t block);

// Why `value` cannot go into `field` ("" when it can), with the generic
// code of the refusal in `generic` (type or width).
struct Encoded {
  std::string text;     // the stored text when accepted
  std::string problem;  // French, "" when accepted
  int generic = 0;
};
// C, N, D and L fields; a memo field takes its block text from the memo
// file (memo_block_text).
Encoded encode_field(const FieldDef& field, const platform::Value& value);

// A number as an N field of `width` with `decimals` stores it, rounded half
// away from zero; nothing when it does not fit.
std::optional<std::string> number_field_text(double value, int width, int decimals);

}  // namespace quillor::table
