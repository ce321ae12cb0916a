// The indexes of a table: creating, opening, choosing the order, keeping
// them up to date, checking them against the records, rebuilding them.
#include <algorithm>

#include "platform/base/cp437.h"
#include "platform/base/strings.h"
#include "platform/table/index_build.h"
#include "platform/table/key_expr.h"
#include "platform/table/paths.h"
#include "platform/table/replace.h"
#include "platform/table/table_error.h"
#include "platform/table/table_impl.h"
#include "platform/table/table_io.h"

namespace quillor::table {

using namespace quillor::literals;

namespace {

using Impl = Table::Impl;

constexpr int kMaxKeySize = 256;

// Compares absolute paths because OpenIndex keeps the path as it was given, so a relative and a
// full spelling of one file still match.
bool open_here(const Impl& t, const std::string& path) {
  const std::string full = absolute_path(path);
  for (const OpenIndex& ix : t.indexes)
    if (absolute_path(ix.path) == full) return true;
  return false;
}

// The record number breaks ties, giving agrees one fixed order for entries that share a key.
bool by_key_then_record(const NtxEntry& a, const NtxEntry& b) {
  return a.key != b.key ? a.key < b.key : a.recno < b.recno;
}

// Whether `ix` holds one entry per record, under that record's key, in key
// order. A unique index keeps one record per key and is not compared.
bool agrees(Impl& t, OpenIndex& ix) {
  if (ix.ntx->key_info().unique) return true;
  std::optional<std::vector<NtxEntry>> wanted = index_entries(t, ix.field);
  // A read error went to the handler: nothing sound to rebuild from.
  if (!wanted) return true;
  std::vector<NtxEntry> held;
  // The walk below moves the index cursor, so the remembered record must be forgotten or
  // sync_cursor would trust a stale position.
  ix.cursor_recno = 0;
  for (bool on = ix.ntx->first(); on; on = ix.ntx->next()) {
    // Stops at the first entry beyond the expected number, so the walk stays bounded by the
    // table's size. Key order has to be tested here, because the sort below would hide a misplaced
    // key.
    if (held.size() == wanted->size() || (!held.empty() && ix.ntx->current().key < held.back().key)) return false;
    held.push_back(ix.ntx->current());
  }
  // The std::equal below takes its length from held alone, so equal sizes must be settled first.
  if (held.size() != wanted->size()) return false;
  // Records sharing a key may stand in any order in the index: A/3, A/1 held against A/1, A/3
  // wanted still agrees.
  std::sort(held.begin(), held.end(), by_key_then_record);
  std::sort(wanted->begin(), wanted->end(), by_key_then_record);
  return std::equal(held.begin(), held.end(), wanted->begin(),
                    [](const NtxEntry& a, const NtxEntry& b) { return a.key == b.key && a.recno == b.recno; });
}

}  // namespace

// search_bytes in table_nav.cpp builds non-text keys with the same function, so stored and sought
// keys compare byte for byte.
NtxEntry Table::Impl::entry_of(const OpenIndex& ix, std::string_view rec, std::uint32_t n) const {
  const FieldDef& f = field(ix.field);
  return {ntx_key_of_field(f.type, field_text(rec, ix.field), f.width, f.decimals), n};
}

bool Table::Impl::update_indexes(std::string_view before, std::string_view after, std::uint32_t n) {
  bool ok = true;
  for (OpenIndex& ix : indexes) {
    const NtxEntry entry = entry_of(ix, after, n);
    if (!before.empty()) {
      const NtxEntry old = entry_of(ix, before, n);
      // With the key unchanged the entry is already right, and the cursor keeps its known record.
      if (old.key == entry.key) continue;
      ix.cursor_recno = 0;
      ix.ntx->remove(old);
    }
    ix.cursor_recno = 0;
    // A unique index keeps the first record of each key only.
    if (ix.ntx->key_info().unique && ix.ntx->seek(entry.key)) continue;
    // The insert stands before ok, so a failure in one index does not keep the later ones from
    // being updated.
    ok = ix.ntx->insert(entry) && ok;
  }
  return ok;
}

bool Table::create_index(const std::string& path, std::string_view key_expression) {
  Impl& t = *impl_;
  static constexpr std::string_view kOp = "INDEXE";
  if (!t.usable(kOp)) return false;
  const int field = key_field(key_expression, t.header().fields, path, kOp);
  if (field < 0) return false;
  // A width of 256 is still accepted; 257 is refused.
  if (t.field(field).width > kMaxKeySize)
    return refuse(platform::generic::kUnsupported, kOp, path, "clé de plus de 256 octets"_cp);
  if (open_here(t, path)) return refuse(platform::generic::kCreate, kOp, path, "index ouvert sur cette table"_cp);
  std::optional<std::vector<NtxEntry>> entries = index_entries(t, field);
  if (!entries) return false;
  std::unique_ptr<NtxIndex> ntx =
      NtxIndex::create(path, key_info_for(t.field(field), platform::trim_both(key_expression)), std::move(*entries));
  // The new index is closed, not added to the open ones; the order and the current record stay as
  // they were.
  return ntx && ntx->close();
}

bool Table::Impl::open_index_file(const std::string& index_path) {
  static constexpr std::string_view kOp = "OUVRE_NTX";
  std::unique_ptr<NtxIndex> ntx = NtxIndex::open(index_path, file_mode(options));
  if (!ntx) return false;
  const int f = key_field(ntx->key_info().expression, header().fields, index_path, kOp);
  if (f < 0) return ntx->close(), false;
  const NtxKeyInfo& key = ntx->key_info();
  // entry_of makes keys from the field's width and decimals, so an index built with others could
  // not be searched or updated consistently. For a numeric field of width 8 with 2 decimals, a key
  // of size 8 with 0 decimals is rejected.
  if (key.key_size != field(f).width || (field(f).type == 'N' && key.key_decimals != field(f).decimals)) {
    ntx->close();
    return corrupt(kOp, index_path, std::string("taille de clé différente de la largeur du champ "_cp) + field(f).name);
  }
  indexes.push_back({std::move(ntx), index_path, f, 0});
  // Only the first index opened takes control; later ones leave the order alone.
  if (indexes.size() == 1) order = 1;
  return true;
}

bool Table::open_index(const std::string& path) {
  Impl& t = *impl_;
  static constexpr std::string_view kOp = "OUVRE_NTX";
  if (!t.usable(kOp)) return false;
  if (open_here(t, path)) return refuse(platform::generic::kOpen, kOp, path, "index déjà ouvert sur cette table"_cp);
  return t.open_index_file(path);
}

bool Table::open_checked_index(const std::string& path, std::string_view key_expression, bool& rebuilt) {
  Impl& t = *impl_;
  static constexpr std::string_view kOp = "OUVRE_NTX";
  rebuilt = false;
  if (!t.usable(kOp)) return false;
  const int wanted = key_field(key_expression, t.header().fields, path, kOp);
  bool there = false;
  if (wanted < 0 || !file_present(path, there, kOp)) return false;
  if (there) {
    // An index that fails to open ends the call here; only one that opens but disagrees is
    // rebuilt.
    if (!open_index(path)) return false;
    // open_index has just appended this index, so back() is the one to check.
    if (t.indexes.back().field == wanted && agrees(t, t.indexes.back())) return true;
    t.indexes.back().ntx->close();
    t.indexes.pop_back();
    // Opening the sole index set the order to 1, which would now point past the empty list. With
    // other indexes left, the order still names one of them, since the last was removed.
    if (t.indexes.empty()) t.order = 0;
  }
  // Written whole beside the old file, then put in its place as a pack's
  // files are: a stop leaves the old index (checked again next time) or
  // the new one.
  rebuilt = true;
  const std::string work = work_name(path);
  if (!create_index(work, key_expression)) return false;
  if (replace_files(t.path, {{work, path}}) != Replaced::kDone) return false;
  return open_index(path);
}

bool Table::close_indexes() {
  Impl& t = *impl_;
  if (!t.usable("FERME_NTX")) return false;
  bool ok = true;
  for (OpenIndex& ix : t.indexes) ok = ix.ntx->close() && ok;
  t.indexes.clear();
  t.order = 0;
  return ok;
}

int Table::index_count() const { return static_cast<int>(impl_->indexes.size()); }
int Table::order() const { return impl_->order; }

bool Table::set_order(int order) {
  Impl& t = *impl_;
  if (!t.usable("ORDRE")) return false;
  if (order < 0 || order > index_count()) return refuse(kNoOrder, "ORDRE", t.path, "ordre hors des index ouverts"_cp);
  // The table does not move; the next relative move brings the chosen index's cursor onto the
  // current record through sync_cursor.
  t.order = order;
  return true;
}

std::string Table::index_path(int order) const {
  // Orders count from 1, so order 2 reads indexes[1]; 0, the record order, has no path.
  if (order < 1 || order > index_count()) return {};
  return impl_->indexes[static_cast<std::size_t>(order - 1)].path;
}

std::string Table::index_expression(int order) const {
  if (order < 1 || order > index_count()) return {};
  return impl_->indexes[static_cast<std::size_t>(order - 1)].ntx->key_info().expression;
}

bool Table::reindex() {
  Impl& t = *impl_;
  if (!t.usable("REINDEXE", true, true)) return false;
  bool ok = true;
  for (OpenIndex& ix : t.indexes) {
    ix.cursor_recno = 0;
    std::optional<std::vector<NtxEntry>> entries = index_entries(t, ix.field);
    // A read error leaves this index as it was, and the loop still goes on to the next one.
    ok = entries && ix.ntx->rebuild(std::move(*entries)) && ok;
  }
  // go_top comes first so that the table is repositioned even after a failed rebuild.
  return go_top() && ok;
}

}  // namespace quillor::table
