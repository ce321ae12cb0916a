// Printing the help on the first parallel printer, redirected to a file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "help/help_impl.h"
#include "help_fixture.h"
#include "platform/base/cp437.h"
#include "platform/base/printer.h"
#include "platform/base/strings.h"
#include "platform/console/keys.h"

namespace quillor::test {
namespace {

using namespace quillor::literals;

// The constructor points QUILLOR_LPT1 at a file in the test's home directory, which works because
// printed is initialised before the constructor body runs. The variable belongs to the whole
// process, so the destructor has to remove it or the next test would inherit it.
class HelpPrint : public HelpTest {
 protected:
  HelpPrint() { ::setenv("QUILLOR_LPT1", printed.c_str(), 1); }
  ~HelpPrint() override {
    ::unsetenv("QUILLOR_LPT1");
    platform::reset_printer();
  }
  // The printout: its sheets (split at the form feeds), each as its rows.
  std::vector<std::vector<std::string>> sheets() const {
    std::vector<std::vector<std::string>> all;
    std::string bytes = read_bytes(printed);
    // Each turn cuts one sheet off the front of bytes, form feed included, so "a\fb\f" gives two
    // sheets and leaves nothing. An empty printout gives no sheet.
    for (std::size_t ff; (ff = bytes.find('\f')) != std::string::npos; bytes.erase(0, ff + 1)) {
      std::vector<std::string> rows;
      std::string sheet = bytes.substr(0, ff);
      for (std::size_t end; (end = sheet.find("\r\n")) != std::string::npos; sheet.erase(0, end + 2))
        rows.push_back(sheet.substr(0, end));
      // The piece after the last line break is kept even when empty, so "a\r\n" counts as two rows
      // and a sheet has at least one.
      rows.push_back(sheet);
      all.push_back(rows);
    }
    EXPECT_EQ(bytes, "") << "the printout ends with a form feed";
    return all;
  }
  std::string printed = home.file("LPT1.PRN");
};

// A sheet as the layout has it: rows from 0, each text at column 5.
struct Sheet {
  std::vector<std::string> rows;
  void at(int row, std::string_view text) {
    // Rows only grow, and the ones skipped stay empty strings: at(59) on a short sheet makes it 60
    // rows long, which the size comparison then expects of the printout.
    if (static_cast<int>(rows.size()) <= row) rows.resize(static_cast<std::size_t>(row) + 1);
    rows[static_cast<std::size_t>(row)] = "     " + std::string(text);
  }
};

// Only the first sheet has the date, on row 5, so its title is on row 7 and its rule on row 8. A
// continued sheet has them on rows 6 and 7. The rule is two characters longer than the title line.
Sheet sheet_start(const std::string& title, bool continued) {
  Sheet s;
  s.at(1, platform::centre("- Aides de Quillor version 1.8 -", 70));
  s.at(2, platform::centre("Pages d'aide écrites pour Quillor par l'équipe Quillor"_cp, 70));
  s.at(3, std::string(70, ' '));
  const int row = continued ? 4 : 5;
  if (!continued) s.at(5, platform::pad_left("Le 14/03/2026", 70));
  const std::string line = title + (continued ? " (suite)" : "");
  s.at(row + 2, platform::centre(line, 70));
  s.at(row + 3, platform::centre(std::string(line.size() + 2, '\xC4'), 70));
  return s;
}

TEST_F(HelpPrint, AHundredLinePageTakesThreeSheetsLaidOutRowByRow) {
  std::string text;
  for (int i = 1; i <= 100; ++i) text += (i > 1 ? "\r\n" : "") + std::string("Ligne ") + std::to_string(i);
  write_pages({page("", "UTILISATION DE L'AIDE", "Usage."), page("CENT-1", "LES CENT LIGNES", text)});
  bool asked = false;
  at_wait(2, [&] { asked = shows("Si vous désirez imprimer TOUTES LES AIDES"); });
  // Printing takes one key from the keyboard before each page (Escape
  // would stop it).
  screen.keys({'i', 'n', ' ', 'q'});
  f1("CENT", 1);
  EXPECT_TRUE(asked);
  // Padding to 46 before centring gives short and long lines the same left edge; centred alone,
  // "Ligne 1" and "Ligne 100" would start at different columns.
  auto line = [](int i) { return platform::centre(platform::pad_right("Ligne " + std::to_string(i), 46), 70); };
  std::vector<Sheet> want = {sheet_start("LES CENT LIGNES", false), sheet_start("LES CENT LIGNES", true),
                             sheet_start("LES CENT LIGNES", true)};
  for (int i = 1; i <= 48; ++i) want[0].at(9 + i, line(i));
  want[0].at(59, platform::pad_left("- 1 -", 70));
  for (int i = 49; i <= 97; ++i) want[1].at(8 + i - 48, line(i));
  want[1].at(59, platform::pad_left("- 2 -", 70));
  for (int i = 98; i <= 100; ++i) want[2].at(8 + i - 97, line(i));
  want[2].at(13, platform::centre("<< Fin >>", 70));
  const auto got = sheets();
  ASSERT_EQ(got.size(), 3u);
  for (std::size_t s = 0; s < 3; ++s) {
    ASSERT_EQ(got[s].size(), want[s].rows.size()) << "sheet " << s + 1;
    for (std::size_t r = 0; r < got[s].size(); ++r)
      EXPECT_EQ(got[s][r], want[s].rows[r]) << "sheet " << s + 1 << ", row " << r;
  }
}

TEST_F(HelpPrint, AllPagesGoInRecordOrderEachTitleNumbered) {
  write_pages(
      {page("", "UTILISATION DE L'AIDE", "Usage."), page("A-1", "PAGE A", "Un."), page("B-1", "PAGE B", "Deux.")});
  screen.keys({'i', 'o', ' ', ' ', ' ', 'q'});
  f1("B", 1);
  const auto got = sheets();
  ASSERT_EQ(got.size(), 3u);
  // The strings are split after \xF8 because a hex escape takes in every hex digit that follows,
  // so the "1" of "1/3" would become part of it.
  const char* titles[] = {
      "UTILISATION DE L'AIDE     Aide n\xF8"
      "1/3",
      "PAGE A     Aide n\xF8"
      "2/3",
      "PAGE B     Aide n\xF8"
      "3/3"};
  for (std::size_t s = 0; s < 3; ++s) {
    ASSERT_GT(got[s].size(), 10u);
    EXPECT_EQ(got[s][7], "     " + platform::centre(titles[s], 70));
    // Five columns of margin plus the (70 - 46) / 2 = 12 of centring put the text at column 17.
    EXPECT_EQ(got[s][10].substr(0, 17), std::string(17, ' '));
  }
}

TEST_F(HelpPrint, EscapeBetweenPagesAsksAndOuiStopsThePrinting) {
  write_pages(
      {page("", "UTILISATION DE L'AIDE", "Usage."), page("A-1", "PAGE A", "Un."), page("B-1", "PAGE B", "Deux.")});
  bool asked = false;
  at_wait(5, [&] { asked = shows("Souhaitez-vous réellement abandonner") && shows(" Impression "); });
  // All pages; the first one printed, Escape before the second, "Oui"
  // (the keyboard is polled before each page).
  screen.keys({'i', 'o', ' ', keys::kEsc, 'o', 'q'});
  f1("B", 1);
  EXPECT_TRUE(asked);
  EXPECT_EQ(sheets().size(), 1u);
}

TEST_F(HelpPrint, APrinterThatIsNotReadyPrintsNothing) {
  write_pages({page("", "UTILISATION DE L'AIDE", "Usage."), page("X-1", "UNE PAGE", "Texte.")});
  ::setenv("QUILLOR_LPT1", "/nonexistent/lp0", 1);
  bool alert = false;
  // The third wait comes after 'i' and 'n', when the alert is up; Enter then closes it and 'q'
  // leaves the help.
  at_wait(3, [&] {
    alert = shows("Vérifiez votre imprimante") && shows("avant de relancer l'impression...") &&
            shows("LPT1 : QUILLOR_LPT1=/nonexistent/lp0");
  });
  screen.keys({'i', 'n', keys::kEnter, 'q'});
  f1("X", 1);
  EXPECT_TRUE(alert);
  EXPECT_EQ(read_bytes(printed), "");
}

}  // namespace
}  // namespace quillor::test
