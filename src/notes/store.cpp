#include "notes/store.h"

#include <algorithm>
#include <utility>

#include "diag/program_dir.h"
#include "notes/postit.h"
#include "platform/base/cp437.h"
#include "platform/base/error.h"
#include "platform/base/file.h"
#include "platform/base/state.h"
#include "platform/base/strings.h"
#include "platform/table/areas.h"
#include "platform/table/replace.h"
#include "platform/table/table_error.h"
#include "ui/dialog.h"

namespace quillor::notes {

using namespace quillor::literals;

namespace {

constexpr char kMemoEnd = 0x1A;

// Serves both to create the table and to check one that exists, so a change here also decides
// which existing files are accepted.
const std::vector<table::FieldDef>& note_fields() {
  static const std::vector<table::FieldDef> fields = {
      {"TITRE", 'C', kTitleWidth, 0}, {"DATE", 'D', 8, 0}, {"CONTENU", 'M', 10, 0}};
  return fields;
}

// A table that cannot be used as it stands is left untouched, and the user
// is told why the manager does not open.
void cannot_open(std::string_view first, std::string_view second) {
  ui::show_dialog(ui::alert_style(), {""_cp, first, second, "Le gestionnaire de Post-It ne peut pas s'ouvrir."_cp},
                  " Problème ! "_cp, ui::kDialogOk);
}

void half_pair(std::string_view missing, std::string_view kept) {
  cannot_open("Le fichier '" + std::string(missing) + "' des Post-It est absent :",
              "le fichier '" + std::string(kept) + std::string("' est conservé tel quel."_cp));
}

// While alive, the notes' table held by another program (another copy of
// this one, with its manager open) is no error for the red box: the
// opening fails quietly and the watch says so.
class HeldElsewhereWatch {
 public:
  HeldElsewhereWatch()
      : previous_(platform::set_error_handler([this](platform::ErrorRecord& e) { return answer(e); })) {}
  ~HeldElsewhereWatch() { platform::set_error_handler(previous_); }
  HeldElsewhereWatch(const HeldElsewhereWatch&) = delete;
  HeldElsewhereWatch& operator=(const HeldElsewhereWatch&) = delete;

  bool seen() const { return seen_; }

 private:
  platform::Answer answer(platform::ErrorRecord& e) {
    if (table::held_by_another_program(e) && e.can_default) {
      seen_ = true;
      return platform::Answer::use_default();
    }
    return previous_ ? previous_(e) : platform::default_or_break(e);
  }

  platform::ErrorHandler previous_;
  bool seen_ = false;
};

// Compares names and types only: other widths or additional fields are accepted. field_pos counts
// from 1 and gives 0 for a missing field, hence the test and the - 1.
bool has_note_fields(table::Table& t) {
  for (const table::FieldDef& wanted : note_fields()) {
    const int pos = t.field_pos(wanted.name);
    if (pos == 0 || t.fields()[static_cast<std::size_t>(pos - 1)].type != wanted.type) return false;
  }
  return true;
}

// Both files there, or a new empty pair made; false (and the user told when
// `speak`) when the table is not to be opened. An interrupted sort or pack
// is finished first, so that its files are not taken for missing ones.
bool files_ready(bool create, bool speak) {
  if (notes_dir().empty()) {
    if (speak)
      cannot_open("Le répertoire du programme est inaccessible :"_cp, "les Post-It ne peuvent pas y être lus."_cp);
    return false;
  }
  const table::Presence files = table::settle_table(table_files());
  if (!files.settled) return false;
  remove_unfinished_exports();
  const bool dbf = files.table, dbt = files.memo;
  if (dbf && dbt) return true;
  if (!create) return false;
  if (dbf) return half_pair("POSTIT.DBT", "POSTIT.DBF"), false;
  if (dbt) return half_pair("POSTIT.DBF", "POSTIT.DBT"), false;
  return table::Table::create(table_path(), note_fields());
}

bool blank_record(table::Table& t) {
  return platform::trim_both(t.get("TITRE").text()).empty() && t.get("CONTENU").text().empty();
}

// A note marked deleted, or a blank one (a "Nouveau" cut short), is what
// a run stopped in the middle of its work left: it goes before anything
// is shown, so that a deleted note never comes back as a live one.
bool finish_interrupted_work(table::Table& t) {
  std::vector<std::uint32_t> gone;
  for (std::uint32_t n = 1; n <= t.record_count(); ++n) {
    if (!t.go_to(n)) return false;
    if (t.deleted() || blank_record(t)) gone.push_back(n);
  }
  return gone.empty() ? t.go_top() : t.remove_records(gone);
}

// Moves the table's current record, which the callers' get and put then act on. A pointer from an
// earlier call follows that move, so it must not be kept for another note.
table::Table* at(int note) {
  table::Table* t = notes_table();
  if (!t || !t->go_to(static_cast<std::uint32_t>(note))) return nullptr;
  return t;
}

}  // namespace

// The names on disk, in whatever case another program wrote them.
std::string table_path() { return file::on_disk(notes_dir() + "POSTIT.DBF"); }
std::string memo_path() { return file::on_disk(notes_dir() + "POSTIT.DBT"); }
std::string work_table_path() { return file::on_disk(notes_dir() + "TEMPIT.DBF"); }
table::TableFiles table_files() { return {table_path(), {}, {work_table_path()}}; }

OpenStore::OpenStore(Missing missing) {
  ManagerState& m = state().manager;
  const bool create = missing == Missing::kCreate;
  if (!files_ready(create, create)) return;
  m.previous_area = table::current_area();
  {
    HeldElsewhereWatch watch;
    m.area = table::use_table(table_path(), {"POST", true, false, true});
    if (watch.seen() && create)
      cannot_open("Les Post-It sont ouverts dans une autre copie"_cp,
                  "du programme : refermez-les d'abord dans celle-ci."_cp);
  }
  if (m.area == 0) return;
  table::Table& t = *table::table_in(m.area);
  if (!has_note_fields(t)) {
    close();
    if (create)
      cannot_open("Le fichier 'POSTIT.DBF' n'est pas un fichier de"_cp, "Post-It : il est conservé tel quel."_cp);
    return;
  }
  state_ok_ = finish_interrupted_work(t) && notes_table();
}

void OpenStore::close() {
  ManagerState& m = state().manager;
  if (m.area == 0) return;
  // The shared number is cleared before closing, so if close_area throws, the destructor finds 0
  // and does not close a second time.
  const int area = std::exchange(m.area, 0);
  // Selects the former area from a destructor, so that it happens even when close_area throws.
  struct Reselect {
    int area;
    ~Reselect() { table::select_area(area); }
  } reselect{m.previous_area};
  table::close_area(area);
}

OpenStore::~OpenStore() {
  // Only a way out by a break gets here with the table open; the engine
  // then closes its files itself whatever the handler answers.
  try {
    close();
  } catch (...) {
  }
}

table::Table* notes_table() {
  const int area = state().manager.area;
  table::Table* t = area ? table::table_in(area) : nullptr;
  return t && t->is_open() ? t : nullptr;
}

int stored_count() {
  const table::Table* t = notes_table();
  return t ? static_cast<int>(t->record_count()) : 0;
}

// With 120 records stored_count() gives 120 and this 99; loops over the notes use this one.
int note_count() { return std::min(stored_count(), kMaxNotes); }

std::string title_of(int note) {
  table::Table* t = at(note);
  return t ? t->get("TITRE").text() : std::string();
}

platform::Date date_of(int note) {
  table::Table* t = at(note);
  return t ? t->get("DATE").date() : platform::Date();
}

std::string text_of(int note) {
  table::Table* t = at(note);
  return t ? t->get("CONTENU").text() : std::string();
}

bool set_title(int note, const std::string& title) {
  table::Table* t = at(note);
  return t && t->put("TITRE", title);
}

bool set_date(int note, platform::Date date) {
  table::Table* t = at(note);
  return t && t->put("DATE", date);
}

bool set_text(int note, const std::string& text) {
  std::string stored = text;
  std::replace(stored.begin(), stored.end(), kMemoEnd, ' ');
  table::Table* t = at(note);
  return t && t->put("CONTENU", platform::Value::memo(std::move(stored)));
}

int append_note() {
  table::Table* t = notes_table();
  if (!t || !t->append_record({{"DATE", platform::Value(platform::Date::today())}})) return 0;
  return static_cast<int>(t->recno());
}

bool is_blank(int note) {
  table::Table* t = at(note);
  return t && blank_record(*t);
}

bool delete_notes(const std::vector<int>& notes) {
  table::Table* t = notes_table();
  return t && t->remove_records(std::vector<std::uint32_t>(notes.begin(), notes.end()));
}

}  // namespace quillor::notes
