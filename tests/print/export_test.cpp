// Exports of built guides, compared byte for byte with the expected files:
// the guide list, the header, the menu, the whole guide, the page on screen
// with and without what it leads to, the character modes, reading errors
// and abandon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guide/guide.h"
#include "platform/base/cp437.h"
#include "platform/console/keys.h"
#include "print/print.h"
#include "print_fixture.h"

namespace quillor::test {
namespace {

using namespace quillor::literals;
using Lines = std::vector<std::string>;

// Expected lines are compared as bytes, and mid() counts bytes too, so accented text has to be
// converted before it is measured or joined: "é" takes two bytes in UTF-8 and one in CP437.
std::string cp(std::string_view utf8) { return cp437::from_utf8(utf8); }

// Two menus: "Commandes" leads to a list of two texts and an item without
// target, "Aide" straight to a text with two see-also links.
struct CommandGuide {
  // An entry must exist before an item or a link can point to it, so the texts come first, then
  // the list, then the menus. The two texts are reached in two ways, through the list under
  // "Commandes" and through the links of the help text, which lets the tests tell the output of a
  // list item from that of a reference.
  CommandGuide() {
    g.title("Mon aide");
    g.credit_lines({"Ligne un", "Ligne deux"});
    copy = g.long_entry({"Copie des fichiers.", "COPY source cible"});
    dir = g.long_entry({cp("Liste du ^brépertoire^b.")});
    list = g.short_entry();
    g.item(list, "COPY", copy);
    g.item(list, "DIR", dir);
    g.item(list, "Sans suite");
    help = g.long_entry({cp("Aide générale"), "", "Fin de l'aide"});
    g.see_also(help, "Copier", copy);
    g.see_also(help, "Lister", dir);
    int commands = g.menu("Commandes");
    g.prompt(commands, "Fichiers", list);
    int aide = g.menu("Aide");
    g.prompt(aide, "Sommaire", help);
  }
  GuideBuilder g;
  EntryRef copy, dir, list, help;
};

// The blank after \xAF also ends the hex escape: without it the F of "Fichiers" would be read as
// another digit.
const std::string kMenuCommands = "Menu \xC4> Commandes \xAF Fichiers";
const std::string kMenuHelp = "Menu \xC4> Aide \xAF Sommaire";

// What is written for one text, its closing separator included. The title of the item that led to
// it is not part of this, because a text reached through a link is written without one.
Lines copy_text() { return {"Copie des fichiers.", "COPY source cible", "", separator(), ""}; }
// The ^b codes of the guide's source leave nothing in the output, not even a blank.
Lines dir_text() { return {cp("Liste du répertoire."), "", separator(), ""}; }
// The links are added after the text when the guide is built, but their line is written before it.
Lines help_text() {
  return {"Voir: Copier  Lister  ", "", cp("Aide générale"), "", "Fin de l'aide", "", separator(), ""};
}

// Only the parts a test names are written.
class Exports : public PrintTest {
 protected:
  // These two parts are the ones answered "O" by default, so they are switched off here; a test
  // then turns on just what it compares.
  Exports() {
    a().guide_list = false;
    a().whole_guide = false;
  }
};

TEST_F(Exports, TheGuideListAloneIsTheBannerAndTheListSection) {
  a().guide_list = true;
  std::string i1 = "MAISON.NG     12345  01/02/03  ";
  std::string i2 = "AIDE5.NG       2048  04/05/06  ";
  listed({{"Mon aide", i1, "/data/ng/MAISON.NG"}, {"Aide 5", i2, "/data/ng/AIDE5.NG"}});
  // The title is filled out to 42 columns before the guide's details: "Mon aide" has 8 characters
  // and takes 34 blanks, "Aide 5" has 6 and takes 36. Both guides lie in /data/ng/, hence a single
  // directory line.
  Lines expected = banner() + Lines{"",
                                    mid(24, "*** Liste des guides Norton ***"),
                                    "",
                                    cp("+ Répertoire : /data/ng/"),
                                    "   - Mon aide" + std::string(34, ' ') + i1,
                                    "   - Aide 5" + std::string(36, ' ') + i2,
                                    "",
                                    separator()};
  EXPECT_EQ(export_as(), printed(expected));
}

TEST_F(Exports, ADirectoryLineOpensEveryRunOfGuidesFromOneDirectory) {
  a().guide_list = true;
  std::string i = std::string(30, '.');
  // The list is written in the order given, without grouping. "Trois" follows a guide of the same
  // directory and gets no line of its own, while "Quatre" returns to /a/ after /b/ and opens that
  // directory a second time.
  listed(
      {{"Un", i, "/a/UN.NG"}, {"Deux", i, "/b/DEUX.NG"}, {"Trois", i, "/b/TROIS.NG"}, {"Quatre", i, "/a/QUATRE.NG"}});
  auto guide = [&i](std::string title) { return "   - " + title + std::string(42 - title.size(), ' ') + i; };
  Lines expected = banner() + Lines{"",
                                    mid(24, "*** Liste des guides Norton ***"),
                                    "",
                                    cp("+ Répertoire : /a/"),
                                    guide("Un"),
                                    cp("+ Répertoire : /b/"),
                                    guide("Deux"),
                                    guide("Trois"),
                                    cp("+ Répertoire : /a/"),
                                    guide("Quatre"),
                                    "",
                                    separator()};
  EXPECT_EQ(export_as(), printed(expected));
}

TEST_F(Exports, AnEmptyGuideListStillWritesItsSection) {
  a().guide_list = true;
  // With no guide there is no directory line either, so the blank line after the heading and the
  // one before the separator meet.
  Lines expected = banner() + Lines{"", mid(24, "*** Liste des guides Norton ***"), "", "", separator()};
  EXPECT_EQ(export_as(), printed(expected));
}

TEST_F(Exports, TheHeaderPartCentresEveryHeaderLine) {
  CommandGuide d;
  open(d.g);
  a().header = true;
  std::string blank(80, ' ');
  // A credit line is centred as a field of 65 columns, not by its own length: (80 - 65) / 2 gives
  // 7 blanks on the left whatever the text. The title is centred by its length instead, 8
  // characters giving (80 - 8) / 2 = 36.
  auto credit = [](std::string line) { return mid(7, line + std::string(65 - line.size(), ' ')); };
  Lines expected = banner() + guide_title() + Lines{"",
                                                    mid(34, cp("< En-tête >")),
                                                    blank,
                                                    mid(36, "Mon aide"),
                                                    blank,
                                                    credit("Ligne un"),
                                                    credit("Ligne deux"),
                                                    "",
                                                    separator()};
  EXPECT_EQ(export_as(), printed(expected));
}

TEST_F(Exports, TheMenuPartListsEveryMenuAndItsItems) {
  CommandGuide d;
  open(d.g);
  a().menu = true;
  // The items are named but not followed: no text of the guide appears in this part.
  Lines expected = banner() + guide_title() + Lines{"",       mid(36, "< Menu >"), "", "+ Commandes", "   - Fichiers",
                                                    "+ Aide", "   - Sommaire",     "", separator()};
  EXPECT_EQ(export_as(), printed(expected));
}

TEST_F(Exports, AGuideWithoutMenuSaysSoInItsMenuPart) {
  GuideBuilder g;
  g.item(g.short_entry(), "Seul");
  open(g, "SEUL.NG");
  a().menu = true;
  // The sentence stands where the menus would be, between the same heading and separator.
  Lines expected =
      banner() + guide_title("SEUL.NG") + Lines{"", mid(36, "< Menu >"), "", "Guide Norton sans menu", "", separator()};
  EXPECT_EQ(export_as(), printed(expected));
}

TEST_F(Exports, TheWholeGuideFollowsEveryMenuItemDownToTheTexts) {
  CommandGuide d;
  open(d.g);
  a().whole_guide = true;
  // Each menu item opens with a blank line, its path and another blank line. In the list below it,
  // an item with a text gives its title, a blank line and the text. The links of the help text are
  // named on its "Voir:" line but not followed, so the copy and directory texts appear once each.
  Lines expected = banner() + guide_title() + Lines{"", kMenuCommands, "", "COPY", ""} + copy_text() +
                   Lines{"DIR", ""} + dir_text() + Lines{"Sans suite"} + Lines{"", kMenuHelp, ""} + help_text();
  EXPECT_EQ(export_as(), printed(expected));
}

TEST_F(Exports, TheWholeGuideWithoutMenuStartsAtTheFirstEntry) {
  GuideBuilder g;
  auto list = g.short_entry();  // the first entry, right after the header
  auto text = g.long_entry({"Texte"});
  // The list is made first and filled afterwards, because its item needs the reference of a text
  // that comes later in the guide.
  g.item(list, "Vers le texte", text);
  g.item(list, "Nulle part");
  open(g, "SEUL.NG");
  a().whole_guide = true;
  Lines expected =
      banner() + guide_title("SEUL.NG") + Lines{"Vers le texte", "", "Texte", "", separator(), "", "Nulle part"};
  EXPECT_EQ(export_as(), printed(expected));
}

TEST_F(Exports, HeaderMenuAndWholeGuideComeInThatOrder) {
  CommandGuide d;
  open(d.g);
  a().header = a().menu = a().whole_guide = a().guide_list = true;
  listed({{"Mon aide", std::string(30, ' '), "/x/AIDE.NG"}});
  std::string out = export_as();
  // A text that is not found gives npos, the largest value, so a comparison with it on the left
  // fails as well.
  auto at = [&out](std::string_view text) { return out.find(text); };
  EXPECT_LT(at("*** Liste"), at("<<< Guide Norton"));
  EXPECT_LT(at("<<< Guide Norton"), at(cp("< En-tête >")));
  EXPECT_LT(at(cp("< En-tête >")), at("< Menu >"));
  EXPECT_LT(at("< Menu >"), at(kMenuCommands));
  EXPECT_NE(at("Fin de l'aide"), std::string::npos);
}

TEST_F(Exports, TheCurrentTextAlone) {
  CommandGuide d;
  open(d.g);
  show(d.g.position(d.help));
  a().page = true;
  // The page was shown by its position alone, without going through a menu, and is still headed by
  // the menu path that leads to it.
  Lines expected = banner() + guide_title() + Lines{"", kMenuHelp, ""} + help_text();
  EXPECT_EQ(export_as(), printed(expected));
}

TEST_F(Exports, TheCurrentTextWithTheTextsOfItsReferences) {
  CommandGuide d;
  open(d.g);
  show(d.g.position(d.help));
  a().page = a().page_targets = true;
  // Each referenced text is headed by the menu path that leads to it in the guide, not by the name
  // of the link. The path is repeated for the second text although both hang from the same list.
  Lines expected = banner() + guide_title() + Lines{"", kMenuHelp, ""} + help_text() + Lines{"", kMenuCommands, ""} +
                   copy_text() + Lines{"", kMenuCommands, ""} + dir_text();
  EXPECT_EQ(export_as(), printed(expected));
}

TEST_F(Exports, TheMarkedEntriesAlone) {
  CommandGuide d;
  open(d.g);
  show(d.g.position(d.list));
  mark(1);
  mark(3);
  a().page = true;
  // Without their texts the marked titles follow one another and share one separator at the end;
  // "DIR", not marked, is left out.
  Lines expected = banner() + guide_title() + Lines{"", kMenuCommands, "", "COPY", "Sans suite", "", separator(), ""};
  EXPECT_EQ(export_as(), printed(expected));
}

TEST_F(Exports, TheMarkedEntriesWithTheirTexts) {
  CommandGuide d;
  open(d.g);
  show(d.g.position(d.list));
  mark(1);
  mark(3);
  a().page = a().page_targets = true;
  // An item without target is written without anything after it.
  Lines expected =
      banner() + guide_title() + Lines{"", kMenuCommands, "", "COPY", ""} + copy_text() + Lines{"Sans suite"};
  EXPECT_EQ(export_as(), printed(expected));
}

TEST_F(Exports, TheEntryPageWithAllItsTexts) {
  CommandGuide d;
  open(d.g);
  show(d.g.position(d.list));
  a().page = a().page_targets = true;
  // With nothing marked the whole list is taken, and the result equals the "Commandes" part of a
  // whole guide export.
  Lines expected = banner() + guide_title() + Lines{"", kMenuCommands, "", "COPY", ""} + copy_text() +
                   Lines{"DIR", ""} + dir_text() + Lines{"Sans suite"};
  EXPECT_EQ(export_as(), printed(expected));
}

// Control characters: kept in character mode 0 (export, "O" to element 3),
// written as the byte F9 in mode 1; a coded 0 is a blank in both.
TEST_F(Exports, CharacterModesKeepControlCharactersOrWriteThemAsDots) {
  GuideBuilder g;
  // Kept as written: the formatter puts each piece of a cut literal on a line.
  // clang-format off
  g.long_entry({"Bip^C07!", "A\x01" "B\x7F" "C", "Nul^C00."});
  open(g, "CTRL.NG");
  a().whole_guide = true;
  struct Case {
    bool raw_chars;
    // The names differ because a second export under an unchanged name is added to the file of the
    // first, and the comparison would then see both.
    const char* name;  // of the export, telling the answer
    Lines text;
  };
  // The literals are cut after the escapes because B and C are hex digits: "\x01B" in one piece
  // would be a single escape.
  const Case cases[] = {
      {true, "MODEO", {"Bip\x07!", "A\x01" "B\x7F" "C", "Nul ."}},
      {false, "MODEN", {"Bip\xF9!", "A\xF9" "B\xF9" "C", "Nul ."}},
  };
  // clang-format on
  for (const Case& c : cases) {
    a().raw_chars = c.raw_chars;
    const Lines expected = banner() + guide_title("CTRL.NG") + c.text + Lines{"", separator(), ""};
    EXPECT_EQ(export_as(c.name), printed(expected)) << "character mode answer " << c.raw_chars;
  }
}

TEST_F(Exports, SeeAlsoNamesShareOneLineEachFollowedByTwoBlanks) {
  GuideBuilder g;
  auto text = g.long_entry({"Corps"});
  g.see_also(text, "A", Target::at(-1));
  g.see_also(text, "B", Target::at(-1));
  open(g, "VOIR.NG");
  show(g.position(text));
  a().page = a().page_targets = true;
  // Targets of -1 lead nowhere: the references add nothing.
  Lines expected = banner() + guide_title("VOIR.NG") + Lines{"Voir: A  B  ", "", "Corps", "", separator(), ""};
  EXPECT_EQ(export_as(), printed(expected));
}

TEST_F(Exports, AnExportAddsAFullFileNameToItsClosingBox) {
  a().guide_list = true;
  export_as("FIN");
  EXPECT_TRUE(saw(" Fin "));
  // The box gives the whole path, with the extension that the typed name does not have.
  EXPECT_TRUE(saw(file::current_dir() + "/FIN.TXT"));
  EXPECT_TRUE(saw("Exportation terminée avec succés !"));
}

}  // namespace
}  // namespace quillor::test
