#include "platform/table/replace.h"

#include <set>
#include <string_view>

#include "platform/base/cp437.h"
#include "platform/base/file.h"
#include "platform/table/paths.h"
#include "platform/table/table_error.h"
#include "platform/table/table_impl.h"
#include "platform/table/table_io.h"

namespace quillor::table {

using namespace quillor::literals;

namespace {

constexpr std::string_view kMagic = "QUILLOR RPL 1\n";
constexpr std::string_view kEnd = "FIN\n";
constexpr long kMaxIntent = 65536;
constexpr int kFileNotFound = 2;
constexpr std::string_view kOp = "SUBSTITUE";

// Names inside the intent's own directory are kept without it, so that
// the directory can be moved or reached by another path before the
// replacement is finished.
std::string stored_name(const std::string& path, const std::string& dir) {
  const std::string full = absolute_path(path);
  const std::string base = absolute_path(dir.empty() ? "." : dir) + "/";
  return full.compare(0, base.size(), base) == 0 && full.find('/', base.size()) == std::string::npos
             ? full.substr(base.size())
             : full;
}

std::string resolved_name(const std::string& stored, const std::string& dir) {
  return stored.find('/') == std::string::npos ? dir + stored : stored;
}

std::string intent_text(const std::vector<Renaming>& files, const std::string& dir) {
  std::string text(kMagic);
  for (const Renaming& r : files) text += stored_name(r.from, dir) + "\t" + stored_name(r.to, dir) + "\n";
  text += kEnd;
  return text;
}

bool write_intent(const std::string& path, const std::string& text) {
  const file::Handle h = create_file(path, kOp);
  if (h == file::kNoHandle) return false;
  const bool ok = write_at(h, 0, text, path, kOp) && sync_file(h, path, kOp);
  return close_file(h, path, kOp) && ok;
}

bool sync_directories(const std::vector<Renaming>& files, const std::string& intent) {
  std::set<std::string> dirs{directory_of(intent)};
  for (const Renaming& r : files) dirs.insert(directory_of(r.to));
  bool ok = true;
  for (const std::string& d : dirs) ok = sync_directory(d, kOp) && ok;
  return ok;
}

// Step 3: safe to run again after a stop anywhere inside it.
bool apply(const std::vector<Renaming>& files, const std::string& intent) {
  for (const Renaming& r : files) {
    bool from = false, to = false;
    if (!file_present(r.from, from, kOp) || !file_present(r.to, to, kOp)) return false;
    if (from) {
      if (to && !erase_file(r.to, kOp)) return false;
      if (!rename_file(r.from, r.to, kOp)) return false;
    } else if (!to) {
      platform::ErrorRecord e = table_error(platform::generic::kOpen, kOp, r.to, kFileNotFound);
      e.description = std::string("fichier d'un remplacement inachevé introuvable (voir "_cp) + intent + ")";
      e.can_default = true;
      platform::guarded(std::move(e), [](platform::ErrorRecord&) { return false; });
      return false;
    }
  }
  return sync_directories(files, intent) && erase_file(intent, kOp) && sync_directory(directory_of(intent), kOp);
}

// What cannot be erased here is taken away by the next settle_table.
void erase_work_files(const std::vector<Renaming>& files) {
  for (const Renaming& r : files)
    if (file::exists(r.from)) file::erase(r.from);
}

// The intent's bytes, or nothing after a read error.
std::optional<std::string> read_intent(const std::string& path) {
  const file::Handle h = open_file(path, file::Mode::kRead, kOp);
  if (h == file::kNoHandle) return std::nullopt;
  const long size = size_of(h, path, kOp);
  std::optional<std::string> text;
  if (size >= 0 && size <= kMaxIntent) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (read_at(h, 0, bytes.data(), size, path, kOp)) text = std::move(bytes);
  } else if (size > kMaxIntent) {
    corrupt(kOp, path, "fichier d'intention de remplacement trop grand"_cp);
  }
  file::close(h);
  return text;
}

// The renamings of complete lines after the first; `complete` tells
// whether the final line is there.
std::vector<Renaming> parse_intent(std::string_view text, const std::string& dir, bool& complete, bool& damaged) {
  std::vector<Renaming> files;
  complete = damaged = false;
  text.remove_prefix(kMagic.size());
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    if (nl == std::string_view::npos) return files;  // cut short
    const std::string_view line = text.substr(0, nl + 1);
    text.remove_prefix(nl + 1);
    if (line == kEnd) {
      complete = text.empty();
      damaged = !text.empty();
      return files;
    }
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab == 0 || tab + 2 >= line.size()) {
      damaged = true;
      return files;
    }
    files.push_back({resolved_name(std::string(line.substr(0, tab)), dir),
                     resolved_name(std::string(line.substr(tab + 1, line.size() - tab - 2)), dir)});
  }
  return files;
}

}  // namespace

WorkFiles::~WorkFiles() {
  for (const std::string& name : names_)
    if (file::exists(name)) file::erase(name);
}

std::string intent_path(const std::string& table_path) { return with_extension(table_path, "RPL"); }

Replaced replace_files(const std::string& table_path, const std::vector<Renaming>& files) {
  const std::string intent = intent_path(table_path);
  const std::string dir = directory_of(intent);
  for (const Renaming& r : files)
    if (r.from.find_first_of("\t\n") != std::string::npos || r.to.find_first_of("\t\n") != std::string::npos) {
      refuse(platform::generic::kArgument, kOp, r.from, "nom de fichier impropre à un remplacement"_cp);
      return Replaced::kNotDecided;
    }
  // Until the intent is safe, a failure or a break (the user's "Stopper"
  // on a full disk) takes it away, then the new files: they may go only
  // once no intent can name them any more, since an intent left whole
  // would rename the rest over the table.
  std::vector<std::string> undecided_names{intent};
  for (const Renaming& r : files) undecided_names.push_back(r.from);
  WorkFiles undecided(std::move(undecided_names));
  if (!write_intent(intent, intent_text(files, dir)) || !sync_directory(dir, kOp)) {
    if (file::exists(intent) && !file::erase(intent)) {
      undecided.keep();
      return Replaced::kLeftPending;
    }
    return Replaced::kNotDecided;
  }
  undecided.keep();
  return apply(files, intent) ? Replaced::kDone : Replaced::kLeftPending;
}

bool finish_pending_replacement(const std::string& table_path) {
  // A replacement is made beside the file a link leads to; its intent is
  // found in any case, as the table is (one named POSTIT.dbf has
  // POSTIT.rpl, and a stop may leave no table to take the case from).
  std::string table;
  if (!resolve_path(table_path, table, kOp)) return false;
  const std::string intent = file::on_disk(intent_path(table));
  bool pending = false;
  if (!file_present(intent, pending, kOp)) return false;
  if (!pending) return true;
  const std::optional<std::string> text = read_intent(intent);
  if (!text) return false;
  // A file of another program under this name is none of ours: an intent
  // begins with the mark (an empty one was stopped while being created).
  if (text->compare(0, std::min(text->size(), kMagic.size()), kMagic.substr(0, text->size())) != 0) return true;
  const std::string dir = directory_of(intent);
  bool complete = false, damaged = false;
  const std::vector<Renaming> files =
      text->size() < kMagic.size() ? std::vector<Renaming>{} : parse_intent(*text, dir, complete, damaged);
  if (damaged) return corrupt(kOp, intent, "fichier d'intention de remplacement illisible"_cp);
  if (complete) return apply(files, intent);
  // Never decided: the old files stand; the new ones are leftovers.
  if (!erase_file(intent, kOp)) return false;
  erase_work_files(files);
  return true;
}

namespace {

// Whether another work area of this program, or another program, holds the
// table: its rewrite may be writing the work files at this very moment.
bool held_elsewhere(const std::string& table) {
  if (claimed_elsewhere(table, true)) return true;
  const file::Handle h = file::open(table, file::Mode::kExclusive);
  if (h != file::kNoHandle) return file::close(h), false;
  return file::last_error() == file::dos::kLockViolation || file::last_error() == kSharingViolation;
}

std::vector<std::string> work_files_of(const TableFiles& files) {
  std::vector<std::string> names{work_name(files.table), work_name(memo_path(files.table))};
  for (const std::string& index : files.indexes) names.push_back(work_name(index));
  for (const std::string& copy : files.work_tables) {
    names.push_back(copy);
    names.push_back(memo_path(copy));
  }
  return names;
}

}  // namespace

Presence settle_table(const TableFiles& files) {
  Presence p;
  if (!finish_pending_replacement(files.table)) return p;
  // Every name is looked for as it stands on disk now, in whatever case:
  // the replacement just finished may have given the table the case of
  // the names its intent wrote.
  bool pending = false;
  if (!file_present(file::on_disk(intent_path(files.table)), pending, kOp)) return p;
  // An intent still there is another program's file under that name, and
  // a table held elsewhere may be in the middle of its rewrite: the work
  // files are then left as they are.
  const bool leave = pending || held_elsewhere(file::on_disk(files.table));
  for (const std::string& name : leave ? std::vector<std::string>{} : work_files_of(files)) {
    bool there = false;
    const std::string found = file::on_disk(name);
    if (!file_present(found, there, kOp) || (there && !erase_file(found, kOp))) return p;
  }
  if (!file_present(file::on_disk(files.table), p.table, kOp) ||
      !file_present(file::on_disk(memo_path(files.table)), p.memo, kOp))
    return p;
  p.settled = true;
  return p;
}

}  // namespace quillor::table
