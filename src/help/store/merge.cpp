// The delivered pages brought into a help table that already exists.
//
// The merged table is written whole under the work names (TEMPHELP.DBF and
// .DBT, the indexes' work names) and put in place of the user's files by
// one replacement: a run stopped anywhere leaves his table as it was or the
// merged one, never a page half added, and the next F1 merges again.
#include <algorithm>
#include <map>

#include "help/store/help_files.h"
#include "platform/base/file.h"
#include "platform/base/strings.h"
#include "platform/base/value.h"
#include "platform/table/areas.h"
#include "platform/table/paths.h"
#include "platform/table/replace.h"

namespace quillor::help::store {

namespace {

// One record of the table, as the merge reads and writes it.
struct Row {
  std::string index, standard, perso, ref;
};

std::string text_of(table::Table& t, std::string_view field) { return t.get(field).text(); }
std::string trimmed(table::Table& t, std::string_view field) { return platform::trim_both(text_of(t, field)); }

// The live records in record order (a page whose deletion was not
// finished is left out: its deletion is finished here).
std::optional<std::vector<Row>> read_rows(table::Table& t) {
  std::vector<Row> rows;
  for (std::uint32_t n = 1; n <= t.record_count(); ++n) {
    if (!t.go_to(n)) return std::nullopt;
    if (t.deleted()) continue;
    rows.push_back(
        {platform::trim_right(text_of(t, "INDEX")), text_of(t, "STANDARD"), text_of(t, "PERSO"), trimmed(t, "REF")});
  }
  return rows;
}

// The rows a delivered help wrote, by key: pages with a standard text
// (the user's own pages have none), the first one of a key when there are
// several. The first row, the usage page, is not among them.
std::map<std::string, std::size_t> delivered_rows(const std::vector<Row>& rows) {
  std::map<std::string, std::size_t> found;
  for (std::size_t i = 1; i < rows.size(); ++i)
    if (!rows[i].ref.empty() && !rows[i].standard.empty()) found.emplace(rows[i].ref, i);
  return found;
}

// Gives the row the title and standard text of `page`; true when it changed.
bool bring(Row& row, const Page& page) {
  const bool changed = row.standard != page.text || row.index != stored_title(page);
  row.standard = page.text;
  row.index = stored_title(page);
  return changed;
}

Merged merge_rows(std::vector<Row>& rows, const std::vector<Page>& pages) {
  const std::map<std::string, std::size_t> delivered = delivered_rows(rows);
  // The usage page first: an empty table takes it as record 1.
  std::vector<const Page*> order;
  for (const Page& page : pages) order.push_back(&page);
  std::stable_partition(order.begin(), order.end(), [](const Page* p) { return p->ref.empty(); });
  Merged merged;
  for (const Page* page : order) {
    const auto it = page->ref.empty() ? delivered.end() : delivered.find(page->ref);
    if (page->ref.empty() ? rows.empty() : it == delivered.end()) {
      rows.push_back({stored_title(*page), page->text, "", page->ref});
      ++merged.added;
      continue;
    }
    merged.updated += bring(rows[page->ref.empty() ? 0 : it->second], *page) ? 1 : 0;
  }
  return merged;
}

bool write_rows(const std::string& path, const std::vector<Row>& rows, const std::string& title_index,
                const std::string& ref_index) {
  if (!table::Table::create(path, help_fields())) return false;
  auto t = table::Table::open(path, {.exclusive = true});
  if (!t) return false;
  for (const Row& r : rows)
    if (!t->append_blank() || !t->put("INDEX", platform::Value(r.index)) ||
        !t->put("STANDARD", platform::Value::memo(r.standard)) || !t->put("PERSO", platform::Value::memo(r.perso)) ||
        !t->put("REF", platform::Value(r.ref)))
      return false;
  return t->create_index(title_index, kTitleKey) && t->create_index(ref_index, kRefKey) && t->close();
}

// The merged rows put in place of the table of `dir`, closed beforehand.
bool replace_table(const std::string& dir, const std::vector<Row>& rows) {
  const table::TableFiles files = help_table_files(dir);
  const std::string work = files.work_tables[0];
  const std::vector<table::Renaming> renamings = {{work, files.table},
                                                  {table::memo_path(work), table::memo_path(files.table)},
                                                  {table::work_name(files.indexes[0]), files.indexes[0]},
                                                  {table::work_name(files.indexes[1]), files.indexes[1]}};
  std::vector<std::string> names;
  for (const table::Renaming& r : renamings) names.push_back(r.from);
  table::WorkFiles written(std::move(names));
  if (!write_rows(work, rows, renamings[2].from, renamings[3].from)) return false;
  written.keep();
  return table::replace_files(files.table, renamings) == table::Replaced::kDone;
}

}  // namespace

bool room_to_sort(const table::Table& t, long memo_bytes) {
  const std::int64_t bytes =
      std::int64_t{t.record_size()} * t.record_count() + t.header_size() + std::max(memo_bytes, 0L);
  return 3 * bytes < table::free_space_for(t.path());
}

std::optional<std::vector<Page>> read_table(const std::string& dir) {
  auto t = table::Table::open(file::on_disk(dir + std::string(kTable)), {.read_only = true});
  if (!t) return std::nullopt;
  std::vector<Page> pages;
  for (std::uint32_t n = 1; n <= t->record_count(); ++n) {
    t->go_to(n);
    Page page{n == 1 ? "" : trimmed(*t, "REF"), trimmed(*t, "INDEX"), text_of(*t, "STANDARD"), ""};
    if (!t->deleted() && !page.text.empty() && (n == 1 || !page.ref.empty())) pages.push_back(std::move(page));
  }
  return pages;
}

std::optional<Merged> merge_pages(const std::string& dir, const std::vector<Page>& pages) {
  if (!table::settle_table(help_table_files(dir)).settled) return std::nullopt;
  auto t = table::Table::open(help_table_files(dir).table, {.exclusive = true});
  if (!t) return std::nullopt;
  std::optional<std::vector<Row>> rows = read_rows(*t);
  if (!rows) return std::nullopt;
  const Merged merged = merge_rows(*rows, pages);
  // The merged copy needs the room of a sort: short of it, the table
  // stays as it is until a later run.
  const bool room = room_to_sort(*t, table::file_size(table::memo_path(t->path())));
  if (!t->close()) return std::nullopt;
  if (merged.updated + merged.added == 0 || !room) return Merged{};
  if (merged.added > 0)
    std::stable_sort(rows->begin(), rows->end(), [](const Row& a, const Row& b) { return a.index < b.index; });
  if (!replace_table(dir, *rows)) return std::nullopt;
  return merged;
}

}  // namespace quillor::help::store
