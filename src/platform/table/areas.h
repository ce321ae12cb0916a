// Work areas: numbered from 1, each holding at most one open table under
// an alias; one of them is the current area. The areas in use, as the
// error report lists them, are 1, 2, ... up to the first area without a
// table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/date.h"
#include "platform/table/field.h"
#include "platform/table/table.h"

namespace quillor::table {

inline constexpr int kMaxAreas = 250;

struct UseOptions {
  std::string alias;  // "" takes the file name without extension
  bool exclusive = false;
  bool read_only = false;
  // A new work area (the first free one); false opens in the current area,
  // closing its table first.
  bool new_area = true;
};

// Opens `path` in a work area under its alias (upper case; letters,
// digits and "_", a letter first, at most 10) and selects that area. The
// area number, or 0 when nothing was opened (the error, an alias already
// in use included, went to the handler).
int use_table(const std::string& path, const UseOptions& options = {});

// Closes the table of `area` (0: the current one); true when the area is
// free afterwards with every byte written.
bool close_area(int area = 0);
bool close_all();
bool flush_all();

int current_area();
// Selects `area` (1..kMaxAreas, empty or not); the previous current area,
// or 0 when `area` is out of range (nothing changes).
int select_area(int area);
// Selects the area of `alias` (any case); its number, or 0 when no open
// table has that alias (nothing changes).
int select_alias(std::string_view alias);
int area_of(std::string_view alias);
int first_free_area();

// The table of an area (0: the current one), nullptr when it has none.
Table* table_in(int area = 0);
std::string alias_in(int area = 0);
// 1, 2, ... up to the first area without a table.
std::vector<int> areas_in_use();

// The soft-seek setting used by Table::seek(key): a failed search stops on
// the next greater key. Returns the previous setting.
bool soft_seek();
bool set_soft_seek(bool on);

struct Relation {
  std::string alias;
  std::string expression;
};

// What the error report shows of one area.
struct AreaFacts {
  int area = 0;
  std::string alias;
  bool current = false;
  platform::Date last_update;
  std::uint32_t recno = 0;
  std::uint32_t record_count = 0;
  int record_size = 0;
  int header_size = 0;
  std::vector<FieldDef> fields;
  std::string index_extension;          // "NTX" when an index is open, else ""
  std::vector<std::string> index_keys;  // key expression of orders 1, 2, ...
  int order = 0;                        // the controlling one, 0 for none
  std::string filter;                   // the engine has no filters: ""
  std::vector<Relation> relations;      // nor relations: empty
  bool eof = false;
  bool bof = false;
  bool deleted = false;
  bool found = false;
};

// The facts of every area in use, in area order; reading them leaves the
// current area and every record pointer as they were.
std::vector<AreaFacts> areas_facts();

// Free bytes on the disk that holds `path` (a table, or a directory
// ending in "/"); -1 when unknown.
std::int64_t free_space_for(const std::string& path);
// The size in bytes of a file, -1 when it does not exist.
long file_size(const std::string& path);

// Closes every table (errors ignored), selects area 1 and turns soft
// seeking off: the engine as a program just started has it (the reset of
// the module's state, see platform/base/state.h).
void reset_tables();

}  // namespace quillor::table
