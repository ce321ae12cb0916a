// The start-up reminder, and the sort by date.
#include <string>
#include <vector>

#include "notes/postit.h"
#include "notes/store.h"
#include "platform/base/cp437.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/strings.h"
#include "ui/dialog.h"

namespace quillor::notes {

using namespace quillor::literals;

namespace {

// "", then "3 Post-it ont la date d'aujourd'hui" (or "1 Post-it a ...").
void add_sentence(std::vector<std::string>& lines, int count, std::string_view day) {
  // A zero count adds no line, so when both counts are zero the list stays empty and no dialog is
  // shown.
  if (count == 0) return;
  lines.emplace_back();
  lines.push_back(platform::number_text(static_cast<std::int64_t>(count)) + " Post-it " + (count == 1 ? "a" : "ont") +
                  std::string(day));
}

}  // namespace

void remind_notes_due() {
  platform::Activation active("POSTITTODA");
  int today = 0, tomorrow = 0;
  {
    // With kSkip, missing files are neither created nor reported. The block limits the store's
    // life to the counting.
    OpenStore store(OpenStore::Missing::kSkip);
    if (!store.ok()) return;
    const platform::Date now = platform::Date::today();
    for (int n = 1; n <= note_count(); ++n) {
      const platform::Date d = date_of(n);
      // Each comparison adds 0 or 1; a note dated today cannot also count for tomorrow.
      today += d == now;
      tomorrow += d == now + 1;
    }
    // Closed before the dialog waits for the user, so the table is not held open meanwhile.
    store.close();
  }
  std::vector<std::string> lines;
  add_sentence(lines, today, " la date d'aujourd'hui");
  add_sentence(lines, tomorrow, " la date de demain");
  if (!lines.empty()) ui::show_dialog(ui::notice_style(), ui::Lines(lines), " Post-It "_cp, ui::kDialogOk);
}

void sort_notes_by_date() {
  con::say(9, 11, "...", "GR+*/BG");
  // Without an open table nothing is sorted.
  if (table::Table* t = notes_table()) t->replace_with_sorted(work_table_path(), "DATE");
}

}  // namespace quillor::notes
