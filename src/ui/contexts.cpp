/*
 * Builds the keys that help pages are filed under, from the name and number of a screen and, for a
 * form field, its variable, size and type. declared_keys passes the declared contexts through the
 * same builders, so both spell a key alike. run_hot_key hands the console the separate parts
 * instead of a key.
 */
#include "ui/contexts.h"

#include "platform/base/strings.h"
#include "platform/console/console.h"

namespace quillor::ui {

std::string context_key(std::string_view name, int number) {
  return platform::trim_both(name) + "-" + platform::number_text(std::int64_t{number});
}

// Extends the screen's key: kNewTitle gives "INFO_BUG-1\CNEWTITRE-39-C".
std::string context_key(std::string_view name, int number, std::string_view var, int size, char type) {
  return context_key(name, number) + "\\" + platform::trim_both(var) + "-" + platform::number_text(std::int64_t{size}) +
         "-" + std::string(1, type);
}

std::string context_key(const HelpContext& context) { return context_key(context.name, context.number); }

std::string context_key(const FieldContext& field) {
  return context_key(field.form.name, field.form.number, field.var, field.size, field.type);
}

// Built on the first call and kept. The contexts are listed by hand, so a new one must be added
// here as well as in the header.
const std::vector<std::string>& declared_keys() {
  using namespace ctx;
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> all;
    for (const HelpContext& c :
         {kFinder,     kSortBox,     kEntryList,  kTextView,  kHeaderBox, kTitleRepair, kAbout,
          kFindBox,    kFoundList,   kMenuBar,    kFileMenu,  kGuideMenu, kInfoMenu,    kPrintForm,
          kDialog,     kErrorDialog, kCalendar,   kPostIt,    kNoteEdit,  kNoteText,    kNoteChoice,
          kNoteDelete, kNoteBrowse,  kNoteSearch, kNoteErase, kNoteExport})
      all.push_back(context_key(c));
    // The element number stands in the size's place, so the ten answers get ten different keys.
    for (int element = 1; element <= 10; ++element) all.push_back(context_key(print_answer(element)));
    for (const FieldContext& f :
         {kNewTitle, kFindText, kNoteTitle, kNoteDate, kNoteNumber, kSearchText, kSearchDate, kEraseDate, kExportName})
      all.push_back(context_key(f));
    return all;
  }();
  return keys;
}

bool run_hot_key(int key, const HelpContext& where, const std::string& var) {
  return con::run_hot_key(key, std::string(where.name), where.number, var);
}

}  // namespace quillor::ui
