/*
 * Keeps the work areas of the shared engine state: a vector of tables with their aliases, grown on
 * demand, and the number of the current area. Opening picks an area, checks the alias and stores
 * the table there; lookups by number go through area_at, while alias searches scan the vector.
 * Area n sits at index n - 1, and an area without a table is free, whether or not the vector
 * reaches it yet.
 */
#include "platform/table/areas.h"

#include <utility>

#include "platform/base/cp437.h"
#include "platform/base/file.h"
#include "platform/base/french.h"
#include "platform/table/engine_state.h"
#include "platform/table/paths.h"
#include "platform/table/table_error.h"

namespace quillor::table {

using namespace quillor::literals;

namespace {

// Maps 0 to the current area and gives nullptr outside 1..kMaxAreas. Growing the vector can move
// the Area objects, so a pointer from an earlier call must not be kept across a call for a higher
// number.
Area* area_at(int n) {
  if (n == 0) n = engine().current;
  if (n < 1 || n > kMaxAreas) return nullptr;
  auto& areas = engine().areas;
  if (areas.size() < static_cast<std::size_t>(n)) areas.resize(static_cast<std::size_t>(n));
  return &areas[static_cast<std::size_t>(n - 1)];
}

// `a` must hold a table; areas_facts meets this by passing only numbers from areas_in_use.
AreaFacts facts_of(int n, Area& a) {
  Table& t = *a.table;
  AreaFacts f;
  f.area = n;
  f.alias = a.alias;
  f.current = n == engine().current;
  f.last_update = t.last_update();
  f.recno = t.recno();
  f.record_count = t.record_count();
  f.record_size = t.record_size();
  f.header_size = t.header_size();
  f.fields = t.fields();
  for (int k = 1; k <= t.index_count(); ++k) f.index_keys.push_back(t.index_expression(k));
  if (t.index_count() > 0) f.index_extension = "NTX";
  f.order = t.order();
  f.eof = t.eof();
  f.bof = t.bof();
  f.deleted = t.deleted();
  f.found = t.found();
  return f;
}

}  // namespace

int use_table(const std::string& path, const UseOptions& options) {
  static constexpr std::string_view kOp = "UTILISE";
  const std::string alias = french::upper(options.alias.empty() ? stem_of(path) : options.alias);
  if (!is_name(alias))
    return refuse(platform::generic::kArgument, kOp, path, std::string("alias incorrect : "_cp) + alias), 0;
  const int n = options.new_area ? first_free_area() : engine().current;
  if (n == 0) return refuse(platform::generic::kOpen, kOp, path, "plus de zone de travail libre"_cp), 0;
  // The old table goes before the alias is looked up, so the same file can be reopened here under
  // its own alias. A refusal further down therefore leaves this area empty.
  if (!options.new_area && !close_area(n)) return 0;
  const int holder = area_of(alias);
  if (holder != 0 && holder != n)
    return refuse(platform::generic::kOpen, kOp, path, std::string("alias déjà utilisé : "_cp) + alias), 0;
  std::unique_ptr<Table> t = Table::open(path, {options.exclusive, options.read_only});
  if (!t) return 0;
  // The area is filled only once the table is open, so a failed open does not change which area is
  // current.
  Area* a = area_at(n);
  a->table = std::move(t);
  a->alias = alias;
  engine().current = n;
  return n;
}

bool close_area(int n) {
  Area* a = area_at(n);
  if (!a || !a->table) return a != nullptr;
  // Moving the table out first frees the area even when close() fails; the result then tells
  // whether the close succeeded.
  std::unique_ptr<Table> t = std::move(a->table);
  a->alias.clear();
  return t->close();
}

bool close_all() {
  bool ok = true;
  // close_area stands left of && so that it still runs after an earlier area failed.
  for (std::size_t i = 0; i < engine().areas.size(); ++i) ok = close_area(static_cast<int>(i) + 1) && ok;
  return ok;
}

bool flush_all() {
  bool ok = true;
  for (Area& a : engine().areas)
    if (a.table) ok = a.table->flush() && ok;
  return ok;
}

int current_area() { return engine().current; }

int select_area(int n) {
  if (n < 1 || n > kMaxAreas) return 0;
  return std::exchange(engine().current, n);
}

int area_of(std::string_view alias) {
  const std::string wanted = french::upper(alias);
  const auto& areas = engine().areas;
  for (std::size_t i = 0; i < areas.size(); ++i)
    if (areas[i].table && areas[i].alias == wanted) return static_cast<int>(i) + 1;
  return 0;
}

int select_alias(std::string_view alias) {
  const int n = area_of(alias);
  if (n != 0) engine().current = n;
  return n;
}

// With tables in 1 and 3 the answer is 2; with 1 to 3 taken and nothing beyond, it is 4, an area
// the vector may not have yet. 0 means that all kMaxAreas are taken.
int first_free_area() {
  const auto& areas = engine().areas;
  for (std::size_t i = 0; i < areas.size(); ++i)
    if (!areas[i].table) return static_cast<int>(i) + 1;
  return areas.size() < static_cast<std::size_t>(kMaxAreas) ? static_cast<int>(areas.size()) + 1 : 0;
}

Table* table_in(int n) {
  Area* a = area_at(n);
  return a ? a->table.get() : nullptr;
}

std::string alias_in(int n) {
  Area* a = area_at(n);
  return a && a->table ? a->alias : std::string();
}

std::vector<int> areas_in_use() {
  std::vector<int> used;
  const auto& areas = engine().areas;
  // A gap ends the list: tables in 1, 2 and 4 give 1, 2.
  for (std::size_t i = 0; i < areas.size() && areas[i].table; ++i) used.push_back(static_cast<int>(i) + 1);
  return used;
}

std::vector<AreaFacts> areas_facts() {
  std::vector<AreaFacts> all;
  for (int n : areas_in_use()) all.push_back(facts_of(n, engine().areas[static_cast<std::size_t>(n - 1)]));
  return all;
}

bool soft_seek() { return engine().soft_seek; }
bool set_soft_seek(bool on) { return std::exchange(engine().soft_seek, on); }

std::int64_t free_space_for(const std::string& path) {
  const std::string dir = directory_of(path);
  return file::free_space(dir.empty() ? "." : dir);
}

long file_size(const std::string& path) {
  const file::Handle h = file::open(path, file::Mode::kRead);
  if (h == file::kNoHandle) return -1;
  const long size = file::size(h);
  file::close(h);
  return size;
}

void reset_tables() {
  EngineState& e = engine();
  e.areas.clear();  // each table closes itself
  e.claims.clear();
  e.current = 1;
  e.soft_seek = false;
}

}  // namespace quillor::table
