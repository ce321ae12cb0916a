// Deleting: the personal text of a delivered page, or a page of the user's
// own, and the clean-up of the table that follows.
#include "help/help_impl.h"
#include "help/store/help_files.h"
#include "platform/base/cp437.h"
#include "platform/table/areas.h"
#include "platform/table/paths.h"
#include "ui/dialog.h"

namespace quillor::help {

using namespace quillor::literals;

namespace {

constexpr std::string_view kTitle = " Supprimer ";

bool ask(std::string_view question) {
  return ui::show_dialog(ui::warning_style(), {""_cp, question}, kTitle, ui::kDialogNo).value_or(false);
}

// A page with a standard text keeps it: only the personal text may go.
void delete_personal_text(table::Table& t) {
  end_tone();
  if (t.get("PERSO").text().empty()) {
    ui::show_dialog(ui::warning_style(), {""_cp, "Pas d'aide personnelle à effacer !"_cp}, kTitle, ui::kDialogOk);
    return;
  }
  if (ask("Voulez-vous effacer votre aide personnelle ?"_cp)) t.put("PERSO", platform::Value::memo(""));
}

}  // namespace

void delete_help_page() {
  table::Table& t = help_table();
  if (!t.get("STANDARD").text().empty()) return delete_personal_text(t);
  // Record 1 is the usage page, which every table keeps.
  if (t.recno() <= 1 || !ask("Voulez-vous supprimer cette aide ?"_cp)) return;
  const std::uint32_t page = t.recno();
  ui::open_wait_box("Suppression en cours~..."_cp, "GR+/W, N/W");
  pack_help_table({page});
  con::pause(kButtonPause);
  ui::close_wait_box();
  help_table().go_top();
}

void pack_help_table(const std::vector<std::uint32_t>& removed) {
  table::Table& t = help_table();
  const long memo_bytes = table::file_size(table::memo_path(t.path()));
  if (!t.remove_records(removed)) return;
  if (store::room_to_sort(t, memo_bytes)) t.replace_with_sorted(help_path(store::kWorkTable), "INDEX");
}

}  // namespace quillor::help
