// The delivered pages brought into a help table that already exists.
#include <algorithm>
#include <map>

#include "help/store/help_files.h"
#include "platform/base/file.h"
#include "platform/base/strings.h"
#include "platform/base/value.h"
#include "platform/table/areas.h"
#include "platform/table/paths.h"

namespace quillor::help::store {

namespace {

std::string text_of(table::Table& t, std::string_view field) { return t.get(field).text(); }
std::string trimmed(table::Table& t, std::string_view field) { return platform::trim_both(text_of(t, field)); }

// The records a delivered help wrote, by key: pages with a standard text
// (the user's own pages have none), the first one of a key when there are
// several. Record 1, the usage page, is not among them.
std::map<std::string, std::uint32_t> delivered_records(table::Table& t) {
  std::map<std::string, std::uint32_t> found;
  for (std::uint32_t n = 2; n <= t.record_count(); ++n) {
    t.go_to(n);
    if (t.deleted()) continue;
    const std::string ref = trimmed(t, "REF");
    if (!ref.empty() && !text_of(t, "STANDARD").empty()) found.emplace(ref, n);
  }
  return found;
}

// Gives the record the title and standard text of `page`; false on a failure.
bool bring(table::Table& t, const Page& page, bool& changed) {
  changed = false;
  if (text_of(t, "STANDARD") != page.text) {
    if (!t.put("STANDARD", platform::Value::memo(page.text))) return false;
    changed = true;
  }
  if (platform::trim_right(text_of(t, "INDEX")) != stored_title(page)) {
    if (!t.put("INDEX", platform::Value(stored_title(page)))) return false;
    changed = true;
  }
  return true;
}

bool add(table::Table& t, const Page& page) {
  return t.append_blank() && t.put("INDEX", platform::Value(stored_title(page))) &&
         t.put("STANDARD", platform::Value::memo(page.text)) && t.put("REF", platform::Value(page.ref));
}

}  // namespace

bool room_to_sort(const table::Table& t, long memo_bytes) {
  const std::int64_t bytes = std::int64_t{t.record_size()} * t.record_count() + t.header_size() + std::max(memo_bytes, 0L);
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
  auto t = table::Table::open(file::on_disk(dir + std::string(kTable)), {.exclusive = true});
  if (!t) return std::nullopt;
  for (std::string_view index : {kTitleIndex, kRefIndex}) {
    const std::string path = file::on_disk(dir + std::string(index));
    if (file::exists(path) && !t->open_index(path)) return std::nullopt;
  }
  t->set_order(0);
  const std::map<std::string, std::uint32_t> delivered = delivered_records(*t);
  // The usage page first: an empty table takes it as record 1.
  std::vector<const Page*> order;
  for (const Page& page : pages) order.push_back(&page);
  std::stable_partition(order.begin(), order.end(), [](const Page* p) { return p->ref.empty(); });
  Merged merged;
  for (const Page* page : order) {
    std::uint32_t n = 0;
    if (page->ref.empty()) n = t->record_count() >= 1 ? 1 : 0;
    else if (auto it = delivered.find(page->ref); it != delivered.end()) n = it->second;
    if (n == 0) {
      if (!add(*t, *page)) return std::nullopt;
      ++merged.added;
      continue;
    }
    bool changed = false;
    if (!t->go_to(n) || !bring(*t, *page, changed)) return std::nullopt;
    merged.updated += changed ? 1 : 0;
  }
  if (merged.added > 0 && room_to_sort(*t, table::file_size(table::memo_path(t->path()))))
    t->replace_with_sorted(dir + std::string(kWorkTable), "INDEX");
  if (!t->close()) return std::nullopt;
  return merged;
}

}  // namespace quillor::help::store
