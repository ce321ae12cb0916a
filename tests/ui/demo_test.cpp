/*
 * Plays one whole session of ui_demo() from keys queued beforehand, one for each key wait. Hooks
 * set for chosen waits copy the screen while a box or the gauge is up, since the call returns only
 * after quitting. The assertions then go over the copies, and over what the demo must leave
 * behind: no key unread, no menu bar, no F1 hot key and a blank top row.
 */
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "ui/demo.h"
#include "ui/menubar.h"
#include "ui_fixture.h"

using namespace quillor;

namespace {

class Demo : public test::UiTest {
 protected:
  static bool has(const std::vector<std::string>& dump, const std::string& text) {
    for (const auto& row : dump)
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(Demo, BarMenusDialogAndGaugeUntilQuit) {
  std::vector<std::string> at_start, in_message, in_abandon, after_toggle;
  screen.keys({keys::f(10), keys::kEnter});  // wait 1 (bar) and 2 (menu): "Message"
  screen.keys({keys::kEnter});                // 3: its box
  screen.keys({keys::alt('J'), keys::kEsc});  // 4: the gauge, 5: its poll for Escape
  screen.keys({'o'});                         // 6: "abandon?" answered yes
  screen.keys({keys::alt('O'), 'b'});         // 7, 8: the beep toggle
  screen.keys({keys::kDown, keys::kDown});    // 9, 10: the list
  screen.keys({keys::ctrl('Q')});             // 11: quit
  const std::pair<int, std::vector<std::string>*> looks[] = {
      {1, &at_start}, {3, &in_message}, {6, &in_abandon}, {11, &after_toggle}};
  int planned = 0;
  for (const auto& [wait, into] : looks) {
    // The number given counts from the hook before, not from the start: waits 1, 3, 6 and 11
    // become 1, 2, 3 and 5.
    at_wait_number(wait - planned, [this, into = into] { *into = screen.dump(); });
    planned = wait;
  }
  ui::ui_demo();

  EXPECT_EQ(at_start[0].substr(0, 18), " Fichier  Options ");
  EXPECT_TRUE(has(at_start, "Ligne 1 ")) << screen.describe();
  EXPECT_TRUE(has(in_message, "Ceci est une boîte de dialogue.")) << ::testing::PrintToString(in_message);
  EXPECT_TRUE(has(in_abandon, "Voulez-vous réellement abandonner ?")) << ::testing::PrintToString(in_abandon);
  EXPECT_TRUE(has(in_abandon, "│ Étap")) << ::testing::PrintToString(in_abandon);  // the gauge window under the box
  EXPECT_TRUE(has(after_toggle, "│ Ligne 3 ")) << ::testing::PrintToString(after_toggle);
  // Eleven keys for eleven waits: one left over would mean the demo ended before the script did.
  EXPECT_EQ(screen.pending(), 0u);
  EXPECT_FALSE(ui::BARISINSTA());
  EXPECT_FALSE(con::hot_key(keys::kF1));
  EXPECT_EQ(screen.row(0), std::string(80, ' '));
}

}  // namespace
