// Field descriptions of a table and the dBASE III limits they must keep.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillor::table {

// One field: name (1-10 of A-Z, 0-9, "_", a letter first; stored upper
// case), type letter C, N, D, L or M, width in bytes and, for N, decimals.
struct FieldDef {
  std::string name;
  char type = 'C';
  int width = 0;
  int decimals = 0;
};

inline constexpr int kMaxFields = 128;
inline constexpr int kMaxRecordSize = 4000;  // the deletion flag included
inline constexpr int kMaxCharWidth = 254;
inline constexpr int kMaxNumericWidth = 19;
inline constexpr int kMaxDecimals = 15;
inline constexpr int kMaxNameLength = 10;

// The width a D, L or M field always has (8, 1, 10), or 0 for C and N.
int fixed_width(char type);

// The field list as a new table stores it: names upper case, and the fixed
// width given to D, L and M fields left at width 0.
std::vector<FieldDef> normalised(std::vector<FieldDef> fields);

// Why a (normalised) field list cannot make a dBASE III table, in French,
// naming the field at fault; "" when it can.
std::string field_list_problem(const std::vector<FieldDef>& fields);

// Whether `name` is a field name or an alias: 1-10 of A-Z, 0-9 and "_",
// a letter first.
bool is_name(std::string_view name);

// The 0-based position of the field called `name` (any case, blanks around
// ignored), or -1.
int find_field(const std::vector<FieldDef>& fields, std::string_view name);

// 1 + the sum of the widths: the bytes of one record.
int record_size_of(const std::vector<FieldDef>& fields);

}  // namespace quillor::table
