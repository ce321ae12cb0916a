// The title repair dialog on an open guide whose title fills its field.
#include "app/reader/title_repair.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/finder/finder.h"
#include "app/frame/menu.h"
#include "guide/registry.h"
#include "guide/registry_state.h"
#include "platform/base/cp437.h"
#include "platform/base/file.h"
#include "platform/base/memory_backend.h"
#include "platform/console/keys.h"
#include "support/app_fixture.h"
#include "ui/menubar.h"

namespace quillor::test {
namespace {

// Fills the title field, offsets 8 to 47 of the file, to its last byte. No zero byte is left to
// end it, which is what the dialog reports.
const std::string kLongTitle = "Un titre de quarante caracteres exacteme";  // 40 bytes

// Writes LONG.NG to disk, lists it in the finder and opens it, so that a repair has three copies
// of the title to keep in step: the file, the header in memory and the finder's entry. `before`
// holds the original bytes for the tests that expect the file untouched.
class TitleRepair : public AppTest {
 protected:
  TitleRepair() {
    app::install_menu_hook();
    GuideBuilder g;
    g.title(kLongTitle);
    g.item(g.short_entry(), "Seul");
    path = guide("LONG.NG", g);
    before = read_bytes(path);
    // The finder's list, with this guide as the one chosen last.
    auto& list = app::finder_state().list.emplace();
    list.push_back({"", "Autre", "", dir.file("AUTRE.NG")});
    list.push_back({std::string(guide::kMark), kLongTitle, "", path});
    // Counted from 1: this is the entry at index 1, whose title the tests read back.
    app::finder_state().current = 2;
    app::create_file_bar();
    std::string error;
    // EXPECT, because GoogleTest's fatal assertions return from the function and cannot be used in
    // a constructor.
    EXPECT_TRUE(guide::open_guide(path, error)) << error;
  }

  // The last menu in the list, the one that holds the Bug prompt. The guide must be open for it to
  // be there.
  int infos() const { return app::menu_state().menus.back(); }
  // "Oui", a new title, Enter, and Enter again on the box that follows.
  void queue_new_title() {
    // Enter takes "Oui", which is selected at first. Ctrl-Y empties the field, so that the typed
    // letters alone make up the new title.
    screen.keys({keys::kEnter, keys::ctrl('Y')});
    screen.type("Aide");
    screen.keys({keys::kEnter, keys::kEnter});
  }
  // Whether a kept screen shows the failure box with all of `why`.
  bool refusal_says(const std::vector<std::string>& why) const {
    // Looks only at the screens that record() kept, so a test must call it before the repair.
    const auto* box = seen("Le titre n'a pas pu être écrit dans le guide :");
    if (!box) return false;
    for (const std::string& words : why) {
      // A phrase has to lie whole within one row. A reason that the box spreads over two rows is
      // therefore passed as two phrases.
      bool found = false;
      for (const std::string& row : *box) found = found || row.find(words) != std::string::npos;
      if (!found) return false;
    }
    return true;
  }
  // The first `n` bytes of the file open as the guide, read through its handle.
  std::string open_file_bytes(long n) const {
    std::string bytes(static_cast<std::size_t>(n), '\0');
    // The handle still leads to the opened file after its name was given to another file or
    // erased, when reading by path could not show it. The seek moves the position of the guide's
    // own handle.
    const file::Handle h = guide::guide_handle();
    file::seek(h, 0, file::Whence::kStart);
    // A short read shortens the result and a failed one empties it, so a comparison with the full
    // contents then fails on length.
    bytes.resize(static_cast<std::size_t>(std::max(0L, file::read_through(h, bytes.data(), n))));
    return bytes;
  }
  std::string title_field() const { return read_bytes(path).substr(8, 40); }
  // True when the guide can stay open: after "Non", after Escape and after a successful write.
  // False when the title could not be written.
  bool repair() { return app::repair_title(app::menu_state().menus); }

  std::string path;
  std::string before;
};

TEST_F(TitleRepair, NonWritesNothing) {
  record(1);
  screen.keys({keys::kRight, keys::kEnter});  // "Non"
  EXPECT_TRUE(repair());
  const auto* question = seen("Voulez-vous corriger le titre du guide ?");
  ASSERT_TRUE(question);
  EXPECT_TRUE(seen("ne se termine pas par un caractère 'NULL'."));
  EXPECT_EQ(read_bytes(path), before);
  EXPECT_TRUE(ui::is_prompt_enabled(infos(), app::bar_id(app::MenuItem::kBug)));
}

TEST_F(TitleRepair, TheBoxAndItsLegend) {
  // Row 12 lies between the box's "Ancien" and "Nouveau" rows, so finding all 80 marks again shows
  // that the covered screen was restored.
  con::say(12, 0, std::string(80, '#'));
  std::string colour_before = colour::get();
  bool confirm_before = con::settings().confirm;
  bool during_confirm = false;
  // Runs at the recorded waits for a key, so the value kept is that of the last one, the wait
  // inside the field.
  record(3, [&] { during_confirm = con::settings().confirm; });
  screen.keys({keys::kEnter, keys::kEsc});  // "Oui", then Escape in the field
  EXPECT_TRUE(repair());
  // One screen for the question and one for the field.
  ASSERT_EQ(snapshots.size(), 2u);
  const auto& box = snapshots[1];
  EXPECT_EQ(box[9].substr(box[9].find("Bug") - 1, 5), " Bug ");
  EXPECT_EQ(screen.row(12), std::string(80, '#')) << "the rows under the box come back";
  EXPECT_NE(box[11].find("Ancien : " + kLongTitle.substr(0, 39)), std::string::npos) << box[11];
  EXPECT_NE(box[13].find("Nouveau :"), std::string::npos);
  for (const char* words : {"Saisissez le nouveau titre", "Entrée Corrige", "Echap Abandon"})
    EXPECT_NE(box[24].find(words), std::string::npos) << box[24];
  // With `confirm` off, typing into the last position would end the entry by itself. The setting
  // is global, hence the check below that its former value returns.
  EXPECT_TRUE(during_confirm) << "a full field is left only by Enter";
  EXPECT_EQ(con::settings().confirm, confirm_before);
  EXPECT_EQ(colour::get(), colour_before);
  EXPECT_EQ(read_bytes(path), before) << "Escape writes nothing";
}

TEST_F(TitleRepair, ANewTitleIsWrittenTrimmedAndShown) {
  record(20);
  screen.keys({keys::kEnter, keys::ctrl('Y')});
  screen.type("   Aide   ");
  screen.keys({keys::kEnter, keys::kEnter});
  EXPECT_TRUE(repair());
  // The four letters are followed by 36 zero bytes, so nothing of the old title remains in the
  // 40-byte field.
  EXPECT_EQ(title_field(), std::string("Aide") + std::string(36, '\0'));
  // Offset 48 is the first byte after the field (8 + 40); from there on the file must be
  // unchanged.
  EXPECT_EQ(read_bytes(path).substr(48), before.substr(48));
  EXPECT_TRUE(seen("Correction du titre terminée avec succés !"));
  EXPECT_EQ(guide::guide_header()->title, "Aide");
  EXPECT_FALSE(ui::is_prompt_enabled(infos(), app::bar_id(app::MenuItem::kBug))) << "Bug is greyed after the repair";
  EXPECT_NE(screen.row(1).find("<<< Aide >>>"), std::string::npos);
  EXPECT_EQ(app::finder_guide_list()[1].title, "Aide") << "the finder's entry";
  EXPECT_EQ(app::finder_guide_list()[0].title, "Autre");
}

TEST_F(TitleRepair, TheFieldHoldsThirtyNineCharacters) {
  screen.keys({keys::kEnter, keys::ctrl('Y')});
  // The last six letters are refused, which keeps the 40th byte free for the ending zero.
  screen.type(std::string(45, 'x'));
  screen.keys({keys::kEnter, keys::kEnter});
  EXPECT_TRUE(repair());
  EXPECT_EQ(title_field(), std::string(39, 'x') + std::string(1, '\0'));
}

TEST_F(TitleRepair, AnArrowShowsTheFieldAgain) {
  // Down leaves the field without confirming it. The dialog must then offer it again, or Ctrl-Y
  // and the letters after it would have nowhere to go.
  screen.keys({keys::kEnter, keys::kDown, keys::ctrl('Y')});
  screen.type("Court");
  screen.keys({keys::kEnter, keys::kEnter});
  EXPECT_TRUE(repair());
  EXPECT_EQ(title_field().substr(0, 6), std::string("Court") + '\0');
}

TEST_F(TitleRepair, AFailedWriteIsReportedAndChangesNothing) {
  // The guide as a write-protected disk gives it.
  auto& reg = guide::detail::registry();
  // Swaps the registry's handle for a read-only one on the same file, so the guide stays open and
  // readable while a write through it is refused.
  file::close(reg.handle);
  reg.handle = file::open(path, file::Mode::kRead);
  record(20);
  screen.keys({keys::kEnter, keys::ctrl('Y')});
  screen.type("Aide");
  screen.keys({keys::kEnter, keys::kEnter});  // the title, then the box that says it failed
  EXPECT_FALSE(repair());
  EXPECT_EQ(read_bytes(path), before);
  EXPECT_FALSE(seen("Correction du titre"));
  const auto* box = seen("Le titre n'a pas pu être écrit dans le guide :");
  ASSERT_TRUE(box) << "the failure is said, not hidden";
  bool why = false;
  for (const std::string& row : *box) why = why || row.find("Accès refusé au fichier") != std::string::npos;
  EXPECT_TRUE(why) << "and why";
  EXPECT_EQ(guide::guide_header()->title, kLongTitle);
  EXPECT_EQ(app::finder_guide_list()[1].title, kLongTitle);
  // No key is left over: the last Enter was used by the failure box, which therefore did wait for
  // the user.
  EXPECT_EQ(screen.pending(), 0u);
}

// The file under the guide's name changed while it was open: nothing is
// written anywhere, the box says why, and the guide is left as it is.
TEST_F(TitleRepair, AGuideReplacedOrCutShortWhileOpenIsNotWritten) {
  GuideBuilder other_builder;
  other_builder.title("Un autre guide");
  other_builder.item(other_builder.short_entry(), "Autre");
  const std::vector<std::uint8_t> built = other_builder.build();
  const std::string other(built.begin(), built.end());
  struct Case {
    const char* what;
    // These return void because GoogleTest's ASSERT macros need it; a failed ASSERT leaves only
    // the lambda.
    std::function<void()> change;
    std::vector<std::string> why;
    std::function<void()> unchanged;
  };
  // The first two cases part the name from the open file. The last two keep them together but
  // change the contents: the cut shows in the size, while the rewrite keeps the size and can only
  // be noticed by its header.
  const Case cases[] = {
      {"replaced by a rename",
       [&] {
         write_bytes(path + ".tmp", other);
         ASSERT_EQ(std::rename((path + ".tmp").c_str(), path.c_str()), 0);
       },
       {"son nom ne mène plus au fichier ouvert :", "le guide a été remplacé ou effacé entre-temps."},
       [&] {
         EXPECT_EQ(read_bytes(path), other) << "the file now under the name";
         EXPECT_EQ(open_file_bytes(static_cast<long>(before.size())), before) << "the file still open";
       }},
      {"erased",
       [&] { ASSERT_EQ(::unlink(path.c_str()), 0); },
       {"son nom ne mène plus au fichier ouvert :", "le guide a été remplacé ou effacé entre-temps."},
       [&] {
         EXPECT_FALSE(file::exists(path)) << "no file is made under the name";
         EXPECT_EQ(open_file_bytes(static_cast<long>(before.size())), before);
       }},
      {"truncated to 20 bytes",
       [&] { ASSERT_EQ(::truncate(path.c_str(), 20), 0); },
       {"le fichier ouvert n'est plus le même :", "sa taille ou son en-tête a changé entre-temps."},
       [&] { EXPECT_EQ(read_bytes(path), before.substr(0, 20)) << "not lengthened into a stub"; }},
      {"rewritten in place without its signature",
       [&] { write_bytes(path, std::string(before.size(), 'x')); },
       {"le fichier ouvert n'est plus le même :"},
       [&] { EXPECT_EQ(read_bytes(path), std::string(before.size(), 'x')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the original bytes back under the name and opens them again, since an earlier case may
    // have replaced, erased or cut the file.
    write_bytes(path, before);
    std::string error;
    ASSERT_TRUE(guide::open_guide(path, error)) << error;
    // Otherwise a box kept from the previous case could satisfy the checks of this one.
    snapshots.clear();
    c.change();
    record(20);
    queue_new_title();
    EXPECT_FALSE(repair()) << "the guide is left and opened again";
    EXPECT_FALSE(seen("Correction du titre"));
    EXPECT_TRUE(refusal_says(c.why));
    c.unchanged();
    EXPECT_EQ(guide::guide_header()->title, kLongTitle);
    EXPECT_EQ(app::finder_guide_list()[1].title, kLongTitle);
    EXPECT_TRUE(ui::is_prompt_enabled(infos(), app::bar_id(app::MenuItem::kBug)));
    EXPECT_EQ(screen.pending(), 0u);
  }
}

// A guide on a read-only medium is shown from a read-only opening: the
// repair gives the reason that refused the opening for writing, not the
// read-only handle's own refusal.
TEST_F(TitleRepair, AGuideOnAReadOnlyMediumSaysTheMediumIsProtected) {
  // The fixture's guide was opened through the usual backend, so it is closed before another one
  // takes over.
  guide::close_guide_file();
  file::MemoryBackend mem;
  file::UseBackend use(mem);
  const std::string held = "/protege/LONG.NG";
  mem.add_directory("/protege");
  mem.add_file(held, before);
  // Set before open_guide, so that the opening itself meets the write protection. The guide must
  // open all the same, for reading only.
  mem.fail_at(1, file::dos::kWriteProtected, held);
  std::string error;
  ASSERT_TRUE(guide::open_guide(held, error)) << error;
  record(20);
  queue_new_title();
  EXPECT_FALSE(repair());
  EXPECT_TRUE(refusal_says({"Tentative d'écriture sur lecteur protégé"}));
  EXPECT_EQ(mem.bytes(held), before);
  // Closed by hand while the memory backend still exists; `use` and `mem` end with this function.
  guide::close_guide_file();
}

}  // namespace
}  // namespace quillor::test
