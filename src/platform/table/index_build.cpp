/*
 * Prepares the content of an index file from a table and writes it out. key_info_for describes the
 * key, index_entries collects one entry per record, and write_index_file creates the file from
 * both.
 */
#include "platform/table/index_build.h"

#include "platform/table/table_io.h"

namespace quillor::table {

NtxKeyInfo key_info_for(const FieldDef& field, std::string expression) {
  NtxKeyInfo key;
  key.expression = std::move(expression);
  key.key_size = field.width;
  key.key_decimals = field.type == 'N' ? field.decimals : 0;
  return key;
}

std::optional<std::vector<NtxEntry>> index_entries(Table::Impl& t, int field) {
  std::vector<NtxEntry> entries;
  entries.reserve(t.count());
  // A temporary OpenIndex with just its field set is what entry_of gets, so no index file has to
  // be open.
  OpenIndex probe;
  probe.field = field;
  std::string rec;
  for (std::uint32_t n = 1; n <= t.count(); ++n) {
    if (!t.dbf->read(n, rec)) return std::nullopt;
    entries.push_back(t.entry_of(probe, rec, n));
  }
  return entries;
}

bool write_index_file(const std::string& path, const NtxKeyInfo& key, std::vector<NtxEntry> entries) {
  std::unique_ptr<NtxIndex> ntx = NtxIndex::create(path, key, std::move(entries));
  if (!ntx) return false;
  const bool ok = ntx->flush();
  // close comes first in the chain so that it runs even when flush failed; the sync by path
  // follows only if both succeeded.
  return ntx->close() && ok && sync_path(path, "ECRIT_NTX");
}

}  // namespace quillor::table
