// What the index files of a table are built from: the key of each record.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/table/ntx.h"
#include "platform/table/table_impl.h"

namespace quillor::table {

// The key description of an index on `field`.
NtxKeyInfo key_info_for(const FieldDef& field, std::string expression);

// One entry per record of the table (deleted ones included), in record
// order; nothing after a read error.
std::optional<std::vector<NtxEntry>> index_entries(Table::Impl& t, int field);

// Writes an index file from `entries` and hands it to the disk, for a
// replacement that must not name it before it is whole.
bool write_index_file(const std::string& path, const NtxKeyInfo& key, std::vector<NtxEntry> entries);

}  // namespace quillor::table
