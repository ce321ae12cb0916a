// The table engine's state: the work areas, the tables open in this
// program (for the sharing rules between areas) and the soft-seek setting.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/table/table.h"

namespace quillor::table {

struct Claim {
  std::string path;  // absolute
  bool exclusive = false;
  const void* owner = nullptr;
};

struct Area {
  std::unique_ptr<Table> table;
  std::string alias;
};

// Reached through engine(); reset_tables() (areas.h) puts it back.
struct EngineState {
  std::vector<Claim> claims;
  std::vector<Area> areas;  // areas[0] is work area 1; grown on demand
  int current = 1;
  bool soft_seek = false;
};

EngineState& engine();

}  // namespace quillor::table
