// Moving through a table: in record order, or through the controlling
// index, whose cursor is brought onto the current record only when a move
// needs it.
#include "platform/base/cp437.h"
#include "platform/table/engine_state.h"
#include "platform/table/field_codec.h"
#include "platform/table/table_error.h"
#include "platform/table/table_impl.h"

namespace quillor::table {

using namespace quillor::literals;

namespace {

using Impl = Table::Impl;

OpenIndex* controlling(Impl& t) { return t.order > 0 ? &t.indexes[static_cast<std::size_t>(t.order - 1)] : nullptr; }

// Makes the entry under the index cursor the current record, or the
// phantom record when the cursor is on none.
bool follow(Impl& t, OpenIndex& ix, bool on_entry) {
  ix.cursor_recno = 0;
  if (!on_entry) {
    t.phantom();
    return true;
  }
  const std::uint32_t n = ix.ntx->current().recno;
  if (n < 1 || n > t.count()) {
    t.phantom();
    return corrupt("LIT_NTX", ix.path, "numéro d'enregistrement hors de la table"_cp);
  }
  if (!t.load(n)) return false;
  ix.cursor_recno = n;
  return true;
}

// Puts the index cursor on the current record. A record the index does not
// hold (a unique index, or one written by another program that left it
// out) is given the place of its key.
void sync_cursor(Impl& t, OpenIndex& ix) {
  if (ix.cursor_recno == t.recno) return;
  const NtxEntry e = t.entry_of(ix, t.record, t.recno);
  if (!ix.ntx->find(e)) ix.ntx->seek(e.key);
  ix.cursor_recno = t.recno;
}

bool skip_in_index(Impl& t, OpenIndex& ix, long n) {
  if (n > 0) {
    if (t.eof) return true;
    sync_cursor(t, ix);
    for (; n > 0; --n)
      if (!ix.ntx->next()) return follow(t, ix, false);
    return follow(t, ix, true);
  }
  if (t.eof) {
    if (!ix.ntx->last()) {
      follow(t, ix, false);
      t.bof = true;
      return true;
    }
    ++n;
  } else {
    sync_cursor(t, ix);
  }
  for (; n < 0; ++n) {
    const bool on = ix.ntx->at_end() ? ix.ntx->last() : ix.ntx->prev();
    if (!on) {
      const bool ok = follow(t, ix, ix.ntx->first());
      t.bof = true;
      return ok;
    }
  }
  return follow(t, ix, true);
}

bool skip_in_records(Impl& t, long n) {
  const long target = static_cast<long>(t.recno) + n;
  if (target > static_cast<long>(t.count())) return t.load(0);
  if (target >= 1) return t.load(static_cast<std::uint32_t>(target));
  const bool ok = t.load(1);
  t.bof = true;
  return ok;
}

// The bytes to search for in index `ix`: a text over its own length (cut
// to the key size), other types as their whole key.
std::optional<std::string> search_bytes(Impl& t, const OpenIndex& ix, const platform::Value& key) {
  const FieldDef& f = t.field(ix.field);
  const auto size = static_cast<std::size_t>(ix.ntx->key_info().key_size);
  if (f.type == 'C') {
    if (key.type() != platform::ValueType::kString && key.type() != platform::ValueType::kMemo) {
      refuse(platform::generic::kDataType, "CHERCHE", ix.path, "valeur cherchée d'un autre type que la clé"_cp);
      return std::nullopt;
    }
    return key.text().substr(0, size);
  }
  Encoded e = encode_field(f, key);
  if (!e.problem.empty()) {
    refuse(e.generic, "CHERCHE", ix.path, std::string("valeur cherchée : "_cp) + e.problem);
    return std::nullopt;
  }
  return ntx_key_of_field(f.type, e.text, f.width, f.decimals);
}

}  // namespace

bool Table::go_to(std::uint32_t n) {
  if (!impl_->usable("VA_A")) return false;
  return impl_->load(n);
}

namespace {

// The first (or last) record of the current order; an empty order leaves
// the phantom record with both flags up.
bool go_end(Impl& t, bool last, std::string_view operation) {
  if (!t.usable(operation)) return false;
  t.found = false;
  bool ok;
  if (OpenIndex* ix = controlling(t)) {
    ok = follow(t, *ix, last ? ix->ntx->last() : ix->ntx->first());
  } else {
    ok = t.load(last ? t.count() : 1);
  }
  if (t.eof) t.bof = true;
  return ok;
}

}  // namespace

bool Table::go_top() { return go_end(*impl_, false, "DEBUT"); }
bool Table::go_bottom() { return go_end(*impl_, true, "FIN"); }

bool Table::skip(long n) {
  Impl& t = *impl_;
  if (!t.usable("SAUTE")) return false;
  t.found = false;
  if (n == 0) return t.eof || t.load(t.recno);
  if (OpenIndex* ix = controlling(t)) return skip_in_index(t, *ix, n);
  return skip_in_records(t, n);
}

bool Table::seek(const platform::Value& key) { return seek(key, engine().soft_seek); }

bool Table::seek(const platform::Value& key, bool soft) {
  Impl& t = *impl_;
  if (!t.usable("CHERCHE")) return false;
  t.found = false;
  OpenIndex* ix = controlling(t);
  if (!ix) return refuse(kNoOrder, "CHERCHE", t.path, "aucun index actif"_cp);
  const std::optional<std::string> bytes = search_bytes(t, *ix, key);
  if (!bytes) return false;
  const bool hit = ix->ntx->seek(*bytes);
  if (!follow(t, *ix, hit || (soft && !ix->ntx->at_end()))) return false;
  t.found = hit;
  return true;
}

}  // namespace quillor::table
