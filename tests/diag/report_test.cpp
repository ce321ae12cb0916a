// ERREUR.LOG: where it goes, how reports follow one another, its fixed
// lines, the database section, the masked environment, and what the user
// is told when the file cannot be written.
#include "diag/report.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "diag/handler.h"
#include "diag/probes.h"
#include "diag/program_dir.h"
#include "platform/base/cp437.h"
#include "platform/base/error.h"
#include "platform/base/file.h"
#include "platform/base/memory_backend.h"
#include "platform/console/keys.h"
#include "platform/table/areas.h"
#include "platform/table/table.h"
#include "platform/widgets/fields.h"
#include "support/as_user.h"
#include "support/console_fixture.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace quillor::test {
namespace {

using namespace quillor::literals;
namespace fs = std::filesystem;
using platform::ErrorRecord;

// The usual error of these tests; a test that needs other values changes its own copy. Its members
// come back as text: the OS code 5 as "Accés refusé", and the 2 tries because can_retry is set.
// Substitution keeps its default and reads "Non".
ErrorRecord write_error() {
  ErrorRecord e;
  e.severity = 2;
  e.generic_code = platform::generic::kWrite;
  e.subsystem = "TERM";
  e.description = "Write error";
  e.operation = "ALTERNATE";
  e.file_name = "/tmp/SORTIE.TXT";
  e.os_code = 5;
  e.can_retry = true;
  e.can_default = true;
  e.tries = 2;
  return e;
}

// The report's lines as the file holds them (CR LF cut off), and whether
// every line ended with CR LF.
std::vector<std::string> lines_of(const std::string& bytes, bool* all_crlf = nullptr) {
  // "a\r\nb\nc" gives a, b and c with the flag false: b lacks its CR and c its line end. Empty
  // input gives no lines and leaves the flag true.
  std::vector<std::string> lines;
  bool crlf = true;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const auto lf = bytes.find('\n', start);
    if (lf == std::string::npos) {
      // A last piece without a line end is kept whole, so a cut report still shows its tail.
      crlf = false;
      lines.push_back(bytes.substr(start));
      break;
    }
    std::string line = bytes.substr(start, lf - start);
    if (line.empty() || line.back() != '\r') crlf = false;
    else line.pop_back();
    lines.push_back(line);
    start = lf + 1;
  }
  if (all_crlf) *all_crlf = crlf;
  return lines;
}

// The lines after the section header `title` up to the next empty line
// that follows a non-empty one... callers cut what they need.
std::vector<std::string> after(const std::vector<std::string>& lines, std::string_view header, std::size_t count) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == header)
      return {lines.begin() + static_cast<long>(i) + 1,
              lines.begin() + static_cast<long>(std::min(lines.size(), i + 1 + count))};
  return {};
}

// Lines of CP437 literals and built strings alike.
std::vector<std::string> L(std::initializer_list<std::string_view> items) { return {items.begin(), items.end()}; }

// Joins blocks of lines from left to right. `a` is taken by value, so the blocks given stay as
// they were.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The fixed frames of the database section around the rows of each test.
const std::string kIndent(12, ' ');
std::vector<std::string> overview_top() {
  return L({"  + Description générale des bases"_cp,
            "     ┌────────────┬──────┬────────────┬────────────────────────┬───────┐"_cp,
            "     │   Alias    │ Zone │    Date    │      Enregistrement    │Nbre de│"_cp,
            "     │            │      │mise à jour │N° Cour.│ Nombre │Taille│champs │"_cp,
            "     ├────────────┼──────┼────────────┼────────┼────────┼──────┼───────┤"_cp});
}
std::vector<std::string> overview_bottom() {
  return L(
      {"     └────────────┴──────┴────────────┴────────┴────────┴──────┴───────┘"_cp, "     * : Alias courant", ""});
}
std::vector<std::string> fields_top(const std::string& alias) {
  return L({"  + Description de l'alias '" + alias + "'", "     -> Les champs",
            kIndent + std::string("┌────────────┬────────────┬────────────┬────────────┐"_cp),
            kIndent + std::string("│     Nom    │    Type    │  Longueur  │ Décimales  │"_cp),
            kIndent + std::string("├────────────┼────────────┼────────────┼────────────┤"_cp)});
}
std::string fields_bottom() {
  return kIndent + std::string("└────────────┴────────────┴────────────┴────────────┘"_cp);
}
std::vector<std::string> flags_top() {
  return L({"  + Etat des indicateurs des bases",
            kIndent + std::string("┌────────────┬───────┬───────┬───────────┬─────────┐"_cp),
            kIndent + std::string("│   Alias    │ Eof() │ Bof() │ Deleted() │ Found() │"_cp),
            kIndent + std::string("├────────────┼───────┼───────┼───────────┼─────────┤"_cp)});
}
std::vector<std::string> flags_bottom() {
  return L({kIndent + std::string("└────────────┴───────┴───────┴───────────┴─────────┘"_cp),
            kIndent + "* : Alias courant", ""});
}

// The dashes are the same on both sides, so the total depends on the title: " Objet de l'erreur "
// has 19 characters and 2 x 29 dashes, giving 77; " Bases de données " has 18 and 2 x 30, giving
// 78.
std::string header(std::string_view title, std::size_t dashes) {
  return std::string(dashes, '-') + std::string(title) + std::string(dashes, '-');
}

class Report : public ConsoleTest {
 protected:
  Report() {
    diag::reset_report();
    diag::set_program_places({home.path() + "/", "", ""});
    file::reset();
  }
  ~Report() override {
    diag::reset_report();
    file::reset();
    platform::reset_fields();
  }
  std::string log() const { return home.file("ERREUR.LOG"); }

  TempDir home;
  // The state at the entry of the handler, passed to the report by the test. A test fills in just
  // the members it checks; the rest keep their defaults.
  diag::EntrySnapshot snapshot;
};

TEST_F(Report, TheFirstReportStartsWithTheBannerAndTheNextFollowsOneEmptyLine) {
  const diag::ReportOutcome first = diag::write_report(write_error(), snapshot);
  EXPECT_TRUE(first.created);
  EXPECT_EQ(first.dos_error, 0);
  EXPECT_EQ(first.path, log());
  const std::string one = read_bytes(log());
  bool crlf = false;
  const std::vector<std::string> lines = lines_of(one, &crlf);
  EXPECT_TRUE(crlf) << "every line ends with CR LF";
  // Stops the test here if the report is short, since fixed positions are read below.
  ASSERT_GT(lines.size(), 100u);
  std::string stars;
  // 39 times two characters is 78, the last one being a space.
  for (int i = 0; i < 39; ++i) stars += "* ";
  EXPECT_EQ(lines[0], stars) << "no empty line in front";
  EXPECT_EQ(lines[0].size(), 78u);
  EXPECT_EQ(lines[1], "*                      RAPPORT DU GESTIONNAIRE D'ERREUR                      *");
  EXPECT_EQ(lines[2], stars);
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4].substr(0, 10), "Date    : ");
  // 10 for the label, 8 for the date, 3 for " à " and 8 for the time; the accented letter counts
  // once in CP437.
  EXPECT_EQ(lines[4].size(), 10u + 8 + 3 + 8) << lines[4];
  EXPECT_EQ(lines[5].substr(0, 10), "Langage : ");
  EXPECT_EQ(lines.back(), std::string(60, '*') + " Fin du rapport **");
  // Mode 0600: the report is readable and writable by its owner alone.
  EXPECT_EQ((fs::status(log()).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);

  const diag::ReportOutcome second = diag::write_report(write_error(), snapshot);
  EXPECT_TRUE(second.created);
  EXPECT_EQ(second.dos_error, 0);
  const std::string both = read_bytes(log());
  // The 2 is the CR LF between the reports. Without this check the substr calls below could start
  // past the end and throw.
  ASSERT_GT(both.size(), one.size() + 2);
  EXPECT_EQ(both.substr(0, one.size()), one) << "the first report is kept as it was";
  EXPECT_EQ(both.substr(one.size(), 2), "\r\n");
  EXPECT_EQ(both.substr(one.size() + 2, 78), stars);
}

TEST_F(Report, TheErrorAndItsActions) {
  ErrorRecord e = write_error();
  // A text shows its type, length and content; a Value without content takes the NIL line.
  e.arguments = {platform::Value("abc"), platform::Value()};
  const std::vector<std::string> lines = diag::report_lines(e, snapshot);
  // A label is written even when its value is missing: the subsystem has no code here, so its line
  // ends after the colon. The word "Ecriture" comes from the generic code, and the record's own
  // description follows in parentheses.
  const std::vector<std::string> expected = L({
      "",
      "  + Sévérité                    : 2 (0 à 3)"_cp,
      "  + Erreur interne de Kestrel",
      "      -> Code d'erreur          : 24",
      "      -> Description            : Ecriture (Write error)",
      "  + Sous-système de l'erreur"_cp,
      "      -> Code d'erreur          : ",
      "      -> Description            : TERM",
      "  + Nom du fichier incriminé    : /tmp/SORTIE.TXT"_cp,
      "  + Opération fautive           : ALTERNATE"_cp,
      "  + Erreur d'arguments          ? Oui",
      "      -> Argument de type       : Car. (3) 'abc'",
      "      -> Argument de type       : NIL ou non valable pour l'opérateur"_cp,
      "  + Erreur du DOS",
      "      -> Classe de l'erreur     : ERROR",
      "      -> Code d'erreur          : 5",
      "      -> Description            : Accés refusé"_cp,
      "",
      header(" Actions proposées "_cp, 29),
      "",
      "  + Action par défaut           ? Oui"_cp,
      "  + Réessai Possible            ? Oui"_cp,
      "      -> Nbre de tentatives     : 2",
      "  + Substitution possible       ? Non",
      "",
  });
  EXPECT_EQ(after(lines, header(" Objet de l'erreur ", 29), expected.size()), expected);
}

TEST_F(Report, WithoutCodesTheirValuesAreEmpty) {
  ErrorRecord e;
  e.generic_code = platform::generic::kCorruption;
  const std::vector<std::string> lines = diag::report_lines(e, snapshot);
  const std::vector<std::string> dos = after(lines, "  + Erreur du DOS", 3);
  EXPECT_EQ(dos, (L({"      -> Classe de l'erreur     : ERROR",
                     "      -> Code d'erreur          : ", "      -> Description            : "})));
  EXPECT_EQ(after(lines, "  + Erreur interne de Kestrel", 2)[1], "      -> Description            : ");
  EXPECT_EQ(after(lines, header(" Actions proposées "_cp, 29), 5),
            (L({"", "  + Action par défaut           ? Non"_cp, "  + Réessai Possible            ? Non"_cp,
                "  + Substitution possible       ? Non", ""})))
      << "no count of tries without a retry";
}

TEST_F(Report, SectionsComeInTheirOrderWithTheirHeaders) {
  const std::vector<std::string> lines = diag::report_lines(write_error(), snapshot);
  const std::vector<std::string> headers = {
      header(" Objet de l'erreur ", 29),
      header(" Actions proposées "_cp, 29),
      header(" Pile des fonctions appelantes ", 23),
      header(" Bases de données "_cp, 30),
      header(" Environnement du programme ", 25),
      header(" Mémoire "_cp, 34),
      header(" Système et équipement "_cp, 27),
      header(" Environnement du DOS ", 28),
      header(" Variables d'environnement de Kestrel ", 20),
      header(" Ecran courant ", 31),
  };
  std::size_t at = 0;
  for (const std::string& h : headers) {
    EXPECT_TRUE(h.size() == 77 || h.size() == 78) << h;
    // The search resumes where the previous header was found, so a header that exists but comes
    // too early is reported as missing.
    const auto found = std::find(lines.begin() + static_cast<long>(at), lines.end(), h);
    ASSERT_NE(found, lines.end()) << h;
    at = static_cast<std::size_t>(found - lines.begin());
  }
}

TEST_F(Report, TheChainOfOperationsAndTheFieldBeingEdited) {
  std::vector<std::string> lines;
  {
    // An Activation puts its operation on the current chain for as long as it lives. The report
    // has to be made inside this block, and the innermost operation is listed first.
    platform::Activation main_op("MAIN");
    main_op.line(0);
    platform::Activation form("CHOIX_PRIN");
    form.line(12);
    // The name goes to the line of the current variable, and the other two members become slots 2
    // and 3. There is no line for slot 1.
    platform::fields_state().active = platform::ActiveField{"CNOM", 8, 'C'};
    lines = diag::report_lines(write_error(), snapshot);
  }
  const std::vector<std::string> expected = L({
      "",
      "  + Appelé depuis               : CHOIX_PRIN (ligne 12)"_cp,
      "  + Appelé depuis               : MAIN (ligne 0)"_cp,
      "",
      "  + Nom de la variable courante : CNOM",
      "  + Contenu de GetActive()        ",
      "      -> GetActive[ 2]          : Numérique (8)"_cp,
      "      -> GetActive[ 3]          : Car. (1) 'C'",
      "",
  });
  EXPECT_EQ(after(lines, header(" Pile des fonctions appelantes ", 23), expected.size()), expected);

  // Outside a form, the name is empty and the slots are left out.
  platform::reset_fields();
  // Both activations have ended and no field is active, so the section shrinks to the empty name.
  const std::vector<std::string> plain = diag::report_lines(write_error(), snapshot);
  EXPECT_EQ(after(plain, header(" Pile des fonctions appelantes ", 23), 4),
            (L({"", "", "  + Nom de la variable courante : ", ""})));
}

TEST_F(Report, AnUnwoundChainIsTheOneOfTheRecord) {
  ErrorRecord e = write_error();
  e.chain = {{"LIT_TXT_EN", 40}, {"GERE_NG", 0}};
  const std::vector<std::string> lines = diag::report_lines(e, snapshot);
  EXPECT_EQ(after(lines, header(" Pile des fonctions appelantes ", 23), 3),
            (L({"", "  + Appelé depuis               : LIT_TXT_EN (ligne 40)"_cp,
                "  + Appelé depuis               : GERE_NG (ligne 0)"_cp})));
}

TEST_F(Report, NoTableOpen) {
  EXPECT_EQ(diag::databases_section_lines({}), (L({"", "  -> Pas de base ouverte ", ""})));
  const std::vector<std::string> lines = diag::report_lines(write_error(), snapshot);
  EXPECT_EQ(after(lines, header(" Bases de données "_cp, 30), 4),
            (L({"", "  -> Pas de base ouverte ", "", header(" Environnement du programme ", 25)})));
}

// Every part of the section, relations included (the engine has none yet).
TEST_F(Report, TwoAreasWithTheirFieldsIndexesRelationsAndFlags) {
  table::AreaFacts notes;
  notes.alias = "POSTIT";
  notes.area = 1;
  notes.last_update = platform::Date::from_ymd(2024, 3, 9);
  notes.recno = 3;
  notes.record_count = 12;
  notes.record_size = 46;
  notes.fields = {{"DATE", 'D', 8, 0}, {"TEXTE", 'M', 10, 0}, {"PRIX", 'N', 10, 2}, {"NOM", 'C', 20, 0}};
  table::AreaFacts help;
  help.alias = "HELP";
  help.area = 2;
  help.current = true;
  help.last_update = platform::Date::from_ymd(2023, 12, 31);
  help.recno = 1;
  help.record_count = 140;
  help.record_size = 61;
  help.fields = {{"CLEF", 'C', 50, 0}};
  help.index_extension = "NTX";
  help.index_keys = {"UPPER(CLEF)", "REF"};
  help.order = 2;
  help.filter = "!DELETED()";
  help.relations = {{"POSTIT", "CLEF"}};
  help.eof = true;
  help.found = true;
  const std::vector<table::AreaFacts> areas = {notes, help};
  platform::reset_dates();

  const std::vector<std::string> expected =
      L({""}) + overview_top() +
      L({"     │   POSTIT   │  1   │  09/03/24  │   3    │   12   │  46  │   4   │"_cp,
         "     │ * HELP     │  2   │  31/12/23  │   1    │  140   │  61  │   1   │"_cp}) +
      overview_bottom() + fields_top("POSTIT") +
      L({kIndent + std::string("│    DATE    │     D      │     8      │            │"_cp),
         kIndent + std::string("│   TEXTE    │     M      │     10     │            │"_cp),
         kIndent + std::string("│    PRIX    │     N      │     10     │     2      │"_cp),
         kIndent + std::string("│    NOM     │     C      │     20     │            │"_cp), fields_bottom(),
         "     -> Index                   ? Non", "     -> Filtre actif            : aucun",
         "     -> Relation                ? Aucune", ""}) +
      fields_top("HELP") +
      L({kIndent + std::string("│    CLEF    │     C      │     50     │            │"_cp), fields_bottom(),
         "     -> Index                   ? Oui", "         - Extension            : NTX",
         "         - Clef de l'index n°1  : UPPER(CLEF)"_cp, "         - Clef de l'index n°2  : REF (actif)"_cp,
         "     -> Filtre actif            : !DELETED()", "     -> Relation                ? Oui",
         kIndent + std::string("┌─────┬──────────────┬──────────────────────────────┐"_cp),
         kIndent + std::string("│  N° │ Avec l'Alias │        Par la Relation       │"_cp),
         kIndent + std::string("├─────┼──────────────┼──────────────────────────────┤"_cp),
         kIndent + std::string("│  1  │    POSTIT    │             CLEF             │"_cp),
         kIndent + std::string("└─────┴──────────────┴──────────────────────────────┘"_cp), ""}) +
      flags_top() +
      L({kIndent + std::string("│   POSTIT   │  Non  │  Non  │    Non    │   Non   │"_cp),
         kIndent + std::string("│ * HELP     │  Oui  │  Non  │    Non    │   Oui   │"_cp)}) +
      flags_bottom();

  const std::vector<std::string> got = diag::databases_section_lines(areas);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "line " << i;
}

// Two tables open in the engine, the second current with an index; the
// report reads them without moving anything.
TEST_F(Report, TheTablesOpenInTheEngine) {
  platform::reset_dates();
  // Tables take their date of last update from this day, so 09/03/24 is expected whatever the real
  // date.
  platform::set_today(platform::Date::from_ymd(2024, 3, 9));
  // The record sizes below follow from these fields plus one byte for the deletion mark: 20 + 10 +
  // 1 = 31, and 12 + 1 = 13 for MOTS.
  ASSERT_TRUE(table::Table::create(home.file("PRIX.DBF"), {{"NOM", 'C', 20, 0}, {"PRIX", 'N', 10, 2}}));
  ASSERT_TRUE(table::Table::create(home.file("MOTS.DBF"), {{"MOT", 'C', 12, 0}}));
  // use_table answers with the area number, and table_in() then means that table. Opening the
  // second table makes it the current one, which is why the star falls on MOTS.
  ASSERT_EQ(table::use_table(home.file("PRIX.DBF")), 1);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(table::table_in()->append_blank());
    ASSERT_TRUE(table::table_in()->put("PRIX", platform::Value(1.25 * i)));
  }
  // Leaves the table in the middle of its three records. A report that moved the position would
  // not show record 2.
  ASSERT_TRUE(table::table_in()->go_to(2));
  ASSERT_EQ(table::use_table(home.file("MOTS.DBF")), 2);
  ASSERT_TRUE(table::table_in()->append_blank());
  ASSERT_TRUE(table::table_in()->put("MOT", platform::Value("pomme")));
  ASSERT_TRUE(table::table_in()->create_index(home.file("MOTS.NTX"), "MOT"));
  // The open index becomes the active order, hence "(actif)" after its key.
  ASSERT_TRUE(table::table_in()->open_index(home.file("MOTS.NTX")));
  ASSERT_TRUE(table::table_in()->go_top());

  const std::vector<std::string> lines = diag::report_lines(write_error(), snapshot);
  // The lines are already copied, so the tables can be closed before the comparisons.
  table::reset_tables();
  platform::reset_dates();
  const std::vector<std::string> expected =
      L({""}) + overview_top() +
      L({"     │   PRIX     │  1   │  09/03/24  │   2    │   3    │  31  │   2   │"_cp,
         "     │ * MOTS     │  2   │  09/03/24  │   1    │   1    │  13  │   1   │"_cp}) +
      overview_bottom() + fields_top("PRIX") +
      L({kIndent + std::string("│    NOM     │     C      │     20     │            │"_cp),
         kIndent + std::string("│    PRIX    │     N      │     10     │     2      │"_cp), fields_bottom(),
         "     -> Index                   ? Non", "     -> Filtre actif            : aucun",
         "     -> Relation                ? Aucune", ""}) +
      fields_top("MOTS") +
      L({kIndent + std::string("│    MOT     │     C      │     12     │            │"_cp), fields_bottom(),
         "     -> Index                   ? Oui", "         - Extension            : NTX",
         "         - Clef de l'index n°1  : MOT (actif)"_cp, "     -> Filtre actif            : aucun",
         "     -> Relation                ? Aucune", ""}) +
      flags_top() +
      L({kIndent + std::string("│   PRIX     │  Non  │  Non  │    Non    │   Non   │"_cp),
         kIndent + std::string("│ * MOTS     │  Non  │  Non  │    Non    │   Non   │"_cp)}) +
      flags_bottom();

  const std::vector<std::string> got = after(lines, header(" Bases de données "_cp, 30), expected.size());
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "line " << i;
}

TEST_F(Report, TheLastKeyInItsThreeForms) {
  struct Case {
    int key;
    std::string text;
  };
  // No key leaves the line blank after its label, a printable one is quoted in front of its code,
  // and others give the code alone. The space before the parenthesis stays without a character.
  // The special keys go in as key constants and come out as 280 and -1.
  for (const Case& c : {Case{0, ""}, Case{13, " (code touche 13)"}, Case{65, "'A' (code touche 65)"},
                        Case{keys::alt('O'), " (code touche 280)"}, Case{keys::f(2), " (code touche -1)"}}) {
    snapshot.last_key = c.key;
    const std::vector<std::string> lines = diag::report_lines(write_error(), snapshot);
    const auto it = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
      // rfind from position 0 can match at the start alone, so this tests for a prefix.
      return l.rfind("  + Dernière touche pressée     : "_cp, 0) == 0;
    });
    ASSERT_NE(it, lines.end());
    EXPECT_EQ(*it, std::string("  + Dernière touche pressée     : "_cp) + c.text) << c.key;
  }
}

TEST_F(Report, TheProgramEnvironmentTheCursorTheHandlesAndTheToggles) {
  snapshot.cursor_row = 12;
  snapshot.cursor_col = 40;
  snapshot.toggles = {true, false, true, false};
  diag::set_report_hooks({[] { return diag::HandleFigures{900, 1023}; }});
  const std::vector<std::string> lines = diag::report_lines(write_error(), snapshot);
  auto has = [&](std::string_view line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has(std::string("  + Mode Vidéo                  : 25 x 80 (lignes x colonnes) "_cp)));
  EXPECT_TRUE(has("  + Position du curseur         : Ligne 12 - Colonne 40"));
  EXPECT_TRUE(has("     -> libres                  : 901"));
  EXPECT_TRUE(has("     -> maximum                 : 1023"));
  EXPECT_TRUE(has(std::string("  + Rép. et nom du programme    : "_cp) + diag::program_path()));
  EXPECT_TRUE(has(std::string("  + Répertoire courant          : "_cp) + file::current_dir()));
  EXPECT_EQ(after(lines, "  + Etat des touches", 4),
            (L({"     -> Insertion               : Oui", "     -> Caps Lock               : Non",
                "     -> Num Lock                : Oui", "     -> Scroll Lock             : Non"})));
  EXPECT_TRUE(has(std::string("  + Version du DOS              : ")));
  EXPECT_TRUE(has(std::string("     -> Etat mémoire EMS        : Erreur d'exécution du test..."_cp)));
  EXPECT_TRUE(has(std::string("  + Mémoire conventionnelle     : 0 Ko"_cp)));
  EXPECT_TRUE(has(std::string("     -> Type de Lecteur         : Non déterminé"_cp)));
}

TEST_F(Report, ThePrinterLinesFollowTheParallelPortsFound) {
  test::TempDir spool;
  ::setenv("QUILLOR_LPT1", spool.file("lpt1.prn").c_str(), 1);
  ::setenv("QUILLOR_LPT2", spool.file("lpt2.prn").c_str(), 1);
  const std::vector<std::string> lines = diag::report_lines(write_error(), snapshot);
  ::unsetenv("QUILLOR_LPT1");
  ::unsetenv("QUILLOR_LPT2");
  EXPECT_EQ(after(lines, "  + Statut imprimante", 2),
            (L({"     -> LPT1                    : Prête"_cp, "     -> LPT2                    : Prête"_cp})));
  EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("  + Nbre de port parallèle      : 2"_cp)), lines.end());
}

TEST_F(Report, SecretsOfTheEnvironmentAreMasked) {
  struct Case {
    std::string entry;
    std::string written;
  };
  const Case cases[] = {
      {"QUILLOR_T_API_TOKEN=abc123", "QUILLOR_T_API_TOKEN=********"},
      {"QUILLOR_T_DB_PASSWORD=hunter2", "QUILLOR_T_DB_PASSWORD=********"},
      {"quillor_t_session_id=77", "quillor_t_session_id=********"},
      {"QUILLOR_T_Secret=x=y", "QUILLOR_T_Secret=********"},
      {"QUILLOR_T_SSH_AUTH_SOCK=/run/agent", "QUILLOR_T_SSH_AUTH_SOCK=********"},
      {"QUILLOR_T_COOKIEJAR=/tmp/c", "QUILLOR_T_COOKIEJAR=********"},
      {"QUILLOR_T_AWS_CREDENTIALS=/c", "QUILLOR_T_AWS_CREDENTIALS=********"},
      {"QUILLOR_T_GPG_KEY=k", "QUILLOR_T_GPG_KEY=********"},
      {"QUILLOR_T_LANG=fr_FR", "QUILLOR_T_LANG=fr_FR"},
      {"QUILLOR_T_EMPTY_TOKEN=", "QUILLOR_T_EMPTY_TOKEN=********"},
      {"QUILLOR_T_PATH=/bin:/usr/bin", "QUILLOR_T_PATH=/bin:/usr/bin"},
      // The password of a URL in any value; its user and host stay.
      {"QUILLOR_T_MY_URL=https://jean:secret@host/", "QUILLOR_T_MY_URL=https://jean:********@host/"},
      {"QUILLOR_T_MIRRORS=ftp://a:b@un:21/x git+ssh://c:d:e@deux",
       "QUILLOR_T_MIRRORS=ftp://a:********@un:21/x git+ssh://c:********@deux"},
      {"QUILLOR_T_PROXY=http://p@ss:w@rd@proxy:3128", "QUILLOR_T_PROXY=http://p@ss:********@proxy:3128"},
      {"QUILLOR_T_USER_ONLY=ssh://jean@host", "QUILLOR_T_USER_ONLY=ssh://jean@host"},
      {"QUILLOR_T_PORT=http://host:8080/a@b:c", "QUILLOR_T_PORT=http://host:8080/a@b:c"},
      {"QUILLOR_T_NO_SCHEME=://x:y@z", "QUILLOR_T_NO_SCHEME=://x:y@z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(diag::masked(c.entry), c.written);
    ::putenv(const_cast<char*>(c.entry.c_str()));
  }
  const std::vector<std::string> lines = diag::report_lines(write_error(), snapshot);
  for (const Case& c : cases) {
    ::unsetenv(c.entry.substr(0, c.entry.find('=')).c_str());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  + " + c.written), lines.end()) << c.entry;
  }
  EXPECT_EQ(diag::masked("NOEQUALS"), "NOEQUALS");
}

// Whatever the environment, a file name or a description holds, the report
// keeps one line per line it writes, ended by its own CR LF, and carries no
// byte a terminal would act on.
TEST_F(Report, OutsideTextCannotForgeALineNorDriveATerminal) {
  const std::string forged = "a\r\n  + FAUX=1\x1B[2J\x1B]0;titre\x07";
  ::setenv("QUILLOR_T_FORGED", forged.c_str(), 1);
  ::setenv("QUILLOR_T_TAB\tNAME", "x", 1);
  ErrorRecord e = write_error();
  e.file_name = "/tmp/SORTIE\r\n.TXT";
  e.description = "Write error\x1B[31m";
  e.operation = "ALTER\x08NATE";
  e.subsystem = "https://jean:secret@host/TERM";
  e.chain = {{"SAISIE\x1B", 12}};
  con::say(3, 0, "\x1B[2J");
  const diag::ReportOutcome outcome = diag::write_report(e, snapshot);
  ::unsetenv("QUILLOR_T_FORGED");
  ::unsetenv("QUILLOR_T_TAB\tNAME");
  ASSERT_TRUE(outcome.created);
  const std::string bytes = read_bytes(log());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '\r') EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "a lone CR at " << i;
    else if (b == '\n') EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "a lone LF at " << i;
    else EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "control byte " << int{b} << " at " << i;
  }
  bool crlf = false;
  const std::vector<std::string> lines = lines_of(bytes, &crlf);
  EXPECT_TRUE(crlf);
  auto has = [&](std::string_view line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_FALSE(has("  + FAUX=1")) << "no forged line";
  EXPECT_TRUE(has("  + QUILLOR_T_FORGED=a\\r\\n  + FAUX=1\\x1B[2J\\x1B]0;titre\\x07"));
  EXPECT_TRUE(has("  + QUILLOR_T_TAB\\tNAME=x"));
  EXPECT_TRUE(has("  + Nom du fichier incriminé    : /tmp/SORTIE\\r\\n.TXT"_cp));
  EXPECT_TRUE(has("      -> Description            : Ecriture (Write error\\x1B[31m)"));
  EXPECT_TRUE(has("  + Opération fautive           : ALTER\\x08NATE"_cp));
  EXPECT_TRUE(has("      -> Description            : https://jean:********@host/TERM"));
  EXPECT_TRUE(has("  + Appelé depuis               : SAISIE\\x1B (ligne 12)"_cp));
  const std::string screen_row = std::string("\\x1B[2J") + std::string(76, ' ');
  EXPECT_TRUE(has(screen_row)) << "the screen row too";
}

TEST_F(Report, TheSettingsUnderTheirNamesAndTheScreen) {
  con::say(0, 0, "Ligne du haut");
  con::say(24, 70, "en bas");
  const std::vector<std::string> settings = diag::settings_lines();
  ASSERT_EQ(settings.size(), 37u);
  EXPECT_EQ(settings[0], "  + _SET_EXACT                    : NIL");
  EXPECT_EQ(settings[3], "  + _SET_DATEFORMAT               : Car. (8) 'dd/mm/yy'");
  EXPECT_EQ(settings[34], "  + _SET_WRAP                     : Logique (Non)");
  EXPECT_EQ(settings[36], "  + _SET_MCENTER                  : NIL");

  const std::vector<std::string> lines = diag::report_lines(write_error(), snapshot);
  const std::vector<std::string> screen_lines = after(lines, header(" Ecran courant ", 31), 27);
  ASSERT_EQ(screen_lines.size(), 27u);
  EXPECT_EQ(screen_lines[0], "");
  EXPECT_EQ(screen_lines[1], "Ligne du haut" + std::string(67, ' '));
  EXPECT_EQ(screen_lines[25], std::string(70, ' ') + "en bas    ");
  EXPECT_EQ(screen_lines[26], std::string(60, '*') + " Fin du rapport **");
}

TEST_F(Report, TheDatesOfTheReportFollowTheCentury) {
  platform::reset_dates();
  platform::set_today(platform::Date::from_ymd(2024, 7, 14));
  // The report keeps to day/month/year whatever the program's format is, and takes over just the
  // century setting.
  platform::set_date_format("yyyy-mm-dd");
  diag::write_report(write_error(), snapshot);
  // 10 characters of label, 8 of date and 3 for " à " make 21; the time after them varies and is
  // left out. With the century the date takes 10, hence 23 further down.
  EXPECT_EQ(lines_of(read_bytes(log()))[4].substr(0, 21), std::string("Date    : 14/07/24 à "_cp));
  EXPECT_EQ(platform::date_settings().format, "yyyy-mm-dd") << "given back after the report";
  platform::set_century(true);
  fs::remove(log());
  diag::write_report(write_error(), snapshot);
  EXPECT_EQ(lines_of(read_bytes(log()))[4].substr(0, 23), std::string("Date    : 14/07/2024 à "_cp));
  platform::reset_dates();
}

// The closing box for each way the writing can end.
class Closing : public Report {
 protected:
  std::vector<std::string> box_for(const diag::ReportOutcome& outcome) {
    std::vector<std::string> box;
    screen.at_wait([&] { box = screen.dump(); });
    screen.keys({keys::kEnter});
    diag::closing_message(outcome);
    std::vector<std::string> lines;
    for (const std::string& row : box) {
      const auto first = row.find("║");
      const auto last = row.rfind("║");
      if (first == std::string::npos || first == last) continue;
      std::string inside = row.substr(first + 3, last - first - 3);
      while (!inside.empty() && inside.back() == ' ') inside.pop_back();
      while (!inside.empty() && inside.front() == ' ') inside.erase(0, 1);
      lines.push_back(inside);
    }
    return lines;
  }
  std::vector<std::string> expected(const std::string& path, std::vector<std::string> how) {
    std::vector<std::string> lines{"", "Le fichier", "'" + path + "'",
                                   "qui décrit l'erreur survenue dans l'application"};
    lines.insert(lines.end(), how.begin(), how.end());
    lines.insert(lines.end(),
                 {"", "Prévenir le responsable informatique !", "Vous allez revenir sous DOS", "", "Ok  ▄", "▀▀▀▀▀▀"});
    return lines;
  }
};

TEST_F(Closing, CreatedAppendedNotCreatedAndTruncated) {
  const std::string path = log();
  EXPECT_EQ(box_for({path, true, 0}), expected(path, {"a été créé..."}));
  EXPECT_EQ(box_for({path, false, 5}),
            expected(path, {"n'a pas pu être créé suite à une erreur DOS :", "'Accés refusé'"}));
  EXPECT_EQ(box_for({path, true, 29}), expected(path, {"est tronqué suite à une erreur DOS :", "'Erreur d'écriture'"}));
}

TEST_F(Report, AFullDiskTruncatesTheReportAndSaysSo) {
  file::MemoryBackend mem;
  file::UseBackend use(mem);
  mem.add_directory("/mem");
  mem.set_free_space(0);
  diag::set_program_places({"/mem/", "", ""});
  const diag::ReportOutcome outcome = diag::write_report(write_error(), snapshot);
  EXPECT_TRUE(outcome.created);
  EXPECT_EQ(outcome.dos_error, 29) << "a full disk is a write fault";
}

// The program often runs as root where others may write: a link planted as
// ERREUR.LOG, dangling or not, is never written through, nor is a FIFO or
// another user's file appended to; the closing box says why.
TEST_F(Report, OnlyAReportFileOfTheUsersOwnIsAppendedTo) {
  const std::string victim = home.file("victim.txt");
  write_bytes(victim, "precious");
  fs::create_symlink(victim, log());
  diag::ReportOutcome outcome = diag::write_report(write_error(), snapshot);
  EXPECT_FALSE(outcome.created);
  EXPECT_EQ(outcome.dos_error, 5);
  EXPECT_EQ(outcome.refused, diag::Refusal::kLink);
  EXPECT_EQ(read_bytes(victim), "precious");
  EXPECT_TRUE(fs::is_symlink(log())) << "the link is left as it is";

  fs::remove(log());
  fs::create_symlink(home.file("created-elsewhere"), log());
  outcome = diag::write_report(write_error(), snapshot);
  EXPECT_EQ(outcome.refused, diag::Refusal::kLink);
  EXPECT_FALSE(fs::exists(home.file("created-elsewhere"))) << "a dangling link creates nothing";

  fs::remove(log());
  ASSERT_EQ(::mkfifo(log().c_str(), 0600), 0);
  outcome = diag::write_report(write_error(), snapshot);
  EXPECT_EQ(outcome.refused, diag::Refusal::kNotAFile);
  EXPECT_EQ(outcome.dos_error, 5);

  // Root's report, which another user could write to, is not his to append to.
  fs::remove(log());
  write_bytes(log(), "rapport de root\r\n");
  fs::permissions(log(), fs::perms::all);
  fs::permissions(home.path(), fs::perms::all);
  {
    AsAnotherUser user;
    ASSERT_TRUE(user.ok());
    outcome = diag::write_report(write_error(), snapshot);
  }
  fs::permissions(home.path(), fs::perms::owner_all);
  EXPECT_FALSE(outcome.created);
  EXPECT_EQ(outcome.refused, diag::Refusal::kOtherOwner);
  EXPECT_EQ(read_bytes(log()), "rapport de root\r\n");
}

// The same on the file seam, with the box the user reads.
TEST_F(Closing, ALinkOrAnotherUsersReportIsRefusedAndTheBoxSaysWhy) {
  file::MemoryBackend mem;
  file::UseBackend use(mem);
  mem.add_file("/mem/victim.txt", "precious");
  mem.add_link("/mem/ERREUR.LOG", "victim.txt");
  diag::set_program_places({"/mem/", "", ""});
  diag::ReportOutcome outcome = diag::write_report(write_error(), snapshot);
  EXPECT_EQ(outcome.refused, diag::Refusal::kLink);
  EXPECT_EQ(mem.bytes("/mem/victim.txt"), "precious");
  EXPECT_EQ(mem.link_at("/mem/ERREUR.LOG"), "victim.txt");
  EXPECT_EQ(box_for(outcome),
            expected("/mem/ERREUR.LOG", {"n'a pas pu être créé suite à une erreur DOS :", "'Accés refusé'",
                                         "(ce nom est celui d'un lien symbolique)"}));

  mem.erase("/mem/ERREUR.LOG");
  mem.add_file("/mem/ERREUR.LOG", "autre\r\n");
  mem.set_foreign("/mem/ERREUR.LOG");
  outcome = diag::write_report(write_error(), snapshot);
  EXPECT_EQ(outcome.refused, diag::Refusal::kOtherOwner);
  EXPECT_EQ(mem.bytes("/mem/ERREUR.LOG"), "autre\r\n");
  EXPECT_EQ(box_for(outcome).at(6), "(il appartient à un autre utilisateur)");

  mem.add_file("/mem/ERREUR.LOG", "mien\r\n");
  outcome = diag::write_report(write_error(), snapshot);
  EXPECT_TRUE(outcome.created);
  EXPECT_EQ(outcome.dos_error, 0);
  EXPECT_EQ(mem.bytes("/mem/ERREUR.LOG").substr(0, 8), "mien\r\n\r\n") << "his own report is appended to";
}

// A write that fails in the middle of the report: what went out stays, the
// rest is not tried again line after line.
TEST_F(Report, AWriteFailingHalfWayStopsTheReport) {
  diag::ReportOutcome outcome;
  {
    FileSizeLimit limit(2048);
    outcome = diag::write_report(write_error(), snapshot);
  }
  EXPECT_TRUE(outcome.created);
  EXPECT_EQ(outcome.dos_error, 29);
  const std::string bytes = read_bytes(log());
  EXPECT_EQ(bytes.size(), 2048u);
  const std::vector<std::string> whole = diag::report_lines(write_error(), snapshot);
  std::string expected_start;
  for (const std::string& line : whole) expected_start += line + "\r\n";
  EXPECT_EQ(bytes.substr(0, 200), expected_start.substr(0, 200));
}

TEST_F(Report, AReadOnlyDirectoryGetsNoReportAndTheUserIsTold) {
  // Mode 0555: the folder can be entered and listed, but no file can be created in it.
  fs::permissions(home.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  diag::ReportOutcome outcome;
  {
    // Permission bits do not hold root back, so the write runs as another user. The block ends
    // that before the folder is opened up again.
    AsAnotherUser user;
    ASSERT_TRUE(user.ok());
    outcome = diag::write_report(write_error(), snapshot);
  }
  // Gives the owner full access back, so that the temporary folder can be removed.
  fs::permissions(home.path(), fs::perms::owner_all);
  EXPECT_FALSE(outcome.created);
  EXPECT_EQ(outcome.dos_error, 5);
  EXPECT_FALSE(fs::exists(log()));
}

TEST_F(Report, AnEarlierReportThatCannotBeOpenedIsLeftAsItIs) {
  // Lets the other user enter the folder, so that the refusal comes from the file's own mode and
  // not from the path.
  fs::permissions(home.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  write_bytes(log(), "ancien rapport\r\n");
  // Readable by all and writable by nobody: the old report is visible but cannot be opened for
  // appending.
  fs::permissions(log(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  diag::ReportOutcome outcome;
  {
    AsAnotherUser user;
    ASSERT_TRUE(user.ok());
    outcome = diag::write_report(write_error(), snapshot);
  }
  EXPECT_FALSE(outcome.created);
  // The same answer as for a folder that refuses new files: not created, access denied.
  EXPECT_EQ(outcome.dos_error, 5);
  EXPECT_EQ(read_bytes(log()), "ancien rapport\r\n") << "never emptied to make a new one";
}

}  // namespace
}  // namespace quillor::test
