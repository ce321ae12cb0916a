// Probing and opening guides: header, title, menu records, the registry and
// the error texts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "guide/guide.h"
#include "guide_fixture.h"
#include "platform/base/cp437.h"

namespace quillor::test {
namespace {

using namespace quillor::literals;
using guide::last_error_text;

// A guide of exactly `size` bytes with the given signature.
std::vector<std::uint8_t> sized_guide(std::string_view signature, std::size_t size) {
  // The 300-character line makes the guide longer than the sizes asked for below, so resize cuts
  // it; a larger size would be filled with 0 bytes. The signature and title stand at the front and
  // survive the cut.
  GuideBuilder g;
  g.signature(signature).title("Aide");
  g.long_entry({std::string(300, 'x')});
  auto b = g.build();
  b.resize(size, 0);
  return b;
}

class Probe : public GuideTest {};

TEST_F(Probe, ChecksSizeAndSignature) {
  struct Case {
    const char* what;
    std::string signature;
    std::size_t size;
    bool ok;
    std::string error;
  };
  // The size limit lies between 512 and 513 bytes. Size is judged before the signature, so the
  // small file with a wrong signature gets the size message. A refused file gives no title.
  const std::vector<Case> cases = {
      {"512 bytes", bytes("NG\0\1"), 512, false, "Taille de fichier incorrecte"},
      {"513 bytes", bytes("NG\0\1"), 513, true, ""},
      {"other signature", bytes("EH\0\1"), 600, true, ""},
      {"wrong version", bytes("NG\0\2"), 600, false, "Fichier 'Norton Guide' incorrecte"},
      {"not a guide", bytes("MZ\0\1"), 600, false, "Fichier 'Norton Guide' incorrecte"},
      {"small and wrong", bytes("MZ\0\1"), 100, false, "Taille de fichier incorrecte"},
  };
  for (const auto& c : cases) {
    std::string p = write_bytes(sized_guide(c.signature, c.size), "probe.ng");
    std::string error, title;
    EXPECT_EQ(guide::is_guide_file(p, error, title), c.ok) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(title, c.ok ? "Aide" : "") << c.what;
    EXPECT_FALSE(guide::is_guide_open()) << c.what;
  }
}

TEST_F(Probe, AFileThatCannotBeOpenedGivesTheFileError) {
  std::string error, title;
  EXPECT_FALSE(guide::is_guide_file(path("absent.ng"), error, title));
  // The messages are held in code page 437, so expected texts with accents need the _cp literal;
  // plain ASCII ones compare as they are.
  EXPECT_EQ(error, "Fichier non trouvé"_cp);
  EXPECT_FALSE(guide::is_guide_open());
}

// A FIFO put where a guide was listed would hold the opening, or its first
// read, for ever: it is no Norton Guide, said at once.
TEST_F(Probe, AFifoIsNoGuideAndHoldsNothing) {
  std::string fifo = path("TUBE.NG");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string error, title;
  EXPECT_FALSE(guide::is_guide_file(fifo, error, title));
  EXPECT_EQ(error, "Fichier 'Norton Guide' incorrecte");
  // Cleared so that the text checked next can only come from open_guide, not from the probe before
  // it.
  error.clear();
  EXPECT_FALSE(guide::open_guide(fifo, error));
  EXPECT_EQ(error, "Fichier 'Norton Guide' incorrecte");
  EXPECT_FALSE(guide::is_guide_open());
}

TEST_F(Probe, ReadsTheHeaderAloneAndTellsSizeAndDate) {
  GuideBuilder g;
  g.title("Grand");
  g.long_entry(std::vector<std::string>(1000, std::string(70, 'x')));
  std::string p = write(g, "grand.ng");
  std::string error, title;
  file::FileCheck check;
  // The counter keeps running, so only the difference belongs to the probe. It must equal the
  // header size although 1000 lines of 70 characters follow in the file.
  const long before = file::os_read_bytes();
  ASSERT_TRUE(guide::is_guide_file(p, error, title, check)) << error;
  EXPECT_EQ(file::os_read_bytes() - before, guide::kHeaderSize);
  EXPECT_EQ(title, "Grand");
  EXPECT_EQ(check.size, static_cast<long>(std::filesystem::file_size(p)));
  EXPECT_TRUE(check.opened);
}

class Header : public GuideTest {};

TEST_F(Header, TitleDropsItsZeroBytesAndBlanks) {
  struct Case {
    const char* what;
    std::string field;
    std::string title;
    std::string defect;
  };
  // Zero bytes are removed wherever they stand, so "Mon aide", 0, "Extra" gives "Mon aideExtra"
  // instead of ending at the 0. A field with 39 characters still has its 0 byte; at 40 there is
  // none, and the defect is set while the title is kept.
  const std::vector<Case> cases = {
      {"plain", "Mon aide", "Mon aide", ""},
      {"bytes after an embedded 0 are joined", bytes("Mon aide\0Extra"), "Mon aideExtra", ""},
      {"blanks trimmed", "   Mon aide  ", "Mon aide", ""},
      {"39 characters", std::string(39, 'a'), std::string(39, 'a'), ""},
      {"40 characters, no terminator", std::string(40, 'a'), std::string(40, 'a'), "BUG"},
  };
  for (const auto& c : cases) {
    GuideBuilder g;
    g.title(c.field);
    g.long_entry({"x"});
    open(g);
    const guide::GuideHeader* h = guide::guide_header();
    ASSERT_NE(h, nullptr) << c.what;
    EXPECT_EQ(h->title, c.title) << c.what;
    EXPECT_EQ(h->defect, c.defect) << c.what;
    EXPECT_EQ(guide::read_title(), c.title) << c.what;
    // Each case starts with no guide open, so a header left from the case before cannot answer for
    // this one.
    guide::close_guide_file();
  }
}

TEST_F(Header, SizeCreditsAndThePositionAfterwards) {
  GuideBuilder g;
  std::string credits = bytes("Auteur\0Copyright\0");
  // The two credit lines take 7 + 10 = 17 bytes, and 313 blanks fill the field to 330. The header
  // must come back with the blanks cut but the last 0 byte kept.
  g.title("Aide").credits(credits + std::string(330 - credits.size(), ' '));
  g.long_entry({"x"});
  auto built = g.build();
  std::string p = write_bytes(built, "credits.ng");
  std::string error;
  ASSERT_TRUE(guide::open_guide(p, error)) << error;
  const guide::GuideHeader* h = guide::guide_header();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->size, static_cast<long>(built.size()));
  EXPECT_EQ(h->credits, credits);

  guide::read_header(p);
  // Reading the header leaves the file just behind it: the 48 bytes up to the end of the title
  // plus 330 of credits make 378, where the first record starts.
  EXPECT_EQ(file::tell(guide::guide_handle()), 378);

  // Without trailing blanks the 0 bytes stay in place.
  guide::close_guide_file();
  GuideBuilder z;
  z.credit_lines({"Auteur"});
  z.long_entry({"x"});
  open(z);
  // Only blanks are cut from the end, so the field keeps its full length: 7 bytes of "Auteur" and
  // its 0, then 323 more zeros.
  EXPECT_EQ(guide::guide_header()->credits, bytes("Auteur\0") + std::string(323, '\0'));
}

class Menus : public GuideTest {};

TEST_F(Menus, MenusAndPromptsAreReadInFileOrder) {
  GuideBuilder g;
  auto text = g.long_entry({"x"});
  int a = g.menu("Premier");
  for (int k = 1; k <= 3; ++k) g.prompt(a, 'A' + std::to_string(k), text);
  int b = g.menu("Second");
  // These targets, 1001 to 1009, are bare numbers with no record behind them; opening a guide
  // stores them without following them.
  for (int k = 1; k <= 9; ++k) g.prompt(b, 'B' + std::to_string(k), Target::at(1000 + k));
  open(g);
  const guide::MenuList& menus = guide::guide_menus();
  ASSERT_EQ(menus.size(), 2u);
  // Element 0 of a menu is its title with the position of the menu record, so 3 prompts make 4
  // elements and 9 make 10.
  ASSERT_EQ(menus[0].size(), 4u);
  ASSERT_EQ(menus[1].size(), 10u);
  EXPECT_EQ(menus[0][0].position, g.menu_position(1));
  EXPECT_EQ(menus[0][0].text, "Premier");
  EXPECT_EQ(menus[0][3].text, "A3");
  EXPECT_EQ(menus[0][1].position, g.position(text));
  EXPECT_EQ(menus[1][0].position, g.menu_position(2));
  EXPECT_EQ(menus[1][3].text, "B3") << "prompt 3 of menu 2 is its element 4";
  EXPECT_EQ(menus[1][3].position, 1003);
  // Menus and elements are counted from 1 here, title included: (2, 4) is menus[1][3], prompt
  // "B3". Element 11 of a menu of 10, or a third menu of two, gives kNone.
  EXPECT_EQ(guide::menu_prompt_target(2, 4), 1003);
  EXPECT_EQ(guide::menu_prompt_target(2, 11), guide::kNone);
  EXPECT_EQ(guide::menu_prompt_target(3, 1), guide::kNone);
  EXPECT_TRUE(guide::has_menus());
  // The visit starts at the target of the first menu's first prompt, which in this guide is also
  // the first entry.
  EXPECT_EQ(guide::visit_start(), g.position(text));
  EXPECT_EQ(guide::first_entry(), g.position(text));
}

TEST_F(Menus, LongPromptsAreCutTo78) {
  GuideBuilder g;
  auto text = g.long_entry({"x"});
  int m = g.menu(std::string(100, 'M'));
  g.prompt(m, std::string(100, 'p'), text);
  open(g);
  // The cut applies to the menu's title as well as to its prompts, and a text that is too long
  // does not refuse the guide.
  EXPECT_EQ(guide::guide_menus()[0][0].text, std::string(78, 'M'));
  EXPECT_EQ(guide::guide_menus()[0][1].text, std::string(78, 'p'));
}

TEST_F(Menus, AGuideWithoutMenusStartsAtItsFirstEntry) {
  GuideBuilder g;
  g.short_entry();
  open(g);
  EXPECT_FALSE(guide::has_menus());
  EXPECT_TRUE(guide::guide_menus().empty());
  // With no menu records to walk over, the file stands right after the 378-byte header, and the
  // visit starts there.
  EXPECT_EQ(file::tell(guide::guide_handle()), 378);
  EXPECT_EQ(guide::visit_start(), 378);
}

// The walk over the menu records ends at the first entry, short or long.
TEST_F(Menus, OpeningDependsOnWhatFollowsTheMenus) {
  struct Case {
    const char* what;
    int prompts;
    bool long_entry_first;
    int type;  // of the first entry's record
    bool ok;
  };
  // The title counts as an element, so 9 prompts reach the limit of 10 and a tenth goes past it. A
  // menu with no prompt is valid and sends the visit to the first entry. An entry type other than
  // 0 or 1 after the menus refuses the guide.
  const std::vector<Case> cases = {
      {"9 prompts then a short entry", 9, false, 0, true},
      {"9 prompts then a long entry", 9, true, 1, true},
      {"10 prompts", 10, false, 0, false},
      {"unknown record type", 1, false, 5, false},
      {"no prompt", 0, false, 0, true},
  };
  for (const auto& c : cases) {
    GuideBuilder g;
    EntryRef first = c.long_entry_first ? g.long_entry({"x"}) : g.short_entry();
    // Types 0 and 1 come from the kind of entry built, so only an unknown type has to be written
    // over it.
    if (c.type > 1) g.type(first, c.type);
    int m = g.menu("Menu");
    for (int k = 0; k < c.prompts; ++k) g.prompt(m, "p", first);
    std::string error;
    EXPECT_EQ(guide::open_guide(write(g), error), c.ok) << c.what;
    EXPECT_EQ(guide::is_guide_open(), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(guide::visit_start(), g.position(first)) << c.what;
    } else {
      EXPECT_EQ(error, "Données incorrectes"_cp) << c.what;
      // The menus read before the failure must not stay in the registry.
      EXPECT_TRUE(guide::guide_menus().empty()) << c.what;
    }
    guide::close_guide_file();
  }
}

TEST_F(Menus, AFirstMenuWithoutPromptsStartsTheVisitAfterTheMenus) {
  GuideBuilder g;
  auto list = g.short_entry();
  g.menu("Vide");
  int m = g.menu("Plein");
  // The second menu's target must not be used: only the first menu is asked for a start, and as it
  // has no prompt the first entry takes its place.
  g.prompt(m, "p", Target::at(9999));
  open(g);
  ASSERT_EQ(guide::guide_menus().size(), 2u);
  EXPECT_EQ(guide::guide_menus()[0].size(), 1u);
  EXPECT_EQ(guide::visit_start(), g.position(list));
}

TEST_F(Menus, DamagedMenuRecordsRefuseTheGuide) {
  struct Case {
    const char* what;
    int count;  // count word written, 0 = as built
    std::string prompt;
  };
  // The count includes the title, so 11 is the first value above the limit. A prompt of 100
  // characters is merely cut to 78, but one of 200 with no 0 byte in reach is taken as damage.
  const std::vector<Case> cases = {
      {"negative count", -3, "p"},
      {"count above 10", 11, "p"},
      {"a prompt without terminator", 0, std::string(200, 'p')},
  };
  for (const auto& c : cases) {
    GuideBuilder g;
    auto list = g.short_entry();
    int m = g.menu("Menu");
    g.prompt(m, c.prompt, list);
    // The count word is changed after the prompt is added, so it disagrees with what the record
    // really holds.
    if (c.count != 0) g.menu_count(m, c.count);
    std::string error;
    EXPECT_FALSE(guide::open_guide(write(g), error)) << c.what;
    EXPECT_EQ(error, "Données incorrectes"_cp) << c.what;
    EXPECT_FALSE(guide::is_guide_open()) << c.what;
  }
}

class Opening : public GuideTest {};

TEST_F(Opening, TheMenuHookGetsTheMenusAndTheHeaderOnce) {
  int calls = 0;
  std::string seen;
  // The hook keeps references to calls and seen, so it must not be called once this test body has
  // ended.
  guide::set_menu_hook([&](const guide::MenuList& menus, const guide::GuideHeader& header) {
    ++calls;
    // Element 0 is the menu's title, so at(1) is its first prompt. Both the menus and the header
    // must be filled in before the hook runs.
    seen = header.title + "/" + menus.at(0).at(1).text;
  });
  GuideBuilder g;
  g.title("Aide");
  auto list = g.short_entry();
  g.prompt(g.menu("Menu"), "Liste", list);
  open(g);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, "Aide/Liste");

  GuideBuilder bad;
  // The unknown type makes the opening fail after the header has been read, and the hook must not
  // run for it.
  bad.type(bad.short_entry(), 9);
  std::string error;
  EXPECT_FALSE(guide::open_guide(write(bad, "bad.ng"), error));
  EXPECT_EQ(calls, 1) << "no menus for a guide that failed to open";
}

TEST_F(Opening, AMissingFileLeavesNoGuideOpen) {
  std::string error;
  EXPECT_FALSE(guide::open_guide(path("absent.ng"), error));
  EXPECT_EQ(error, "Fichier non trouvé"_cp);
  EXPECT_FALSE(guide::is_guide_open());
  EXPECT_EQ(guide::guide_handle(), file::kNoHandle);
}

TEST_F(Opening, AReadOnlyGuideIsStillBrowsed) {
  GuideBuilder g;
  g.title("Lecture seule");
  g.short_entry();
  std::string p = write(g);
  namespace fs = std::filesystem;
  // Without write permission the opening for writing is refused to an ordinary user, and the guide
  // must then be opened for reading alone.
  fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  std::string error;
  EXPECT_TRUE(guide::open_guide(p, error)) << error;
  EXPECT_EQ(guide::guide_header()->title, "Lecture seule");
}

TEST_F(Opening, OnlyAReadOnlyFileOrMediumFallsBackToReading) {
  struct Case {
    int dos_error;
    bool read_only;
  };
  // Codes 5 (access refused) and 19 (write-protected drive) stop only writing, so a second try for
  // reading can succeed. A missing file (2) or a lock violation (33) must be reported as it is.
  for (Case c : {Case{5, true}, Case{19, true}, Case{2, false}, Case{3, false}, Case{4, false}, Case{32, false},
                 Case{33, false}, Case{0, false}})
    EXPECT_EQ(guide::opens_read_only(c.dos_error), c.read_only) << c.dos_error;
}

TEST_F(Opening, AGuideCutInsideItsMenusReadsTheMissingBytesAsZero) {
  GuideBuilder g;
  auto list = g.short_entry();
  int m = g.menu("Menu");
  g.prompt(m, "Premier", list);
  g.prompt(m, "Second", list);
  auto bytes = g.build();
  // The last two numbers are "Menu" with its 0 byte, 5, and the first three letters of "Premier",
  // 3. The missing bytes read as 0, so the first prompt ends as "Pre" and the second is empty, yet
  // the menu keeps its 3 elements.
  bytes.resize(static_cast<std::size_t>(g.menu_position(1)) + 26 + 8 + 24 + 5 + 3);  // cut after "Pre"
  std::string error;
  ASSERT_TRUE(guide::open_guide(write_bytes(bytes, "cut.ng"), error)) << error;
  const auto& menu = guide::guide_menus().at(0);
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[0].text, "Menu");
  EXPECT_EQ(menu[1].text, "Pre");
  EXPECT_EQ(menu[2].text, "");
}

TEST_F(Opening, CloseFileEmptiesTheRegistry) {
  GuideBuilder g;
  auto list = g.short_entry();
  g.item(list, "x", Target::at(5));
  g.prompt(g.menu("Menu"), "Liste", list);
  open(g);
  // A record is read first so that an entry list and a visit exist; the null checks after the
  // close would otherwise prove nothing.
  ASSERT_TRUE(read_at(guide::visit_start(), guide::Action::kShow));
  ASSERT_NE(guide::entry_list(), nullptr);
  guide::close_guide_file();
  EXPECT_FALSE(guide::is_guide_open());
  EXPECT_EQ(guide::guide_handle(), file::kNoHandle);
  EXPECT_TRUE(guide::guide_menus().empty());
  EXPECT_EQ(guide::guide_header(), nullptr);
  EXPECT_EQ(guide::entry_list(), nullptr);
  EXPECT_EQ(guide::visit_position(), nullptr);
  EXPECT_EQ(guide::first_entry(), guide::kNone);
  guide::close_guide_file();  // closing twice is harmless
  EXPECT_FALSE(guide::is_guide_open());
}

TEST(ErrorTexts, DosCodesGiveFrenchTexts) {
  struct Case {
    int code;
    std::string text;
  };
  // Code 0 means the file layer saw no error, so the text blames the data, the same message a
  // damaged menu gives. A code without a text of its own is shown as a number, such as "Erreur DOS
  // : 65".
  const std::vector<Case> cases = {
      {0, std::string("Données incorrectes"_cp)},
      {2, std::string("Fichier non trouvé"_cp)},
      {5, std::string("Accès refusé au fichier"_cp)},
      {19, std::string("Tentative d'écriture sur lecteur protégé"_cp)},
      {30, "Erreur de lecture"},
      {33, std::string("Violation des règles de verrouillage"_cp)},
      {65, "Erreur DOS : 65"},
      {1, "Erreur DOS : 1"},
  };
  for (const auto& c : cases) {
    file::set_last_error(c.code);
    EXPECT_EQ(last_error_text(), c.text) << c.code;
  }
  // This test has no fixture to reset the modules, so the error code is put back by hand for the
  // tests that follow.
  file::set_last_error(0);
}

}  // namespace
}  // namespace quillor::test
