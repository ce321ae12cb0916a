// The help table from F1: the creation question, the lookup by context,
// the keys of form fields, deleting, and the clean-up (with little disk
// space, and stopped at every step).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "help/help_impl.h"
#include "help_fixture.h"
#include "platform/base/cp437.h"
#include "platform/base/file.h"
#include "platform/base/memory_backend.h"
#include "platform/base/strings.h"
#include "platform/console/keys.h"
#include "platform/table/areas.h"
#include "platform/widgets/fields.h"
#include "ui/contexts.h"

namespace quillor::test {
namespace {

namespace store = help::store;

// The usage page is filed under an empty key, and its title is stored with a leading blank, so
// checks on the table expect " " + kUsage. Titles read from the screen are trimmed and compared
// with kUsage itself.
const std::string kUsage = "UTILISATION DE L'AIDE";

// The pages stand in an order that is not alphabetical: "UN AUTRE ECRAN" is written last but sorts
// second. A sort by title therefore shows in the record order.
std::vector<store::Page> some_pages() {
  return {page("", kUsage, "Comment lire l'aide."), page("ECRAN-1", "UN ECRAN", "Ce que montre l'écran."),
          page("ECRAN-1\\ACHOIX-1-C", "UN ECRAN : LE CHOIX", "La réponse du choix."),
          page("AUTRE-1", "UN AUTRE ECRAN", "Un autre texte.")};
}

using HelpDatabase = HelpTest;

// Each key answers one wait: 'o' creates the table, 'n' refuses a page for this context, 'q'
// leaves the window. The looks are planned from one another, so at_wait(2) sees the second
// question and the at_wait(1) after it sees the third wait, when the window shows its page.
TEST_F(HelpDatabase, FirstF1WithoutATableAsksToCreateItThenForThePageOfTheContext) {
  bool over_window = false, question = false;
  std::string title;
  std::vector<std::string> text;
  at_wait(2, [&] {
    question = shows("Pas d'aide contextuelle répertoriée...") && shows(" Création ");
    over_window = shows(" A I D E ");
  });
  at_wait(1, [&] {
    title = shown_title();
    text = shown_text();
  });
  const std::string before = screen.row(10);
  screen.keys({'o', 'n', 'q'});
  f1();
  EXPECT_TRUE(question);
  EXPECT_TRUE(over_window) << "the question comes over the empty help window";
  EXPECT_EQ(title, kUsage);
  EXPECT_EQ(text[0], "Pas de page d'aide...");
  for (std::string_view name : {store::kTable, store::kMemo, store::kTitleIndex, store::kRefIndex})
    EXPECT_TRUE(file::exists(home.file(name))) << name;
  // The one record is the usage page, written when the table is created.
  ASSERT_EQ(rows().size(), 1u) << "\"Non\" creates no page";
  EXPECT_EQ(rows()[0].index, " " + kUsage);
  EXPECT_EQ(screen.row(10), before) << "the screen is given back";
  EXPECT_TRUE(table::areas_in_use().empty()) << "the table is closed";
}

// Files another program named in lower case are the help table: found as
// guides are, whatever the case, and no second table made beside them.
TEST_F(HelpDatabase, AHelpTableNamedInLowerCaseIsFoundAndNoOtherMade) {
  write_pages(some_pages());
  const std::vector<std::string> lower = {"help.dbf", "help.dbt", "helpind.ntx", "helpref.ntx"};
  const std::string_view upper[] = {store::kTable, store::kMemo, store::kTitleIndex, store::kRefIndex};
  for (std::size_t i = 0; i < lower.size(); ++i) ASSERT_TRUE(file::rename(home.file(upper[i]), home.file(lower[i])));
  std::string title;
  at_wait(1, [&] { title = shown_title(); });
  screen.keys({'q'});
  f1();
  EXPECT_EQ(title, "UN ECRAN") << "the page of the context, from the table found";
  std::vector<std::string> names;
  for (const file::DirEntry& e : file::list(home.path(), "*")) names.push_back(e.name);
  EXPECT_EQ(names, lower);
}

TEST_F(HelpDatabase, NonToTheCreationQuestionCreatesNothing) {
  bool asked = false;
  at_wait(1, [&] { asked = shows("Fichier d'aide ABSENT...") && shows("Doit-on le créer ?"); });
  screen.keys({keys::kEnter});  // "Non" is preselected
  f1();
  EXPECT_TRUE(asked);
  EXPECT_FALSE(file::exists(home.file("HELP.DBF")));
  EXPECT_FALSE(shows(" A I D E "));
}

// A form whose two fields open the help: an answer of one character (an
// element of an array) and a plain text of 30.
class FormHelp : public HelpTest {
 protected:
  // The keys are queued before read_fields, which runs the form until they take it to its end. The
  // fields point at the members below, so what is typed lands in choice and name.
  void form(const std::vector<int>& keys_in_form) {
    std::vector<platform::Field> fields(2);
    fields[0] = {.row = 5, .col = 5, .name = "aChoix", .subscript = 1, .text = &choice};
    fields[1] = {.row = 6, .col = 5, .name = "cNom", .text = &name};
    for (int key : keys_in_form) screen.key(key);
    platform::read_fields(fields, {"ECRAN", 1, "", 1});
  }
  std::string choice = "O";
  // The length of this value is the 30 in the key "ECRAN-1\CNOM-30-C", where the array element
  // gives its subscript instead.
  std::string name = std::string(30, ' ');
};

TEST_F(FormHelp, TheKeysOfAFieldEndWithItsElementOrItsLengthAndItsType) {
  std::vector<std::string> keys_seen;
  con::set_hot_key(keys::kF1, [&](const std::string& proc, int line, const std::string& var) {
    keys_seen.push_back(help::build_context_key(proc, line, var));
  });
  form({keys::kF1, keys::kDown, keys::kF1, keys::kEsc});
  EXPECT_EQ(keys_seen, (std::vector<std::string>{"ECRAN-1\\ACHOIX-1-C", "ECRAN-1\\CNOM-30-C"}));
  EXPECT_EQ(help::build_context_key(" ECRAN ", 12, ""), "ECRAN-12") << "outside a form";
  EXPECT_EQ(help::build_context_key("ECRAN", 12, "cNom"), "ECRAN-12") << "no field is active";
}

// The queue holds the whole session: the first F1 creates, fills and saves a page, the second
// opens it again, and Escape leaves the form. That is why form() gets no keys of its own. The
// typed title is expected in capitals, and the text in PERSO with STANDARD empty.
TEST_F(FormHelp, F1TwiceOnTheSameFieldFindsThePageCreatedTheFirstTime) {
  write_pages({page("", kUsage, "Comment lire l'aide.")});
  help::install_help();
  record(40);
  screen.keys({keys::kF1, 'o'});  // the context question: "Oui"
  screen.type("mon choix");       // the new page's title
  screen.keys({keys::kEnter});
  screen.type("Réponse O");  // its text, saved with F5 and "Oui"
  screen.keys({keys::f(5), keys::kEnter, 'q'});
  screen.keys({keys::kF1, 'q', keys::kEsc});
  form({});
  int questions = 0;
  // A snapshot is kept at each wait, and the question takes one row of a screen, so the sum is the
  // number of waits at which it was shown. A second question at the second F1 would make it 2.
  for (const auto& shot : snapshots)
    for (const auto& row : shot) questions += row.find("Pas d'aide contextuelle") != std::string::npos;
  EXPECT_EQ(questions, 1) << "asked at the first F1 only";
  const auto* second = last_help_screen();
  ASSERT_TRUE(second);
  EXPECT_NE((*second)[7].find(platform::centre("MON CHOIX", 46)), std::string::npos);
  EXPECT_NE((*second)[8].find("* * * * * * * AIDE PERSONNELLE * * * * * * * *"), std::string::npos);
  EXPECT_NE((*second)[10].find("Réponse O"), std::string::npos);
  const std::vector<HelpRow> all = rows();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].ref, "ECRAN-1\\ACHOIX-1-C");
  EXPECT_EQ(all[1].index, "MON CHOIX");
  EXPECT_EQ(all[1].standard, "");
  EXPECT_EQ(cp437::to_utf8(all[1].perso), "Réponse O");
}

// The page left in view must be looked at while the program waits for a key, since the window is
// gone once f1 returns. The own pages are records 5 and 6, and deleting the first of them leaves
// "AA AUTRES NOTES" to be sorted up to second place.
TEST_F(HelpDatabase, DeletingAPageOfOnesOwnPacksAndSortsTheTableAndShowsTheFirstPage) {
  write_pages(some_pages());
  add_own_page("ECRAN-2", "ZZ MES NOTES", "Mes notes.");
  add_own_page("ECRAN-3", "AA AUTRES NOTES", "D'autres notes.");
  std::string shown_first, shown_after;
  bool asked = false;
  at_wait(1, [&] { shown_first = shown_title(); });
  at_wait(1, [&] { asked = shows("Voulez-vous supprimer cette aide ?"); });
  at_wait(1, [&] { shown_after = shown_title(); });
  screen.keys({'r', 'o', 'q'});
  f1("ECRAN", 2);
  EXPECT_EQ(shown_first, "ZZ MES NOTES");
  EXPECT_TRUE(asked);
  EXPECT_EQ(shown_after, kUsage);
  EXPECT_EQ(titles(), (std::vector<std::string>{" " + kUsage, "AA AUTRES NOTES", "UN AUTRE ECRAN", "UN ECRAN",
                                                "UN ECRAN : LE CHOIX"}))
      << "packed, then sorted by title";
}

TEST_F(HelpDatabase, DeletingOnAPageWithAStandardTextOnlyTakesThePersonalText) {
  write_pages(some_pages());
  set_perso("AUTRE-1", "Ma remarque.");
  struct Case {
    const char* ref;
    const char* proc;
    std::vector<int> keys;
    const char* dialog;
  };
  const Case cases[] = {
      {"ECRAN-1", "ECRAN", {'r', keys::kEnter, 'q'}, "Pas d'aide personnelle à effacer !"},
      {"AUTRE-1", "AUTRE", {'r', 'o', 'q'}, "Voulez-vous effacer votre aide personnelle ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ref);
    bool seen = false;
    at_wait(2, [&] { seen = shows(c.dialog) && shows(" Supprimer "); });
    // Each case uses three keys, hence three waits. This empty look takes the third, so the next
    // case's at_wait(2) counts from its own first key.
    at_wait(1, [] {});
    for (int key : c.keys) screen.key(key);
    // The console keeps the tones of earlier cases; their number before F1 is the index of the
    // first one this case sounds.
    const std::size_t tones = screen.tones().size();
    f1(c.proc, 1);
    EXPECT_TRUE(seen);
    ASSERT_GT(screen.tones().size(), tones);
    EXPECT_EQ(screen.tones()[tones].frequency, 180);
    EXPECT_EQ(screen.tones()[tones].ticks, 2);
  }
  const std::vector<HelpRow> all = rows();
  EXPECT_EQ(all.size(), 4u) << "no page is deleted";
  for (const HelpRow& row : all) EXPECT_EQ(row.perso, "") << row.index;
}

// The clean-up on the files kept in memory: the disk's free space is the
// test's to set, and the program can be stopped at any operation.
class CleanUp : public HelpTest {
 protected:
  static constexpr std::string_view kDir = "/aide/";
  CleanUp() : use_(mem_) {
    mem_.add_directory("/aide");
    use_dir(std::string(kDir));
    write_table();
  }
  // A long text makes the room the sorted copy asks for (three times the
  // table) much larger than what the pack writes.
  void write_table() {
    std::vector<store::Page> pages = some_pages();
    pages.push_back(page("LONG-1", "UN LONG TEXTE", std::string(20000, 'x')));
    write_pages(pages);
    add_own_page("ECRAN-2", "AA MES NOTES", "Mes notes.");
    add_own_page("ECRAN-3", "ZZ A EFFACER", "Une page de trop.");
  }
  // Opens the table on its last page, as F1 on that page's screen does.
  void open_on_last_page() {
    ASSERT_TRUE(help::open_help_table());
    table::Table& t = help::help_table();
    t.set_order(0);
    t.go_bottom();
  }
  // Deletes it and cleans the table up, as "Supprimer" does.
  void delete_and_clean_up() {
    help::help_table().delete_record();
    help::pack_help_table();
    table::close_all();
  }
  std::vector<std::string> files() {
    std::vector<file::DirEntry> found;
    mem_.list(std::string(kDir), "*", false, found);
    std::vector<std::string> names;
    for (const auto& f : found) names.push_back(f.name);
    return names;
  }
  file::MemoryBackend mem_;
  file::UseBackend use_;
};

TEST_F(CleanUp, WithLittleFreeSpaceTheTableIsPackedButKeepsItsOrder) {
  const std::vector<std::string> packed = {" " + kUsage,          "UN AUTRE ECRAN", "UN ECRAN",
                                           "UN ECRAN : LE CHOIX", "UN LONG TEXTE",  "AA MES NOTES"};
  std::vector<std::string> sorted = packed;
  std::sort(sorted.begin(), sorted.end());
  struct Case {
    std::int64_t free;
    const std::vector<std::string>& titles;
  };
  // 40 000 bytes hold the packed table (about 33 000 with its indexes),
  // not three times the table and its memo file (about 75 000).
  for (const Case& c : {Case{40000, packed}, Case{std::int64_t{1} << 30, sorted}}) {
    SCOPED_TRACE(c.free);
    write_table();
    mem_.set_free_space(c.free);
    open_on_last_page();
    delete_and_clean_up();
    EXPECT_EQ(titles(), c.titles);
  }
}

TEST_F(CleanUp, StoppedAtAnyStepItLosesNoPage) {
  const std::vector<HelpRow> before = rows();
  std::vector<HelpRow> kept(before.begin(), before.end() - 1), sorted = kept;
  std::sort(sorted.begin(), sorted.end(), [](const HelpRow& a, const HelpRow& b) { return a.index < b.index; });
  std::map<std::string, std::string> start_files;
  for (const std::string& name : files()) start_files[name] = mem_.bytes(std::string(kDir) + name);

  open_on_last_page();
  const long start = mem_.operations();
  delete_and_clean_up();
  const long steps = mem_.operations() - start;
  ASSERT_EQ(rows(), sorted);
  int old_table = 0, new_table = 0;
  for (long n = 1; n <= steps; ++n) {
    SCOPED_TRACE("stopped at operation " + std::to_string(n) + " of " + std::to_string(steps));
    for (const std::string& name : files()) mem_.erase(std::string(kDir) + name);
    for (const auto& [name, bytes] : start_files) mem_.add_file(std::string(kDir) + name, bytes);
    open_on_last_page();
    mem_.kill_at(n);
    delete_and_clean_up();
    table::reset_tables();
    file::reset();
    mem_.restart();
    errors.clear();
    std::vector<HelpRow> found = rows();
    // Stopped before the pack, the page is still there, marked or not.
    if (found.size() == before.size()) {
      if (found.back().deleted) found.back().deleted = false;
      EXPECT_EQ(found, before);
      ++old_table;
    } else {
      EXPECT_TRUE(found == kept || found == sorted) << "packed, then sorted: nothing else";
      ++new_table;
    }
    EXPECT_TRUE(help::open_help_table()) << "the next F1 opens the table and its indexes";
    table::close_all();
    EXPECT_TRUE(errors.empty());
    errors.clear();
  }
  EXPECT_GT(old_table, 0);
  EXPECT_GT(new_table, 0);
}

}  // namespace
}  // namespace quillor::test

namespace quillor::test {
namespace {

// Indexes that do not match the table: both files swapped (each valid, on
// the other's key), or one left out of step by a change made without it.
class IndexCheck : public HelpTest {
 protected:
  IndexCheck() {
    write_pages({page("", kUsage, "Comment lire l'aide."), page("A-1", "ZZ ECRAN A", "Texte A."),
                 page("B-1", "AA ECRAN B", "Texte B.")});
  }
  // The title F1 on screen `proc` shows, and whether the context question came.
  std::string title_at_f1(const std::string& proc, bool& asked) {
    std::string title;
    at_wait(1, [&] {
      asked = shows("Pas d'aide contextuelle");
      title = shown_title();
      if (asked) screen.key('n');  // "Non", then the window
      screen.key('q');
    });
    f1(proc, 1);
    return title;
  }
};

TEST_F(IndexCheck, SwappedIndexesAreRebuiltOnTheirOwnKeys) {
  const std::string ind = home.file("HELPIND.NTX"), ref = home.file("HELPREF.NTX");
  ASSERT_TRUE(file::rename(ind, home.file("X.NTX")) && file::rename(ref, ind) && file::rename(home.file("X.NTX"), ref));
  bool asked = true;
  EXPECT_EQ(title_at_f1("A", asked), "ZZ ECRAN A");
  EXPECT_FALSE(asked) << "the page of the context was found";
  ASSERT_TRUE(help::open_help_table());
  EXPECT_EQ(help::help_table().index_expression(1), "FIELD->INDEX");
  EXPECT_EQ(help::help_table().index_expression(2), "FIELD->REF");
  table::close_all();
}

// A rebuilding the user had to wait for is told in one line (the wait is
// made noticeable here by taking any time as long).
TEST_F(IndexCheck, ARebuildingThatTookTimeIsTold) {
  std::remove(home.file("HELPREF.NTX").c_str());
  help::help_state().noticeable_seconds = 0;
  bool told = false;
  at_wait(1, [&] { told = shows("L'index HELPREF.NTX de l'aide a été reconstruit.") && shows(" Aide "); });
  screen.keys({keys::kEnter, 'q'});
  f1("A", 1);
  EXPECT_TRUE(told);
  EXPECT_EQ(screen.pending(), 0u);
}

TEST_F(IndexCheck, AnIndexOutOfStepWithItsTableIsRebuilt) {
  {
    auto t = table::Table::open(home.file("HELP.DBF"), {.exclusive = true});
    ASSERT_TRUE(t);
    for (std::uint32_t n = 1; n <= t->record_count(); ++n)
      if (t->go_to(n) && platform::trim_right(t->get("REF").text()) == "B-1")
        t->put("REF", platform::Value(std::string("C-1")));
  }
  bool asked = true;
  EXPECT_EQ(title_at_f1("C", asked), "AA ECRAN B");
  EXPECT_FALSE(asked) << "the page whose key changed was found";
}

}  // namespace
}  // namespace quillor::test
