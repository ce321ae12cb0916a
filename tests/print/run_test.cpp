// How runs end: a second export under the same name, reading errors,
// damaged guides, Escape during a text, the memory check, the progress
// window, and the typical print command from the form to the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "guide/guide.h"
#include "platform/base/cp437.h"
#include "platform/base/file_backend.h"
#include "platform/base/memory_backend.h"
#include "platform/console/keys.h"
#include "print/print.h"
#include "print_fixture.h"

namespace quillor::test {
namespace {

using namespace quillor::literals;
using Lines = std::vector<std::string>;

class Runs : public PrintTest {
 protected:
  Runs() {
    a().guide_list = false;
    a().whole_guide = false;
  }
  // A guide without menu holding one text of `n` lines "Ligne 1" ...
  guide::Position one_text(int n) {
    Lines lines;
    for (int i = 1; i <= n; ++i) lines.push_back("Ligne " + std::to_string(i));
    text_guide = GuideBuilder();
    auto text = text_guide.long_entry(lines);
    open(text_guide, "TEXTE.NG");
    show(text_guide.position(text));
    a().page = true;
    return text_guide.position(text);
  }
  static Lines text_lines(int first, int last) {
    Lines lines;
    for (int i = first; i <= last; ++i) lines.push_back("Ligne " + std::to_string(i));
    return lines;
  }
  GuideBuilder text_guide;
};

TEST_F(Runs, ASecondExportUnderTheSameNameIsAddedToTheSameFile) {
  a().guide_list = true;
  std::string once = printed(banner() + Lines{"", mid(24, "*** Liste des guides Norton ***"), "", "", separator()});
  ASSERT_EQ(export_as("DEUX"), once);
  // The file exists now; an unchanged name opens nothing and asks nothing.
  EXPECT_EQ(export_as("DEUX"), once + once);
}

TEST_F(Runs, AnotherNameStartsAnotherFileAndLeavesTheFirstAsItIs) {
  a().guide_list = true;
  std::string first = export_as("UN");
  std::string second = export_as("DEUX");
  EXPECT_EQ(bytes_of("UN.TXT"), first);
  EXPECT_EQ(second, first);
}

TEST_F(Runs, AListOfMoreThanAThousandLinesIsAReadingError) {
  GuideBuilder g;
  auto list = g.short_entry();
  g.item(list, "Un");
  g.count(list, 1001);
  open(g, "LONG.NG");
  a().whole_guide = true;
  answer(" Erreur ! ", {keys::kEnter});
  a().destination = print::Destination::kFile;
  a().name = "ERREUR  ";
  ASSERT_TRUE(print::check_form_answers("        "));
  print::run_print_job();
  EXPECT_TRUE(saw("Erreur de lecture du Norton Guide :"));
  EXPECT_TRUE(saw("Données incorrectes"));
  // What was written before the failure stays; no closing box follows.
  EXPECT_EQ(bytes_of("ERREUR.TXT"), printed(banner() + guide_title("LONG.NG")));
  EXPECT_FALSE(a().abandoned);
}

// A record of no known type, and a position where the file holds no record
// (the browsers refuse both alike).
TEST_F(Runs, AReadingErrorStopsTheWalkWhereItIs) {
  for (bool past_the_end : {false, true}) {
    SCOPED_TRACE(past_the_end ? "past the end of the file" : "a record of another type");
    GuideBuilder g;
    auto good = g.long_entry({"Lisible"});
    auto bad = g.long_entry({"Illisible"});
    g.type(bad, 7);
    int m = g.menu("Menu");
    g.prompt(m, "Bon", good);
    g.prompt(m, "Mauvais", past_the_end ? Target::at(1 << 20) : Target(bad));
    g.prompt(m, "Jamais", good);
    std::string name = past_the_end ? "FIN" : "MOITIE";
    open(g, name + ".NG");
    a().whole_guide = true;
    forget_seen();
    answer(" Erreur ! ", {keys::kEnter});
    a().destination = print::Destination::kFile;
    std::string previous = a().name;
    a().name = name;
    a().name.resize(8, ' ');
    ASSERT_TRUE(print::check_form_answers(previous));
    print::run_print_job();
    EXPECT_TRUE(saw("Données incorrectes"));
    Lines expected = banner() + guide_title(name + ".NG") +
                     Lines{"", "Menu \xC4> Menu \xAF Bon", "", "Lisible", "", separator(), ""};
    EXPECT_EQ(bytes_of(name + ".TXT"), printed(expected));
    guide::close_guide_file();
  }
}

// The export file is written on after the guide failed a read; the box
// still tells the read's own fault, not damaged data.
TEST_F(Runs, AReadFaultShowsItsOwnText) {
  GuideBuilder g;
  auto near = g.long_entry({"Lisible"});
  g.long_entry(Lines(400, std::string(70, 'x')));  // beyond the block read at the opening
  auto far = g.long_entry({"Loin"});
  int m = g.menu("Menu");
  g.prompt(m, "Bon", near);
  g.prompt(m, "Loin", far);
  file::MemoryBackend mem;
  file::UseBackend use(mem);
  mem.add_directory("/mem");
  mem.set_current_dir("/mem");
  open_in(mem, g, "/mem/PANNE.NG");

  a().whole_guide = true;
  a().destination = print::Destination::kFile;
  a().name = "PANNE   ";
  ASSERT_TRUE(print::check_form_answers("        "));
  answer(" Erreur ! ", {keys::kEnter});
  mem.fail_at(1, 30, "/mem/PANNE.NG");
  print::run_print_job();
  EXPECT_TRUE(saw("Erreur de lecture du Norton Guide :"));
  EXPECT_TRUE(std::any_of(seen().begin(), seen().end(), [](const std::string& row) {
    return row.find("  Erreur de lecture  ") != std::string::npos;
  })) << "the fault's text on its own line";
  EXPECT_FALSE(saw("Données incorrectes"));
  Lines expected =
      banner() + guide_title("PANNE.NG") + Lines{"", "Menu \xC4> Menu \xAF Bon", "", "Lisible", "", separator(), ""};
  EXPECT_EQ(mem.bytes("/mem/PANNE.TXT"), printed(expected));
}

// A word of 0x8000 or more reads as a negative count: the record is
// damaged and must be refused, not sized below zero.
TEST_F(Runs, ANegativeCountIsAReadingError) {
  for (bool is_long : {false, true}) {
    SCOPED_TRACE(is_long ? "text" : "list");
    GuideBuilder g;
    EntryRef entry = is_long ? g.long_entry({"Texte"}) : g.short_entry();
    if (!is_long) g.item(entry, "Item");
    g.count(entry, 0x9000);
    open(g, "NEG.NG");
    print::Parent parent;
    print::EntryLines lines;
    std::optional<guide::SeeAlsoList> see_also;
    int type = -1;
    EXPECT_FALSE(print::read_entry_for_print(g.position(entry), parent, lines, see_also, type));
    EXPECT_EQ(type, is_long ? guide::record::kLong : guide::record::kShort);
    guide::close_guide_file();
  }
}

TEST_F(Runs, ASeeAlsoCountTwoBytesEarlyIsFound) {
  GuideBuilder g;
  auto a1 = g.long_entry({"Cible A"});
  auto b1 = g.long_entry({"Cible B"});
  auto text = g.long_entry({"Corps du texte"});
  g.see_also(text, "Vers A", a1);
  g.see_also(text, "Vers B", b1);
  g.see_also_shift(text, -2);
  open(g, "DECALE.NG");
  print::Parent parent;
  print::EntryLines lines;
  std::optional<guide::SeeAlsoList> see_also;
  int type = -1;
  ASSERT_TRUE(print::read_entry_for_print(g.position(text), parent, lines, see_also, type));
  ASSERT_TRUE(see_also.has_value());
  EXPECT_EQ(see_also->labels, (Lines{"Vers A", "Vers B"}));
  EXPECT_EQ(see_also->targets, (std::vector<guide::Position>{g.position(a1), g.position(b1)}));
}

// Items leading back to a list being written (a damaged guide) would have
// the walk go round for ever, and overflow the stack.
TEST_F(Runs, ItemsLeadingBackUpThePathArePassedOver) {
  GuideBuilder g;
  auto first = g.short_entry();
  auto second = g.short_entry();
  g.item(first, "Vers moi", first);
  g.item(first, "Vers la seconde", second);
  g.item(second, "Vers la premiere", first);
  g.item(second, "Fin");
  open(g, "BOUCLE.NG");
  a().whole_guide = true;
  const std::string again = std::string("(liste déjà exportée plus haut : Vers moi)"_cp);
  Lines expected = banner() + guide_title("BOUCLE.NG") +
                   Lines{"Vers moi", "", again, "Vers la seconde", "", "Vers la premiere", "", again, "Fin"};
  EXPECT_EQ(export_as(), printed(expected));
}

// Lists that lead to the same list: written down every path, the shared
// list and all below it would be written once per path, which for lists
// that cross-refer (as in real guides) grows exponentially with the depth.
// Where it comes again, one line names it by its first item (trimmed), so
// that the reader knows it is written above; an empty list writes nothing
// either way.
TEST_F(Runs, AListIsWrittenOnceInAWalkAndNamedWhereItComesAgain) {
  GuideBuilder g;
  auto top = g.short_entry();
  auto left = g.short_entry();
  auto right = g.short_entry();
  auto shared = g.short_entry();
  auto empty = g.short_entry();
  auto text = g.long_entry({"Commun"});
  g.item(top, "Gauche", left);
  g.item(top, "Droite", right);
  g.item(left, "Vers la liste commune", shared);
  g.item(left, "Vers la liste vide", empty);
  g.item(right, "Aussi vers elle", shared);
  g.item(right, "Et vers la vide", empty);
  g.item(shared, "  Texte  ", text);
  g.item(shared, "Suite");
  open(g, "LOSANGE.NG");
  a().whole_guide = true;
  Lines expected = banner() + guide_title("LOSANGE.NG") +
                   Lines{"Gauche",
                         "",
                         "Vers la liste commune",
                         "",
                         "  Texte  ",
                         "",
                         "Commun",
                         "",
                         separator(),
                         "",
                         "Suite",
                         "Vers la liste vide",
                         "",
                         "Droite",
                         "",
                         "Aussi vers elle",
                         "",
                         std::string("(liste déjà exportée plus haut : Texte)"_cp),
                         "Et vers la vide",
                         ""};
  EXPECT_EQ(export_as(), printed(expected));
}

TEST_F(Runs, ListsDoublingAtEveryLevelStayLinear) {
  GuideBuilder g;
  constexpr int kLevels = 40;  // 2^40 paths down to the last list
  std::vector<EntryRef> lists;
  for (int i = 0; i < kLevels; ++i) lists.push_back(g.short_entry());
  for (int i = 0; i + 1 < kLevels; ++i) {
    g.item(lists[static_cast<std::size_t>(i)], "Un", lists[static_cast<std::size_t>(i) + 1]);
    g.item(lists[static_cast<std::size_t>(i)], "Deux", lists[static_cast<std::size_t>(i) + 1]);
  }
  g.item(lists.back(), "Fond");
  open(g, "DOUBLE.NG");
  a().whole_guide = true;
  std::string out = export_as();
  EXPECT_TRUE(saw("Exportation terminée avec succés !"));
  // Each list once: its two lines, an empty line after each.
  EXPECT_LT(out.size(), 2000u * kLevels / 40 + printed(banner()).size() + 200);
}

TEST_F(Runs, EachMenuItemIsAWalkOfItsOwn) {
  GuideBuilder g;
  auto list = g.short_entry();
  g.item(list, "Commune");
  int m = g.menu("Menu");
  g.prompt(m, "Un", list);
  g.prompt(m, "Deux", list);
  open(g, "PARTAGE.NG");
  a().whole_guide = true;
  Lines part = {"", "Menu \xC4> Menu \xAF Un", "", "Commune"};
  Lines expected = banner() + guide_title("PARTAGE.NG") + part;
  // The list hangs under the first prompt: both menu lines name it.
  expected = expected + part;
  EXPECT_EQ(export_as(), printed(expected));
}

TEST_F(Runs, AnEntryReachedTwiceWithoutALoopIsWrittenTwice) {
  GuideBuilder g;
  auto list = g.short_entry();
  auto text = g.long_entry({"Commun"});
  g.item(list, "Un", text);
  g.item(list, "Deux", text);
  open(g, "DOUBLE.NG");
  a().whole_guide = true;
  Lines once{"", "Commun", "", separator(), ""};
  Lines expected = banner() + guide_title("DOUBLE.NG") + Lines{"Un"} + once + Lines{"Deux"} + once;
  EXPECT_EQ(export_as(), printed(expected));
}

TEST_F(Runs, EscapeInTheMiddleOfATextAsksWhetherToStop) {
  struct Case {
    int answer;
    int lines;        // lines of the text written
    const char* end;  // the closing box
    bool abandoned;
  };
  // Stopping keeps the two lines that went out, and the text's separator
  // still closes them; going on ends the text where it was.
  const Case cases[] = {
      {'o', 2, "Exportation non achevée...", true},
      {'n', 5, "Exportation terminée avec succés !", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.answer));
    forget_seen();
    a().abandoned = false;  // as print_guide starts every run
    one_text(5);
    answer("...de la page du texte", {keys::kEsc}, 2);
    answer(" Abandon ? ", {c.answer});
    const std::string out = export_as(c.abandoned ? "ARRET" : "SUITE");
    EXPECT_EQ(out, printed(banner() + guide_title("TEXTE.NG") + text_lines(1, c.lines) + Lines{"", separator(), ""}));
    EXPECT_TRUE(saw("Vous avez appuyé sur la touche d'échappement..."));
    EXPECT_TRUE(saw("Voulez-vous réellement abandonner"));
    EXPECT_TRUE(saw("l'Exportation ?"));
    EXPECT_TRUE(saw(c.end));
    EXPECT_EQ(a().abandoned, c.abandoned);
  }
}

TEST_F(Runs, OtherKeysDuringARunAreDropped) {
  one_text(3);
  answer("...de la page du texte", {'x', ' ', keys::kEnter});
  // Any question the keys raised would wait for an answer the script lacks.
  std::string out = export_as();
  EXPECT_EQ(out, printed(banner() + guide_title("TEXTE.NG") + text_lines(1, 3) + Lines{"", separator(), ""}));
}

TEST_F(Runs, LowMemoryStopsTheRunBeforeTheGuide) {
  one_text(2);
  auto hooks = print::hooks();
  int asked = 0;
  hooks.memory_ok = [&asked] { return ++asked > 1; };  // the first check fails
  print::set_hooks(hooks);
  std::string out = export_as();
  EXPECT_EQ(out, printed(banner()));
  EXPECT_TRUE(a().abandoned);
  EXPECT_TRUE(saw("Exportation non achevée..."));
}

TEST_F(Runs, TheProgressWindowShowsItsTitleTaskAndGauge) {
  one_text(2);
  answer("...de la page du texte", {});
  answer("100%", {});
  export_as();
  const std::vector<std::string>& rows = seen();
  ASSERT_GE(rows.size(), 50u);
  EXPECT_NE(rows[9].find(" Exportation... "), std::string::npos);
  EXPECT_NE(rows[10].find("...de la page du texte"), std::string::npos);
  EXPECT_NE(rows[25 + 11].find("100%"), std::string::npos) << "the gauge is full before the window closes";
}

TEST_F(Runs, TheProgressWindowSitsWhereTheLayoutPutsIt) {
  a().guide_list = true;
  a().destination = print::Destination::kFile;
  print::manage_gauge(print::gauge::kOpen, "Exportation");
  EXPECT_EQ(screen.row(9, 7, 1), "┌");
  EXPECT_EQ(screen.row(14, 69, 1), "┘");
  EXPECT_EQ(screen.row(9, 31, 12), " Exportation");
  EXPECT_EQ(screen.attr_run(9, 31, 42), "W+/W");
  EXPECT_EQ(screen.row(9, 43, 4), "... ");
  EXPECT_EQ(screen.attr_run(9, 43, 46), "W+*/W");
  EXPECT_EQ(screen.attr_run(10, 70, 71), "N+/N") << "the shadow";
  print::manage_gauge(print::gauge::kStep, "...de la liste des guides Norton");
  EXPECT_EQ(screen.row(10, 8, 60), std::string(14, ' ') + "...de la liste des guides Norton" + std::string(14, ' '));
  print::manage_gauge(print::gauge::kClose);
  EXPECT_EQ(screen.row(9, 7, 1), " ") << "the screen is given back";
}

struct StepCase {
  const char* what;
  bool list, whole, page, targets, menu, header;
  int kind;  // page on screen: 1 text, 0 list, 3 list with marks
  int expected;
};

TEST_F(Runs, TheStepsExpectedFollowTheAnswers) {
  GuideBuilder g;
  auto text = g.long_entry({"T"});
  auto list = g.short_entry();
  for (int i = 0; i < 4; ++i) g.item(list, "Item", text);
  int m1 = g.menu("Un");
  g.prompt(m1, "A", list);
  g.prompt(m1, "B", text);
  g.prompt(g.menu("Deux"), "C", text);
  open(g, "PAS.NG");
  const std::vector<StepCase> cases = {
      {"list only", true, false, false, false, false, false, 1, 1},
      {"menu and header", false, false, false, false, true, true, 1, 2},
      {"whole guide: every item of every menu", true, true, false, false, false, false, 1, 4},
      {"text", false, false, true, false, false, false, 1, 1},
      {"text and references", false, false, true, true, false, false, 1, 2},
      {"entry page", false, false, true, false, false, false, 0, 4},
      {"marks", false, false, true, true, false, false, 3, 2},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    show(g.position(c.kind == 1 ? text : list));
    if (c.kind == 3) {
      mark(1);
      mark(4);
    }
    a().guide_list = c.list;
    a().whole_guide = c.whole;
    a().page = c.page;
    a().page_targets = c.targets;
    a().menu = c.menu;
    a().header = c.header;
    EXPECT_EQ(print::gauge_step_count(), c.expected);
  }
  guide::close_guide_file();
  a().guide_list = true;
  EXPECT_EQ(print::gauge_step_count(), 1) << "no guide: the list alone counts";
}

TEST_F(Runs, TheTypicalRunWritesTheMarkedEntriesAndTheirTexts) {
  GuideBuilder g;
  Lines texts = {"Copie des fichiers.", "Liste du contenu.", "Effacement."};
  auto list = g.short_entry();
  std::vector<EntryRef> targets;
  for (const std::string& t : texts) targets.push_back(g.long_entry({t}));
  g.item(list, "COPY", targets[0]);
  g.item(list, "DIR", targets[1]);
  g.item(list, "DEL", targets[2]);
  g.item(list, "REN", targets[0]);
  g.prompt(g.menu("Commandes"), "Fichiers", list);
  open(g);
  show(g.position(list));
  mark(1);
  mark(2);
  mark(3);
  // ASCII file "SEL", not the whole guide, the selection with its texts,
  // not the list of guides.
  step({}, {'o', keys::kEnter, 's', 'e', 'l', keys::kEnter, keys::kEnter, 'n', keys::kEnter, 'o', keys::kEnter, 'o',
            keys::kEnter, keys::kEnter, keys::kEnter, 'n', keys::kEnter});
  answer(" Fin ", {keys::kEnter});
  print::print_guide();
  std::string menu = "Menu \xC4> Commandes \xAF Fichiers";
  Lines expected = banner() + guide_title() + Lines{"", menu, ""};
  Lines names = {"COPY", "DIR", "DEL"};
  // The texts under the items carry no menu line: only the page's does.
  for (std::size_t i = 0; i < 3; ++i) expected = expected + Lines{names[i], "", texts[i], "", separator(), ""};
  EXPECT_EQ(bytes_of("SEL.TXT"), printed(expected));
  EXPECT_TRUE(saw("Exportation terminée avec succés !"));
}

}  // namespace
}  // namespace quillor::test
