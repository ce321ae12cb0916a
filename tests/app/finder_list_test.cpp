// The finder's list: file information, sorting, the path-and-count line
// and the chosen guide.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "app/finder/finder.h"
#include "platform/base/cp437.h"
#include "support/reset_all.h"

namespace quillor::app {
namespace {

using namespace quillor::literals;

// Checks the finder's list and its text helpers without a console or a directory scan. Entries are
// made in memory from a title, a name, a size and a date, placed in finder_state(), and then
// sorted or looked up through global functions. Because that state is shared, the fixture resets
// it before and after each test. Dates are built as local noon, with daylight saving left to the
// library, so that an hour's shift cannot change the day shown.
std::int64_t local_time(int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

TEST(FormatFic, GivesThirtyColumnsOfNameSizeAndDate) {
  struct Case {
    const char* name;
    long size;
    const char* want;
  };
  // The name is split at its last dot and takes 8 columns, the extension 3 from column 9, the size
  // ends at column 19 and the date starts at column 22, counted from 0. A name of 8 letters fits
  // as it is; astronomie has 10 and becomes astron~1, and texte is cut to tex.
  const Case cases[] = {
      {"ABC.NG", 1234, "ABC      NG     1234  31/12/99"},
      {"AIDE5.NG", 987654, "AIDE5    NG   987654  31/12/99"},
      {"abc.ng", 513, "abc      ng      513  31/12/99"},
      {"NOEXT", 7, "NOEXT              7  31/12/99"},
      {"astronomie.ng", 40000, "astron~1 ng    40000  31/12/99"},
      {"a.very.long.name.ng", 1, "a.very~1 ng        1  31/12/99"},
      {"abcdefgh.ng", 2, "abcdefgh ng        2  31/12/99"},
      {"abc.texte", 3, "abc      tex       3  31/12/99"},
  };
  for (const auto& c : cases) {
    const std::string info = format_file_columns({c.name, c.size, local_time(1999, 12, 31)});
    EXPECT_EQ(info, c.want) << c.name;
    EXPECT_EQ(info.size(), 30u) << c.name;
  }
  EXPECT_EQ(format_file_columns({"X.NG", 600, local_time(2024, 3, 5)}).substr(22), "05/03/24");
}

TEST(FinderText, PathAndCountLine) {
  // Twelve guides, the third highlighted.
  const std::string line = path_count_line("/home/guides/ABC.NG", 3, 12);
  EXPECT_EQ(line.size(), 77u);
  EXPECT_EQ(line.substr(0, 23), " Chemin = /home/guides/");
  // Two blanks, 3/12, a blank and the seven letters of the word make 14 columns. The literal is
  // split because the e after \x82 would be read as another hex digit.
  EXPECT_EQ(line.substr(77 - 14),
            "  3/12 Entr\x82"
            "es");
  // One guide: the singular word keeps a trailing blank.
  const std::string one = path_count_line("/g/A.NG", 1, 1);
  EXPECT_EQ(one.substr(77 - 13),
            "  1/1 Entr\x82"
            "e ");
  EXPECT_EQ(one.size(), 77u);
  // A path too long for the line is cut and ends with "...".
  const std::string dir = "/" + std::string(80, 'd') + "/";
  const std::string cut = path_count_line(dir + "A.NG", 12, 300);
  const std::string count =
      " 12/300 Entr\x82"
      "es";
  // The count takes 15 columns, so 73 - 15 = 58 are kept, 10 of them for the label. With three
  // dots, the count and one blank that makes 58 + 3 + 15 + 1 = 77.
  const std::size_t kept = 73 - count.size();
  EXPECT_EQ(cut, (" Chemin = " + dir).substr(0, kept) + "..." + count + " ")
      << "cut to 76 columns, and blanked to 77 so that no end of a longer line stays";
}

class FinderListTest : public ::testing::Test {
 protected:
  FinderListTest() { test::reset_all(); }
  ~FinderListTest() override { test::reset_all(); }

  static GuideListEntry guide(const char* title, const char* name, long size, int year, int month, int day) {
    return {"", title, format_file_columns({name, size, local_time(year, month, day)}), std::string("/g/") + name};
  }
  // Each path is /g/ and a one-letter name, so the character at index 3 identifies the entry.
  static std::string order() {
    std::string names;
    for (const auto& e : finder_guide_list()) names += e.path.substr(3, 1);
    return names;
  }
};

TEST_F(FinderListTest, SortsByEachKey) {
  finder_state().list = GuideList{
      guide("zebre", "B.NG", 9000, 1995, 6, 1),         // B
      guide("Alpha", "D.NG", 700, 2003, 1, 2),          // D
      guide("\x82t\x82", "A.NG", 80000, 1991, 12, 31),  // A: "été" sorts as "ETE"
      guide("Bravo", "C.NG", 600, 2003, 1, 1),          // C
  };
  finder_state().list->push_back({"!", "      Taille de fichier incorrecte      ",
                                  format_file_columns({"E.NG", 400, local_time(2010, 5, 5)}), "/g/E.NG"});
  struct Case {
    int key;
    const char* want;
  };
  // Sizes go 400, 600, 700, 9000, 80000, hence E C D B A; compared as left-aligned text, 80000
  // would come before 9000. By title E leads because its reason begins with blanks. The blank
  // inside the size string is removed before the comparison.
  const Case cases[] = {{kByTitle, "EDCAB"}, {kByName, "ABCDE"}, {kBySize, "EC DBA"}, {kByDate, "ABCDE"}};
  for (const auto& c : cases) {
    finder_state().sort_key = c.key;
    sort_guide_list();
    std::string want = c.want;
    want.erase(std::remove(want.begin(), want.end(), ' '), want.end());
    EXPECT_EQ(order(), want) << "key " << c.key;
  }
}

TEST_F(FinderListTest, DatesSortAcrossTheCentury) {
  // The entry holds the year as two digits, and 01 must come after 99: 31/01/99, 31/12/99,
  // 01/01/01 gives P, O, N.
  finder_state().list = GuideList{guide("a", "N.NG", 600, 2001, 1, 1), guide("b", "O.NG", 600, 1999, 12, 31),
                                  guide("c", "P.NG", 600, 1999, 1, 31)};
  finder_state().sort_key = kByDate;
  sort_guide_list();
  EXPECT_EQ(order(), "PON");
}

TEST_F(FinderListTest, DatesSortByMonthThenDayWithinAYear) {
  // Months 02 and 10, days 09 and 10: every digit of the date counts.
  finder_state().list = GuideList{guide("a", "A.NG", 600, 2003, 10, 1), guide("b", "B.NG", 600, 2003, 2, 10),
                                  guide("c", "C.NG", 600, 2003, 2, 9), guide("d", "D.NG", 600, 2003, 11, 1),
                                  guide("e", "E.NG", 600, 2003, 1, 20)};
  finder_state().sort_key = kByDate;
  sort_guide_list();
  // The expected order is 20/01, 09/02, 10/02, 01/10, 01/11, where sorting on the day first would
  // put A and D ahead.
  EXPECT_EQ(order(), "ECBAD");
}

TEST_F(FinderListTest, ChosenGuideIsTheOneWithTheOpenMark) {
  EXPECT_EQ(chosen_guide_path(), "");
  EXPECT_TRUE(finder_guide_list().empty());
  retitle_chosen_guide("nothing to rename");
  finder_state().list = GuideList{guide("Un", "A.NG", 600, 2000, 1, 1), guide("Deux", "B.NG", 600, 2000, 1, 1),
                                  guide("Trois", "C.NG", 600, 2000, 1, 1)};
  // The index counts from 1, so 3 means the entry at [2].
  finder_state().current = 3;
  EXPECT_EQ(chosen_guide_path(), "/g/C.NG") << "before any choice the highlighted entry";
  (*finder_state().list)[1].mark = '\xFB';
  EXPECT_EQ(chosen_guide_path(), "/g/B.NG") << "the open guide, not the highlighted entry";
  retitle_chosen_guide("Nouveau");
  EXPECT_EQ(finder_guide_list()[1].title, "Nouveau");
  EXPECT_EQ(finder_guide_list()[2].title, "Trois");
}

}  // namespace
}  // namespace quillor::app
