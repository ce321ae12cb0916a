// Whole-program run on a guide whose list leads past the end of the file:
// the position holds no record, so the visit ends on the reading error and
// the finder comes back, instead of an empty list being shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/finder/finder.h"
#include "app/frame/menu.h"
#include "guide/registry.h"
#include "platform/base/error.h"
#include "platform/console/keys.h"
#include "support/app_fixture.h"
#include "ui/menubar.h"

namespace quillor::test {
namespace {

class PastEnd : public AppTest {
 protected:
  int first_seen(std::string_view text, int from = 0) const {
    for (std::size_t i = static_cast<std::size_t>(from); i < snapshots.size(); ++i)
      for (const auto& row : snapshots[i])
        if (row.find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(PastEnd, ALinkPastTheEndOfTheGuideEndsTheVisitWithTheReadingError) {
  GuideBuilder g;
  g.title("Loin");
  auto list = g.short_entry();
  g.item(list, "Article 1", g.long_entry({"Loin texte 1"}));
  g.item(list, "Perdu", Target::at(1 << 24));  // far past the end of this small guide
  g.prompt(g.menu("Articles"), "Tous", list);
  guide("LOIN.NG", g);
  record(8);
  for (int code : {keys::kEnter, keys::kEnter, keys::kDown, keys::kEnter, keys::kEnter, keys::ctrl('Q')})
    screen.key(code);
  EXPECT_EQ(run(), 0);

  int list_shown = first_seen("  1/2 Entrées");
  ASSERT_GE(list_shown, 0) << "the guide's list first";
  int error = first_seen("Erreur de lecture du Norton Guide :", list_shown + 1);
  ASSERT_GE(error, 0) << "the item past the end gives the reading error";
  EXPECT_EQ(first_seen("Données incorrectes", error), error) << "the record is no record";
  EXPECT_LT(first_seen("/0 Entrée"), 0) << "no empty list was shown";
  EXPECT_EQ(first_seen("─ Ouvrir... ─", error + 1), error + 1) << "the finder again";
}

}  // namespace
}  // namespace quillor::test
