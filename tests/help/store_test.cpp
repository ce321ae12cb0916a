// The delivered help: its French source, the table the build writes from
// it, and how a user's table is brought up to date by a rebuild, an
// upgrade or the first F1 (his own texts and pages never touched).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "diag/program_dir.h"
#include "help/help_impl.h"
#include "help_fixture.h"
#include "platform/base/cp437.h"
#include "platform/base/file.h"
#include "platform/console/keys.h"
#include "platform/table/areas.h"
#include "support/xbase_files.h"
#include "ui/contexts.h"

namespace quillor::test {
namespace {

namespace fs = std::filesystem;
namespace store = help::store;
using namespace quillor::literals;

// The title as shown. The table stores it with a blank in front, which sorts before the letters
// and keeps this page first in title order.
const std::string kUsage = "UTILISATION DE L'AIDE";

TEST(HelpSource, ThePagesOfTheSourceAreReadAndTheirFaultsNamed) {
  const store::PagesRead good = store::read_pages(
      "@# un commentaire\n\n@page\n@titre utilisation\n\nPremière ligne\r\n\n  deuxième\n\n@page A-1\n@titre "
      "a\nTexte\n",
      "a.txt");
  EXPECT_TRUE(good.errors.empty());
  ASSERT_EQ(good.pages.size(), 2u);
  EXPECT_EQ(good.pages[0].ref, "");
  EXPECT_EQ(good.pages[0].title, "UTILISATION");
  EXPECT_EQ(good.pages[0].text, "Premi\x8Are ligne\r\n\r\n  deuxi\x8Ame");
  EXPECT_EQ(store::stored_title(good.pages[0]), " UTILISATION");
  EXPECT_EQ(good.pages[1].where, "a.txt:10");

  struct Case {
    const char* source;
    const char* error;
  };
  // The limits are tested from just above for lines and keys: 49 characters against 46, 31 against
  // 30. A missing title or text has no line of its own, so it is reported at the "@page" line.
  const Case cases[] = {
      {"texte perdu\n", "a.txt:1: texte hors d'une page (il manque « @page »)"},
      {"@page A-1\n@titre T\n"
       "0123456789012345678901234567890123456789012345678\n",
       "a.txt:3: ligne de plus de 46 caractères : 49"},
      {"@page A-1\n@titre UN TITRE DE PLUS DE TRENTE CARACTERES\nx\n", "a.txt:2: titre de plus de 30 caractères"},
      {"@page A-1\nx\n", "a.txt:1: page sans « @titre »"},
      {"@page A-1\n@titre T\n", "a.txt:1: page sans texte"},
      {"@page A-1\n@titre T\nun ☃\n", "a.txt:3: caractère absent de la page de code 437"},
      {"@page A-1\n@titre T\n↑ ↓ une ligne\n",
       "a.txt:3: caractère de commande (une flèche ?) : l'imprimante le prendrait pour un ordre"},
      {"@page ABCDEFGHIJKLMNOPQRSTUVWXYZ-1234\n@titre T\nx\n",
       "a.txt:1: clé de plus de 30 caractères : ABCDEFGHIJKLMNOPQRSTUVWXYZ-1234"},
  };
  for (const Case& c : cases) {
    const store::PagesRead read = store::read_pages(c.source, "a.txt");
    ASSERT_FALSE(read.errors.empty()) << c.source;
    // Only the first fault is compared, and it is converted first because the reader words its
    // errors in code page 437.
    EXPECT_EQ(cp437::to_utf8(read.errors[0]), c.error);
  }
}

TEST(HelpSource, EveryDeclaredContextHasItsDeliveredPageAndEveryPageAContext) {
  const store::PagesRead source = store::read_page_folder(QUILLOR_HELP_SOURCE);
  for (const std::string& e : source.errors) ADD_FAILURE() << cp437::to_utf8(e);
  const std::optional<std::vector<store::Page>> delivered = store::read_table(QUILLOR_HELP_DELIVERED);
  ASSERT_TRUE(delivered) << "the build writes the delivered table";
  // Compared by count before the keys go into a set, where two pages with the same key would
  // become one.
  EXPECT_EQ(delivered->size(), source.pages.size()) << "the delivered table holds the source's pages";
  std::set<std::string> pages;
  for (const store::Page& p : *delivered) {
    pages.insert(p.ref);
    EXPECT_FALSE(p.text.empty()) << p.ref;
  }
  const std::vector<std::string>& declared = ui::declared_keys();
  for (const std::string& key : declared) {
    EXPECT_TRUE(pages.contains(key)) << key << " has no delivered page";
    // The same limit of 30 that the source reader puts on a key.
    EXPECT_LE(key.size(), 30u) << key << " does not fit the REF field";
  }
  const std::set<std::string> keys(declared.begin(), declared.end());
  EXPECT_EQ(keys.size(), declared.size()) << "no context is declared twice";
  // The page with an empty key is exempt: it is the usage page, which belongs to no declared
  // screen.
  for (const std::string& ref : pages)
    EXPECT_TRUE(ref.empty() || keys.contains(ref)) << ref << " is a page no screen opens";
  ASSERT_FALSE(delivered->empty());
  EXPECT_EQ(delivered->front().ref, "") << "record 1 is the usage page";
  EXPECT_EQ(delivered->front().title, kUsage);
  EXPECT_GT(delivered->front().text.size(), 500u) << "a real text on using the help window";
  // The literal needs _cp because the table's texts are in code page 437; the UTF-8 bytes of its
  // accent would never match.
  EXPECT_NE(delivered->front().text.find("PgDn le fait défiler"_cp), std::string::npos)
      << "the usage page says how a long text is read";
  for (const store::Page& p : *delivered) {
    for (const std::string& text : {p.title, p.text})
      EXPECT_EQ(text.find("Echap"), std::string::npos) << p.ref << ": the key is written \"Échap\"";
  }
}

// Other programs, told nothing of the code page, read the accents of the
// delivered pages as the table's header names it.
TEST(HelpSource, TheDeliveredTableIsReadWithItsAccentsByOtherPrograms) {
  const std::string table = std::string(QUILLOR_HELP_DELIVERED) + "HELP.DBF";
  const std::string dbf = read_bytes(table);
  ASSERT_GT(dbf.size(), 32u);
  // Byte 29 of a DBF header is the language driver, and 1 names code page 437. The size check
  // above keeps this index inside the file.
  EXPECT_EQ(dbf[29], '\x01');
  const std::optional<std::vector<store::Page>> delivered = store::read_table(QUILLOR_HELP_DELIVERED);
  ASSERT_TRUE(delivered);
  for (const auto& [reader, lines] : python_view(table)) {
    EXPECT_EQ(lines.size(), delivered->size()) << reader;
    // The search is for the four characters \x82, backslash included, since the readers' lines
    // come back with such bytes escaped.
    const auto accented = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("\\x82") != std::string::npos;  // an e acute, as code page 437 writes it
    });
    EXPECT_GT(accented, 0) << reader << " reads no accented page";
  }
}

// A user's table of an earlier version, with what he wrote into it.
class HelpUpgrade : public HelpTest {
 protected:
  std::vector<store::Page> version1() {
    return {page("", kUsage, "Ancien usage."), page("A-1", "ECRAN A", "Texte A, version 1."),
            page("B-1", "ECRAN B", "Texte B.")};
  }
  // Against version 1, the usage text and both the title and text of A change, B stays the same,
  // and C and D are new. A merge must therefore report two updates and two additions.
  std::vector<store::Page> version2() {
    return {page("", kUsage, "Nouvel usage."), page("A-1", "L'ECRAN A", "Texte A, version 2."),
            page("B-1", "ECRAN B", "Texte B."), page("C-1", "ECRAN C", "Nouveau."),
            page("D-1", "ECRAN D", "Livré pour D.")};
  }
  // His texts: under A, a page of his own for D (which version 1 lacked), a
  // page of his own outside any screen.
  void write_his_texts() {
    set_perso("A-1", "Ma note sur A.");
    add_own_page("D-1", "MON ECRAN D", "Ma page pour D.");
    add_own_page("", "MES ADRESSES", "Mes adresses.");
  }
  // The first match, or null when there is none. The pointer goes into the caller's vector, which
  // must outlive it.
  const HelpRow* find(const std::vector<HelpRow>& all, std::string_view index) {
    for (const HelpRow& r : all)
      if (r.index == index) return &r;
    return nullptr;
  }
  void expect_version2_with_his_texts() {
    const std::vector<HelpRow> all = rows();
    // The five pages of version 2 and his two own pages. D-1 is the key of two records, the
    // delivered page and his, so the rows are looked up by title.
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[0], (HelpRow{" " + kUsage, "Nouvel usage.", "", "", false}));
    const HelpRow* a = find(all, "L'ECRAN A");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->standard, "Texte A, version 2.");
    EXPECT_EQ(a->perso, "Ma note sur A.");
    const HelpRow* c = find(all, "ECRAN C");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->ref, "C-1");
    EXPECT_EQ(*find(all, "MON ECRAN D"), (HelpRow{"MON ECRAN D", "", "Ma page pour D.", "D-1", false}));
    EXPECT_EQ(find(all, "ECRAN D")->ref, "D-1") << "the delivered page is added beside his";
    EXPECT_EQ(*find(all, "MES ADRESSES"), (HelpRow{"MES ADRESSES", "", "Mes adresses.", "", false}));
    std::vector<std::string> order = titles();
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << "sorted anew after pages were added";
  }
};

TEST_F(HelpUpgrade, MergingTheNewPagesKeepsHisTextsAndPages) {
  write_pages(version1());
  write_his_texts();
  const std::optional<store::Merged> merged = store::merge_pages(dir(), version2());
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->updated, 2);
  EXPECT_EQ(merged->added, 2);
  expect_version2_with_his_texts();
  // The same pages again: a merge that counted unchanged pages, or added D once more because his
  // own page has its key, would show here.
  const std::optional<store::Merged> again = store::merge_pages(dir(), version2());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->updated + again->added, 0) << "a second merge changes nothing";
  // Both indexes were kept up to date: the engine finds the new pages.
  diag::set_program_places({dir(), "", ""});
  ASSERT_TRUE(help::open_help_table());
  table::Table& t = help::help_table();
  // Order 2 is the index on the keys and order 1 the one on the titles. A's new title is sought as
  // well as a new key, because an update that changes a title has to move its entry in the title
  // index.
  t.set_order(2);
  EXPECT_TRUE(t.seek(platform::Value(std::string("C-1")), false) && t.found());
  t.set_order(1);
  EXPECT_TRUE(t.seek(platform::Value(std::string("L'ECRAN A")), false) && t.found());
  table::close_all();
}

TEST_F(HelpUpgrade, TheFirstF1CopiesTheDeliveredTableAndAnUpgradedOneIsMergedAtTheNextRun) {
  TempDir share;
  const std::string delivered = share.path() + "/";
  ASSERT_TRUE(store::write_table(delivered, version1()));
  diag::set_program_places({dir(), delivered, ""});
  std::string first_title;
  // Had the creation been asked, the question would be on the screen at this first wait and 'q'
  // would have gone to it.
  at_wait(1, [&] { first_title = shown_title(); });
  screen.keys({'q'});
  f1("B", 1);
  EXPECT_EQ(first_title, "ECRAN B") << "no creation question: the delivered table was copied";
  EXPECT_EQ(rows().size(), 3u);
  write_his_texts();

  ASSERT_TRUE(store::write_table(delivered, version2()));  // the program reinstalled
  // The merge is done once a run, and this flag remembers it. Left set, the second F1 would open
  // the old table without looking at the delivered one.
  help::help_state().merged = false;                       // a new run
  screen.keys({'q'});
  f1("C", 1);
  expect_version2_with_his_texts();
  EXPECT_TRUE(help::help_state().merged);
}

// The build's own tool, run twice over the program's directory of a build
// tree with the developer's text written in between.
TEST_F(HelpUpgrade, RebuildingTheHelpKeepsThePersonalTexts) {
  // The tool gets the source, the directory for the delivered table and the program's directory.
  // His texts go into the last one between the two runs, so the second run has to merge there
  // instead of writing the table afresh.
  TempDir out;
  const std::string tool = QUILLOR_MAKE_HELP;
  const std::string command = tool + " " + QUILLOR_HELP_SOURCE + " " + out.path() + " " + home.path();
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::optional<std::vector<store::Page>> pages = store::read_table(out.path() + "/");
  ASSERT_TRUE(pages);
  // The second delivered page, as the first is the usage page with an empty key.
  set_perso(pages->at(1).ref, "Ma note.");
  add_own_page("", "MA PAGE", "Mon texte.");
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::vector<HelpRow> all = rows();
  EXPECT_EQ(all.size(), pages->size() + 1);
  int mine = 0;
  // The sum must be exactly 2: a lost text gives less, and a page of his that was copied twice
  // gives more.
  for (const HelpRow& r : all) mine += (r.perso == "Ma note.") + (r.index == "MA PAGE" && r.perso == "Mon texte.");
  EXPECT_EQ(mine, 2);
  EXPECT_TRUE(fs::exists(out.file("HELPREF.NTX")));
}

}  // namespace
}  // namespace quillor::test
