// Pack and sort: a table written anew, with its memo file (only the memos
// its records point at) and, for a replacement, its indexes.
#include <algorithm>
#include <set>

#include "platform/base/cp437.h"
#include "platform/table/field_codec.h"
#include "platform/table/index_build.h"
#include "platform/table/paths.h"
#include "platform/table/replace.h"
#include "platform/table/table_error.h"
#include "platform/table/table_impl.h"
#include "platform/table/table_io.h"

namespace quillor::table {

using namespace quillor::literals;

namespace {

using Impl = Table::Impl;

// The files of a table: its new copy, or the files a replacement puts it
// in place of.
struct Copy {
  std::string dbf;
  std::string dbt;                   // "" for a table without memo fields
  std::vector<std::string> indexes;  // one per open index, none for a plain copy
};

// The memo fields of `rec` moved to the new memo file.
bool copy_memos(Impl& t, std::string& rec, MemoFile& to) {
  for (int i = 0; i < static_cast<int>(t.header().fields.size()); ++i) {
    if (t.field(i).type != 'M') continue;
    std::string text;
    if (!t.read_memo(t.field_text(rec, i), text)) return false;
    const std::optional<std::uint32_t> block = to.append(text);
    if (!block) return false;
    rec.replace(static_cast<std::size_t>(t.header().offsets[static_cast<std::size_t>(i)]), 10, memo_block_text(*block));
  }
  return true;
}

// Writes the records `order` (record numbers; the deleted ones left out
// when `drop_deleted`) into the files of `to`, and the entries of each
// open index into `entries`.
bool write_records(Impl& t, const std::vector<std::uint32_t>& order, bool drop_deleted, const Copy& to,
                   std::vector<std::vector<NtxEntry>>& entries) {
  static constexpr std::string_view kOp = "RECOPIE";
  DbfWriter writer(to.dbf, new_header(t.header().fields, platform::Date::today()));
  if (!writer.begin(kOp)) return false;
  std::unique_ptr<MemoFile> memo;
  if (!to.dbt.empty()) {
    if (!MemoFile::create(to.dbt, kOp)) return false;
    memo = MemoFile::open(to.dbt, file::Mode::kReadWrite, kOp);
    if (!memo) return false;
  }
  entries.assign(to.indexes.empty() ? 0 : t.indexes.size(), {});
  std::string rec;
  std::uint32_t written = 0;
  for (const std::uint32_t n : order) {
    if (!t.dbf->read(n, rec)) return false;
    if (drop_deleted && rec[0] == '*') continue;
    if (memo && !copy_memos(t, rec, *memo)) return false;
    if (!writer.add(rec)) return false;
    ++written;
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].push_back(t.entry_of(t.indexes[i], rec, written));
  }
  if (memo && !(memo->sync() && memo->close())) return false;
  return writer.finish();
}

std::vector<std::string> names_of(const Copy& c) {
  std::vector<std::string> names{c.dbf};
  if (!c.dbt.empty()) names.push_back(c.dbt);
  for (const std::string& f : c.indexes)
    if (!f.empty()) names.push_back(f);
  return names;
}

bool write_copy(Impl& t, const std::vector<std::uint32_t>& order, bool drop_deleted, const Copy& to) {
  WorkFiles written(names_of(to));
  std::vector<std::vector<NtxEntry>> entries;
  bool ok = write_records(t, order, drop_deleted, to, entries);
  for (std::size_t i = 0; ok && i < entries.size(); ++i) {
    const OpenIndex& ix = t.indexes[i];
    NtxKeyInfo key = ix.ntx->key_info();
    ok = write_index_file(to.indexes[i], key, std::move(entries[i]));
  }
  if (ok) written.keep();
  return ok;
}

// The copy takes the place of the table's files (`home`); the table is
// then opened again on them, at the top.
bool replace_by_copy(Impl& t, const Copy& c, const Copy& home, Table& table) {
  std::vector<Renaming> files{{c.dbf, home.dbf}};
  if (!c.dbt.empty()) files.push_back({c.dbt, home.dbt});
  std::vector<std::string> index_paths;
  for (std::size_t i = 0; i < t.indexes.size(); ++i) {
    files.push_back({c.indexes[i], home.indexes[i]});
    index_paths.push_back(t.indexes[i].path);
  }
  const int order = t.order;
  t.close_files();
  const Replaced result = replace_files(home.dbf, files);
  const bool reopened = t.reopen_files(index_paths, order);
  return result == Replaced::kDone && reopened && table.go_top();
}

std::vector<std::uint32_t> record_order(std::uint32_t count) {
  std::vector<std::uint32_t> order(count);
  for (std::uint32_t i = 0; i < count; ++i) order[i] = i + 1;
  return order;
}

// The record numbers in ascending order of field `f`, equal values in
// record order; nothing after a read error.
std::optional<std::vector<std::uint32_t>> sorted_order(Impl& t, int f) {
  std::optional<std::vector<NtxEntry>> keys = index_entries(t, f);
  if (!keys) return std::nullopt;
  std::stable_sort(keys->begin(), keys->end(), [](const NtxEntry& a, const NtxEntry& b) { return a.key < b.key; });
  std::vector<std::uint32_t> order;
  order.reserve(keys->size());
  for (const NtxEntry& e : *keys) order.push_back(e.recno);
  return order;
}

// The field to sort on, or -1 after the refusal went to the handler.
int sort_field(const Impl& t, std::string_view name, std::string_view operation) {
  const int f = find_field(t.header().fields, name);
  if (f < 0) return refuse(kNoVariable, operation, t.path, std::string("champ inconnu : "_cp) + std::string(name)), -1;
  if (t.field(f).type == 'M')
    return refuse(platform::generic::kDataType, operation, t.path, "un tri sur un champ mémo"_cp), -1;
  return f;
}

// A target that is the table itself (or shares its memo file) or a table
// open in this program would be written over while in use.
bool target_free(const Impl& t, const std::string& path, std::string_view operation) {
  if (absolute_path(path) == absolute_path(t.path) ||
      absolute_path(memo_path(path)) == absolute_path(memo_path(t.path)) || claimed_elsewhere(path, true))
    return refuse(platform::generic::kSharing, operation, path, "table de destination ouverte"_cp);
  return true;
}

// The copy's files, with a work name beside each index in `replaced`.
Copy copy_for(const Impl& t, const std::string& dbf, const std::string& dbt, const std::vector<std::string>& replaced) {
  Copy c{dbf, t.memo ? dbt : std::string(), {}};
  for (const std::string& ix : replaced) c.indexes.push_back(work_name(ix));
  return c;
}

// The files a replacement writes over: where its links lead, for a table
// kept elsewhere (a synced folder) under a link. The new files are written
// beside them, so that each rename stays on one file system and the link
// stays a link.
bool homes_of(const Impl& t, Copy& home, std::string_view operation) {
  if (!resolve_path(t.path, home.dbf, operation)) return false;
  if (t.memo && !resolve_path(file::on_disk(memo_path(t.path)), home.dbt, operation)) return false;
  for (const OpenIndex& ix : t.indexes) {
    std::string real;
    if (!resolve_path(ix.path, real, operation)) return false;
    home.indexes.push_back(std::move(real));
  }
  return true;
}

// The file name of `work` in the directory of `home`.
std::string beside(const std::string& home, const std::string& work) {
  return directory_of(home) + work.substr(directory_of(work).size());
}

}  // namespace

bool Table::Impl::reopen_files(const std::vector<std::string>& index_paths, int new_order) {
  if (!finish_pending_replacement(path) || !open_files("OUVRE_DBF")) return false;
  bool ok = true;
  for (const std::string& p : index_paths) ok = open_index_file(p) && ok;
  order = std::min(new_order, static_cast<int>(indexes.size()));
  return ok;
}

bool Table::pack() { return remove_records({}); }

bool Table::remove_records(const std::vector<std::uint32_t>& records) {
  Impl& t = *impl_;
  static constexpr std::string_view kOp = "COMPACTE";
  Copy home;
  if (!t.usable(kOp, true, true) || !flush() || !homes_of(t, home, kOp)) return false;
  const Copy c = copy_for(t, work_name(home.dbf), work_name(home.dbt), home.indexes);
  const std::set<std::uint32_t> removed(records.begin(), records.end());
  std::vector<std::uint32_t> order = record_order(t.count());
  std::erase_if(order, [&](std::uint32_t n) { return removed.count(n) != 0; });
  if (!write_copy(t, order, true, c)) return false;
  return replace_by_copy(t, c, home, *this);
}

bool Table::sort_to(const std::string& path, std::string_view field) {
  Impl& t = *impl_;
  static constexpr std::string_view kOp = "TRIE";
  if (!t.usable(kOp) || !target_free(t, path, kOp)) return false;
  const int f = sort_field(t, field, kOp);
  if (f < 0) return false;
  const std::optional<std::vector<std::uint32_t>> order = sorted_order(t, f);
  return order && write_copy(t, *order, false, copy_for(t, path, memo_path(path), {}));
}

bool Table::replace_with_sorted(const std::string& work_path, std::string_view field) {
  Impl& t = *impl_;
  static constexpr std::string_view kOp = "TRIE";
  Copy home;
  if (!t.usable(kOp, true, true) || !homes_of(t, home, kOp)) return false;
  const std::string work = beside(home.dbf, work_path);
  if (!target_free(t, work, kOp) || !flush()) return false;
  const int f = sort_field(t, field, kOp);
  if (f < 0) return false;
  const std::optional<std::vector<std::uint32_t>> order = sorted_order(t, f);
  if (!order) return false;
  const Copy c = copy_for(t, work, beside(home.dbt, memo_path(work_path)), home.indexes);
  if (!write_copy(t, *order, false, c)) return false;
  return replace_by_copy(t, c, home, *this);
}

}  // namespace quillor::table
