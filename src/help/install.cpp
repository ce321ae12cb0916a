// The delivered help in the program's directory: copied when the user has
// no table, merged into his table once a run.
#include "help/help_impl.h"
#include "help/store/help_files.h"
#include "platform/base/file.h"

namespace quillor::help {

namespace {

// The delivered table and memo file, copied together or not at all.
bool copy_delivered(const diag::ProgramPlaces& places) {
  if (diag::delivered_file(places, std::string(store::kTable)).empty()) return false;
  if (!diag::delivered_file(places, std::string(store::kMemo)).empty()) return true;
  file::erase(file::on_disk(places.own + std::string(store::kTable)));
  return false;
}

}  // namespace

void bring_delivered_help() {
  HelpState& s = help_state();
  const diag::ProgramPlaces places = help_places();
  // Beside the executable of a build the delivered table is the program's
  // own, kept up to date by the build itself.
  if (s.merged || places.own.empty() || places.delivered.empty() || places.own == places.delivered) return;
  const table::Presence own = table::settle_table(store::help_table_files(places.own));
  if (!own.settled) return;
  const bool has_table = own.table, has_memo = own.memo;
  if (!has_table && !has_memo) {
    if (copy_delivered(places)) s.merged = true;
    return;
  }
  // Half a table is the user's to decide about (the creation question).
  if (!has_table || !has_memo || !file::exists(places.delivered + std::string(store::kTable))) return;
  s.merged = true;
  if (const std::optional<std::vector<store::Page>> pages = store::read_table(places.delivered))
    store::merge_pages(places.own, *pages);
}

}  // namespace quillor::help
