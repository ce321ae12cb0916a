/*
 * Opens, closes, reads and changes one dBASE table, with its files and position held in a shared
 * Impl. Opening checks for a clash with other work areas, settles a pending replacement, opens the
 * files, reads record 1 and registers a claim that closing drops. Reads decode fields from the
 * record buffer in memory. Changes are built on a copy of that buffer, which replaces it only once
 * written to the file; a changed field value then goes on to the indexes.
 */
#include "platform/table/table.h"

#include <utility>

#include "platform/base/cp437.h"
#include "platform/base/file.h"
#include "platform/table/field_codec.h"
#include "platform/table/paths.h"
#include "platform/table/replace.h"
#include "platform/table/table_error.h"
#include "platform/table/table_impl.h"
#include "platform/table/table_io.h"

namespace quillor::table {

using namespace quillor::literals;

namespace {

using platform::Value;

// Another area of this program holding the table in a way that forbids
// this opening is the same sharing violation another program would cause.
bool check_sharing(const std::string& path, bool exclusive, std::string_view operation) {
  // The claim is tested again at each attempt, so a retry succeeds once the other area has let go
  // of the table. The description set below tells this case from a lock held by another program.
  platform::ErrorRecord r = table_error(platform::generic::kOpen, operation, path, kSharingViolation);
  r.description = "table déjà ouverte dans une autre zone de travail"_cp;
  r.can_retry = true;
  r.can_default = true;
  return platform::guarded(std::move(r), [&](platform::ErrorRecord&) { return !claimed_elsewhere(path, exclusive); })
      .ok;
}

}  // namespace

bool Table::Impl::usable(std::string_view operation, bool write, bool exclusive) const {
  if (!dbf) return refuse(kNoTable, operation, path, "table fermée"_cp);
  if (write && options.read_only)
    return refuse(platform::generic::kReadOnly, operation, path, "table ouverte en lecture seule"_cp);
  if (exclusive && !options.exclusive)
    return refuse(platform::generic::kSharing, operation, path, "la table doit être ouverte en exclusif"_cp);
  return true;
}

// With 5 records this gives record number 6, eof true and bof false; with none, record number 1
// and both true.
void Table::Impl::phantom() {
  recno = count() + 1;
  eof = true;
  bof = count() == 0;
  record = blank_record();
}

bool Table::Impl::load(std::uint32_t n) {
  found = false;
  // Running off the table is not an error, hence true. A failed read also lands on the phantom
  // record but answers false, so that no half-read buffer stays current.
  if (n < 1 || n > count()) {
    phantom();
    return true;
  }
  if (!dbf->read(n, record)) {
    phantom();
    return false;
  }
  recno = n;
  eof = bof = false;
  if (record[0] != ' ' && record[0] != '*')
    corrupt("LIT_ENREG", path,
            std::string("marque d'effacement incorrecte dans l'enregistrement "_cp) + std::to_string(n));
  return true;
}

bool Table::Impl::read_memo(std::string_view text, std::string& out) {
  const std::optional<std::uint32_t> block = decode_memo_block(text);
  if (!block) return corrupt("LIT_MEMO", path, "pointeur de mémo illisible"_cp);
  std::optional<std::string> memo_text = memo->read(*block);
  if (!memo_text) return false;
  out = std::move(*memo_text);
  return true;
}

namespace {

constexpr std::string_view kCreateOp = "CREE_DBF";

bool has_memo_field(const std::vector<FieldDef>& list) {
  for (const FieldDef& f : list)
    if (f.type == 'M') return true;
  return false;
}

// An empty table file, and its memo file when `dbt` is not "".
bool write_empty(const std::string& dbf, const std::string& dbt, const std::vector<FieldDef>& list) {
  return DbfFile::create(dbf, list, kCreateOp) && (dbt.empty() || MemoFile::create(dbt, kCreateOp));
}

// The empty files written under their work names, then put in place.
bool replace_by_empty(const std::string& path, const std::vector<FieldDef>& list, bool memo) {
  std::vector<Renaming> files{{work_name(path), path}};
  if (memo) files.push_back({work_name(memo_path(path)), memo_path(path)});
  // Declared before the first write, so that a failure in write_empty erases what was written.
  WorkFiles written({files[0].from, memo ? files[1].from : std::string()});
  if (!write_empty(files[0].from, memo ? files[1].from : std::string(), list)) return false;
  // From here replace_files answers for the work files: it erases them when the replacement is not
  // decided, and once it is decided they must survive for the next opening to finish.
  written.keep();
  return replace_files(path, files) == Replaced::kDone;
}

}  // namespace

bool Table::create(const std::string& path, const std::vector<FieldDef>& fields, Existing existing) {
  const std::vector<FieldDef> list = normalised(fields);
  const std::string problem = field_list_problem(list);
  if (!problem.empty()) return refuse(platform::generic::kCreate, kCreateOp, path, problem);
  if (!check_sharing(path, true, kCreateOp)) return false;
  // A replacement left pending would otherwise rename its files over the
  // new table at the next opening, or be taken for files to replace.
  if (!finish_pending_replacement(path)) return false;
  const bool memo = has_memo_field(list);
  // The memo name counts only when the new table has an M field. Either file standing there is
  // enough to need the caller's consent.
  bool dbf_there = false, dbt_there = false;
  if (!file_present(path, dbf_there, kCreateOp) || (memo && !file_present(memo_path(path), dbt_there, kCreateOp)))
    return false;
  if (!dbf_there && !dbt_there) return write_empty(path, memo ? memo_path(path) : std::string(), list);
  if (existing == Existing::kRefuse)
    return refuse(platform::generic::kCreate, kCreateOp, path, "la table existe déjà : elle est conservée"_cp);
  return replace_by_empty(path, list, memo);
}

std::unique_ptr<Table> Table::open(const std::string& path, OpenOptions options) {
  static constexpr std::string_view kOp = "OUVRE_DBF";
  if (!check_sharing(path, options.exclusive, kOp)) return nullptr;
  if (!finish_pending_replacement(path)) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->options = options;
  if (!impl->open_files(kOp)) return nullptr;
  impl->load(1);
  // The claim is keyed by the address of the Impl, which does not change when the pointer moves
  // into the Table.
  add_claim(path, options.exclusive, impl.get());
  return std::unique_ptr<Table>(new Table(std::move(impl)));
}

bool Table::Impl::open_files(std::string_view operation) {
  dbf = DbfFile::open(path, file_mode(options), operation);
  if (!dbf) return false;
  // Without an M field `memo` stays null, so flush and close test it first.
  if (!header().has_memo_field()) return true;
  // The lock of the table file covers its memo file.
  memo = MemoFile::open(file::on_disk(memo_path(path)), options.read_only ? file::Mode::kRead : file::Mode::kReadWrite,
                        operation);
  if (memo) return true;
  dbf.reset();
  return false;
}

Table::Table(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Table::~Table() {
  if (!impl_->dbf) {
    drop_claim(impl_.get());
    return;
  }
  // A break raised by the handler must not leave a destructor.
  try {
    close();
  } catch (...) {
    // close() may have stopped at any of its steps. What is left is closed without another flush,
    // and the claim goes too, so that the table does not stay held by an object that is gone.
    impl_->close_files();
    drop_claim(impl_.get());
  }
}

bool Table::is_open() const { return impl_->dbf != nullptr; }

bool Table::flush() {
  Impl& t = *impl_;
  if (!t.usable("ENREGISTRE")) return false;
  if (t.options.read_only) return true;
  bool ok = t.dbf->sync();
  // The sync stands left of && so that it runs even after an earlier failure; one failure is
  // enough to make the answer false.
  if (t.memo) ok = t.memo->sync() && ok;
  for (OpenIndex& ix : t.indexes) ok = ix.ntx->flush() && ok;
  return ok;
}

void Table::Impl::close_files() {
  for (OpenIndex& ix : indexes) ix.ntx->close();
  indexes.clear();
  if (memo) memo->close();
  memo.reset();
  if (dbf) dbf->close();
  dbf.reset();
}

bool Table::close() {
  Impl& t = *impl_;
  // Files a failed rewrite could not open again are closed already.
  if (!t.dbf) return drop_claim(impl_.get()), true;
  // A failed flush does not stop the closing: the files are still closed and the claim dropped,
  // and only the answer tells of it.
  bool ok = flush();
  for (OpenIndex& ix : t.indexes) ok = ix.ntx->close() && ok;
  t.indexes.clear();
  t.order = 0;
  if (t.memo) ok = t.memo->close() && ok;
  t.memo.reset();
  ok = t.dbf->close() && ok;
  t.dbf.reset();
  drop_claim(impl_.get());
  return ok;
}

const std::string& Table::path() const { return impl_->path; }
bool Table::exclusive() const { return impl_->options.exclusive; }
bool Table::read_only() const { return impl_->options.read_only; }

const std::vector<FieldDef>& Table::fields() const {
  // A reference is returned, so a closed table needs an empty list that outlives the call.
  static const std::vector<FieldDef> kNone;
  return impl_->dbf ? impl_->header().fields : kNone;
}

// find_field counts from 0 and gives -1 for no match, so adding 1 yields the position or 0. On a
// closed table the list is empty and the answer is 0.
int Table::field_pos(std::string_view name) const { return find_field(fields(), name) + 1; }
std::uint32_t Table::record_count() const { return impl_->dbf ? impl_->count() : 0; }
int Table::record_size() const { return impl_->dbf ? impl_->header().record_size : 0; }
int Table::header_size() const { return impl_->dbf ? impl_->header().header_size : 0; }
platform::Date Table::last_update() const { return impl_->dbf ? impl_->header().last_update : platform::Date(); }
std::uint32_t Table::recno() const { return impl_->recno; }
bool Table::eof() const { return impl_->eof; }
bool Table::bof() const { return impl_->bof; }
bool Table::found() const { return impl_->found; }
bool Table::deleted() const { return !impl_->eof && !impl_->record.empty() && impl_->record[0] == '*'; }

Value Table::get(std::string_view name) {
  const int pos = field_pos(name);
  // Position 0 also comes from a closed table. usable() reports that itself, so the handler hears
  // of one error and not two.
  if (pos == 0 && impl_->usable("LIT_CHAMP"))
    refuse(kNoVariable, "LIT_CHAMP", impl_->path, std::string("champ inconnu : "_cp) + std::string(name));
  return pos == 0 ? Value() : get(pos);
}

Value Table::get(int pos) {
  Impl& t = *impl_;
  static constexpr std::string_view kOp = "LIT_CHAMP";
  if (!t.usable(kOp)) return Value();
  if (pos < 1 || pos > static_cast<int>(fields().size())) {
    refuse(kNoVariable, kOp, t.path, "numéro de champ hors de la table"_cp);
    return Value();
  }
  const FieldDef& f = t.field(pos - 1);
  const std::string_view text = t.field_text(t.record, pos - 1);
  if (f.type == 'M') {
    std::string memo;
    return t.read_memo(text, memo) ? Value::memo(std::move(memo)) : Value();
  }
  std::string problem;
  std::optional<Value> v = decode_field(f, text, problem);
  if (v) return *v;
  corrupt(kOp, t.path,
          problem + std::string(" (champ "_cp) + f.name + std::string(", enregistrement "_cp) +
              std::to_string(t.recno) + ")");
  return Value();
}

bool Table::put(std::string_view name, const Value& value) {
  const int pos = field_pos(name);
  if (pos > 0) return put(pos, value);
  return impl_->usable("REMPLACE") &&
         refuse(kNoVariable, "REMPLACE", impl_->path, std::string("champ inconnu : "_cp) + std::string(name));
}

// Puts the encoded value into `rec` only; the caller writes the record. A memo text goes to the
// memo file at once, so that no record is written pointing at a block not yet there.
bool Table::Impl::place(int pos, const Value& value, std::string& rec, std::string_view operation) {
  if (pos < 1 || pos > static_cast<int>(header().fields.size()))
    return refuse(kNoVariable, operation, path, "numéro de champ hors de la table"_cp);
  const FieldDef& f = field(pos - 1);
  std::string text;
  if (f.type == 'M') {
    if (value.type() != platform::ValueType::kString && value.type() != platform::ValueType::kMemo)
      return refuse(platform::generic::kDataType, operation, path, "type de valeur incorrect pour ce champ"_cp);
    const std::optional<std::uint32_t> block = memo->append(value.text());
    if (!block) return false;
    text = memo_block_text(*block);
  } else {
    Encoded e = encode_field(f, value);
    if (!e.problem.empty())
      return refuse(e.generic, operation, path, e.problem + std::string(" (champ "_cp) + f.name + ")");
    text = std::move(e.text);
  }
  // As many bytes are taken out as put in, so the record keeps its length: a text of 8 at offset
  // 11 covers bytes 11 to 18.
  rec.replace(static_cast<std::size_t>(header().offsets[static_cast<std::size_t>(pos - 1)]), text.size(), text);
  return true;
}

bool Table::put(int pos, const Value& value) {
  Impl& t = *impl_;
  static constexpr std::string_view kOp = "REMPLACE";
  if (!t.usable(kOp, true)) return false;
  // A position outside the table passes this test, so that place() reports it as a bad field
  // number even on the phantom record.
  if (pos >= 1 && pos <= static_cast<int>(fields().size()) && t.eof)
    return refuse(platform::generic::kArgument, kOp, t.path, "pas d'enregistrement courant"_cp);
  std::string after = t.record;
  if (!t.place(pos, value, after, kOp)) return false;
  if (after == t.record) return true;
  if (!t.dbf->write(t.recno, after)) return false;
  // The index update needs both records, the old one for the former key and the new one for the
  // key that replaces it. The record is already written here, so false can mean a stored value
  // with an index not updated.
  const std::string before = std::exchange(t.record, std::move(after));
  return t.update_indexes(before, t.record, t.recno);
}

bool Table::append_blank() { return append_record({}); }

bool Table::append_record(const std::vector<FieldValue>& values) {
  Impl& t = *impl_;
  static constexpr std::string_view kOp = "AJOUTE";
  if (!t.usable(kOp, true)) return false;
  // Until the append below succeeds, the current record stays as it was. When a field is given
  // twice, the later value overwrites the earlier one.
  std::string rec = t.blank_record();
  for (const FieldValue& v : values) {
    const int pos = field_pos(v.name);
    if (pos == 0) return refuse(kNoVariable, kOp, t.path, std::string("champ inconnu : "_cp) + std::string(v.name));
    if (!t.place(pos, v.value, rec, kOp)) return false;
  }
  if (!t.dbf->append(rec)) return false;
  // count() already includes the new record: added to a table of 41, it is number 42.
  t.recno = t.count();
  t.record = std::move(rec);
  t.eof = t.bof = t.found = false;
  return t.update_indexes({}, t.record, t.recno);
}

namespace {

// Indexes are left alone, since a key is made from a field and the mark is none. A record already
// carrying the flag is not written again.
bool set_flag(Table::Impl& t, char flag, std::string_view operation) {
  if (!t.usable(operation, true)) return false;
  if (t.eof) return refuse(platform::generic::kArgument, operation, t.path, "pas d'enregistrement courant"_cp);
  if (t.record[0] == flag) return true;
  std::string after = t.record;
  after[0] = flag;
  if (!t.dbf->write(t.recno, after)) return false;
  // The buffer takes the mark only after the write, so deleted() does not show a mark that failed
  // to reach the file.
  t.record = std::move(after);
  return true;
}

}  // namespace

bool Table::delete_record() { return set_flag(*impl_, '*', "EFFACE"); }
bool Table::recall() { return set_flag(*impl_, ' ', "RAPPELLE"); }

}  // namespace quillor::table
