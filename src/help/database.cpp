// The help table: its creation, its opening, the context key and the lookup.
#include <chrono>

#include "help/help_impl.h"
#include "help/store/help_files.h"
#include "platform/base/cp437.h"
#include "platform/base/file.h"
#include "platform/base/strings.h"
#include "platform/table/areas.h"
#include "platform/widgets/fields.h"
#include "ui/contexts.h"

namespace quillor::help {

using namespace quillor::literals;

namespace {

// The leading blank sorts ahead of letters, so when NETTOIE_AI sorts the table on INDEX this page
// stays in front, as record 1, which SUPPRIME_A refuses to delete.
constexpr std::string_view kUsageTitle = " UTILISATION DE L'AIDE";
constexpr std::string_view kNoPage = "Pas de page d'aide...";

bool write_usage_page(table::Table& t) {
  return t.append_record({{"INDEX", platform::Value(std::string(kUsageTitle))},
                          {"STANDARD", platform::Value::memo(std::string(kNoPage))}});
}

// Pages marked deleted and blank pages (a creation or an older merge cut
// short) are what a stopped run left: they go before the window shows
// anything. Record 1, the usage page, always stays.
bool finish_interrupted_work(table::Table& t) {
  std::vector<std::uint32_t> gone;
  for (std::uint32_t n = 1; n <= t.record_count(); ++n) {
    if (!t.go_to(n)) return false;
    const bool blank = n > 1 && platform::trim_both(t.get("INDEX").text()).empty() &&
                       t.get("STANDARD").text().empty() && t.get("PERSO").text().empty();
    if ((t.deleted() && n > 1) || blank) gone.push_back(n);
    else if (t.deleted() && !t.recall()) return false;
  }
  return gone.empty() || t.remove_records(gone);
}

// An index is never trusted blindly: one missing, on the other key or out
// of step with the table is written anew from it; the user hears of it
// when he had to wait for it.
bool open_index(table::Table& t, std::string_view name, std::string_view key) {
  const auto start = std::chrono::steady_clock::now();
  bool rebuilt = false;
  const bool ok = t.open_checked_index(help_path(name), key, rebuilt);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (rebuilt && took.count() >= help_state().noticeable_seconds)
    ui::show_dialog(ui::notice_style(),
                    {""_cp, "L'index " + std::string(name) + std::string(" de l'aide a été reconstruit."_cp)},
                    " Aide "_cp, ui::kDialogOk);
  return ok;
}

}  // namespace

bool ensure_help_files() {
  if (help_places().own.empty()) return false;
  bring_delivered_help();
  const table::Presence files = table::settle_table(store::help_table_files(help_places().own));
  if (!files.settled) return false;
  if (files.table && files.memo) return true;
  const bool create =
      ui::show_dialog(ui::alert_style(), {""_cp, "Fichier d'aide ABSENT..."_cp, ""_cp, "Doit-on le créer ?"_cp},
                      " Problème ! "_cp, ui::kDialogNo)
          .value_or(false);
  // Half a table (its memo file gone) is replaced, as the user agreed.
  return create && table::Table::create(help_path(store::kTable), store::help_fields(), table::Existing::kReplace);
}

bool open_help_table() {
  table::UseOptions options;
  options.alias = std::string(kAlias);
  options.exclusive = true;
  if (table::use_table(help_path(store::kTable), options) == 0) return false;
  table::Table& t = help_table();
  if (t.record_count() == 0 && !write_usage_page(t)) return false;
  const bool ok = open_index(t, store::kTitleIndex, store::kTitleKey) &&
                  open_index(t, store::kRefIndex, store::kRefKey) && finish_interrupted_work(t);
  return ok && t.set_order(1);
}

std::string build_context_key(const std::string& procedure, int line, const std::string& variable) {
  const std::optional<platform::ActiveField> field = platform::active_field();
  if (platform::trim_both(variable).empty() || !field) return ui::context_key(procedure, line);
  return ui::context_key(procedure, line, variable, field->subscript_or_length, field->type);
}

void find_help_page(const std::string& key, ui::ButtonSet& buttons, bool create) {
  HelpState& s = help_state();
  table::Table& t = help_table();
  t.set_order(2);
  t.seek(platform::Value(key));
  const bool found = t.found();
  t.set_order(1);
  if (!found) {
    t.go_top();
    const bool wanted =
        ui::show_dialog(ui::notice_style(),
                        {""_cp, "Pas d'aide contextuelle répertoriée..."_cp, ""_cp, "Voulez-vous en créer une ?"_cp},
                        " Création "_cp, ui::kDialogNo)
            .value_or(false);
    if (wanted) {
      show_help_page(1, key);
      create = false;
    }
  }
  if (create) {
    if (s.see_also) {
      ui::draw_buttons(buttons, {std::string("V")});
      s.see_also = false;
    }
    ui::draw_buttons(buttons, {std::string("C")});
    show_help_page(1);
    ui::draw_buttons(buttons, {std::string("C")});
  }
  update_see_also(buttons);
}

}  // namespace quillor::help
