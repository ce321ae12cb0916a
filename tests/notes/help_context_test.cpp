// F1 on every screen and field of the manager names a context that the
// program's table of help contexts declares.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "notes_fixture.h"
#include "platform/console/keys.h"
#include "platform/widgets/fields.h"
#include "ui/contexts.h"

namespace quillor::test {
namespace {

class HelpContexts : public NotesTest {};

TEST_F(HelpContexts, EveryScreenAndFieldHasADeclaredKey) {
  write_numbered(8);
  std::vector<std::string> asked;
  // The key the help system makes of what F1 hands it.
  con::set_hot_key(keys::kF1, [&](const std::string& proc, int line, const std::string& var) {
    const std::optional<platform::ActiveField> field = platform::active_field();
    asked.push_back(!var.empty() && field ? ui::context_key(proc, line, var, field->subscript_or_length, field->type)
                                          : ui::context_key(proc, line));
  });
  const int f1 = keys::kF1;
  screen.keys({f1});                                                    // the menu
  screen.keys({'O', keys::kEnter, f1, keys::kEnter, f1, keys::kEnter,   // number, title,
               f1, keys::kEnter, f1, keys::kEsc});                      // date, text
  screen.keys({'N', keys::kEnter, f1, keys::kEsc});                     // paging
  screen.keys({'C', keys::kEnter, 'N', f1, keys::kEsc});                // search by text
  screen.keys({'C', keys::kEnter, 'O', f1, keys::kEsc});                // search by date
  screen.keys({'E', keys::kEnter, 'O', f1, keys::kEsc});                // erase by date
  screen.keys({'E', keys::kEnter, 'N', keys::kEnter, f1, 'N'});         // the delete prompt
  screen.keys({'E', 'E', keys::kEnter, keys::kEnter, f1, keys::kEsc});  // the export's name
  screen.keys({keys::kEsc});
  notes::run_notes();
  EXPECT_EQ(screen.pending(), 0u);
  const std::vector<std::string> expected = {"POSTIT-1",
                                             "OUVRIR-1\\NNUMERO-2-N",
                                             "NEW-1\\CTITRE-20-C",
                                             "NEW-1\\DDATE-8-D",
                                             "NEW-2",
                                             "NAVIG-1",
                                             "RECH-1\\CCRITERE-25-C",
                                             "RECH-1\\DDATE-8-D",
                                             "EFFACEONDA-1\\DDATE-8-D",
                                             "OUVRIR-2",
                                             "EXPORT-1\\CFICHIER-8-C"};
  EXPECT_EQ(asked, expected);
  const std::vector<std::string>& declared = ui::declared_keys();
  for (const std::string& key : asked)
    EXPECT_NE(std::find(declared.begin(), declared.end(), key), declared.end()) << key << " is not declared";
}

}  // namespace
}  // namespace quillor::test
