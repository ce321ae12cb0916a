/*
 * Gives access to the engine's single state and keeps its list of claims on open files. Adding a
 * claim does not test for conflicts, so callers need to ask claimed_elsewhere first.
 */
#include "platform/table/engine_state.h"

#include <algorithm>

#include "platform/base/state.h"
#include "platform/table/areas.h"
#include "platform/table/paths.h"
#include "platform/table/table_impl.h"

namespace quillor::table {

EngineState& engine() { return platform::module_state<EngineState>(reset_tables); }

// Two claims on one path conflict unless both are shared. Paths are compared in the absolute form
// that add_claim stores.
bool claimed_elsewhere(const std::string& path, bool exclusive) {
  const std::string full = absolute_path(path);
  return std::any_of(engine().claims.begin(), engine().claims.end(),
                     [&](const Claim& c) { return c.path == full && (c.exclusive || exclusive); });
}

void add_claim(const std::string& path, bool exclusive, const void* owner) {
  engine().claims.push_back({absolute_path(path), exclusive, owner});
}

// Removes every claim of this owner; an owner without claims changes nothing.
void drop_claim(const void* owner) {
  auto& claims = engine().claims;
  claims.erase(std::remove_if(claims.begin(), claims.end(), [&](const Claim& c) { return c.owner == owner; }),
               claims.end());
}

}  // namespace quillor::table
