// The delivered help table, written anew from the pages.
#include <algorithm>

#include "help/store/help_files.h"
#include "platform/base/value.h"
#include "platform/table/table.h"

namespace quillor::help::store {

bool write_table(const std::string& dir, const std::vector<Page>& pages) {
  std::vector<const Page*> order;
  for (const Page& page : pages) order.push_back(&page);
  std::stable_sort(order.begin(), order.end(),
                   [](const Page* a, const Page* b) { return stored_title(*a) < stored_title(*b); });
  const std::string path = dir + std::string(kTable);
  // The build writes the delivered table anew over the one of its last run.
  if (!table::Table::create(path, help_fields(), table::Existing::kReplace)) return false;
  auto t = table::Table::open(path, {.exclusive = true});
  if (!t) return false;
  for (const Page* page : order)
    if (!t->append_blank() || !t->put("INDEX", platform::Value(stored_title(*page))) ||
        !t->put("STANDARD", platform::Value::memo(page->text)) || !t->put("REF", platform::Value(page->ref)))
      return false;
  return t->create_index(dir + std::string(kTitleIndex), kTitleKey) &&
         t->create_index(dir + std::string(kRefIndex), kRefKey) && t->close();
}

}  // namespace quillor::help::store
