// The header box lines and the write of a new title.
#include "guide/header_info.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "guide/registry_state.h"
#include "guide_fixture.h"
#include "platform/base/strings.h"

namespace quillor::test {
namespace {

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Expected credit lines go through the same padding width as the shown ones, so the cases can be
// written as bare text.
std::string padded(std::string_view text) { return platform::pad_right(text, guide::kCreditWidth); }

class HeaderLines : public ::testing::Test {};

TEST_F(HeaderLines, CreditLinesEndAtZeroBytes) {
  struct Case {
    const char* what;
    std::string credits;
    std::vector<std::string> credit_lines;
  };
  // Each 0 byte ends a line. One at the very start still gives an empty line, but those that
  // follow another 0 add nothing: "Un", four 0 bytes, "Deux" give two lines. Text that no 0 byte
  // ends is dropped, which is why "Sans fin" gives no line at all.
  const std::vector<Case> cases = {
      {"three lines, one of them empty", bytes("Auteur\0\0Version 2\0"), {padded("Auteur"), padded("Version 2")}},
      {"a leading 0 gives one empty line", bytes("\0Auteur\0"), {padded(""), padded("Auteur")}},
      {"runs of 0 bytes give no lines", bytes("Un\0\0\0\0Deux\0\0\0"), {padded("Un"), padded("Deux")}},
      {"trailing blanks are cut", bytes("Auteur   \0"), {padded("Auteur")}},
      {"text after the last 0 is not shown", bytes("Auteur\0reste"), {padded("Auteur")}},
      {"no 0 byte at all", "Sans fin", {}},
      {"no credits", "", {}},
      {"a 70-column line is kept whole", std::string(70, 'x') + '\0', {std::string(70, 'x')}},
  };
  for (const auto& c : cases) {
    // A blank line, the title and another blank line come before the credits, and stay even when
    // there are none.
    std::vector<std::string> expected = {"", "Aide", ""};
    expected.insert(expected.end(), c.credit_lines.begin(), c.credit_lines.end());
    EXPECT_EQ(guide::header_lines("Aide", c.credits), expected) << c.what;
  }
}

class HeaderInfo : public GuideTest {};

TEST_F(HeaderInfo, ReadsTheOpenGuidesHeader) {
  GuideBuilder g;
  g.title("Mon aide");
  std::string credits = bytes("Auteur\0\0Version 2\0");
  // The credits are filled with 0 bytes to 330, and that long tail must add no lines to the box.
  credits.resize(330, '\0');
  g.credits(credits);
  g.short_entry();
  open(g);
  EXPECT_EQ(guide::header_info_lines(),
            (std::vector<std::string>{"", "Mon aide", "", padded("Auteur"), padded("Version 2")}));
}

TEST_F(HeaderInfo, WritesTheTitleFieldOnly) {
  GuideBuilder g;
  // All 40 bytes of the field are in use, so any old 'T' left behind by a shorter title would show
  // in the file.
  g.title(std::string(40, 'T'));  // no 0 byte to end it
  auto list = g.short_entry();
  g.item(list, "Premier");
  std::string p = write(g);
  std::string before = file_bytes(p);
  std::string error;
  ASSERT_TRUE(guide::open_guide(p, error)) << error;
  ASSERT_EQ(guide::guide_header()->defect, "BUG");
  file::Handle h = guide::guide_handle();
  // The position is moved away from the title so that a write which forgot to seek back would be
  // seen.
  ASSERT_EQ(file::seek(h, 500, file::Whence::kStart), 500);

  EXPECT_TRUE(guide::try_write_title("Aide"));
  EXPECT_EQ(file::tell(h), 500) << "the file position comes back";
  guide::close_guide_file();

  std::string after = file_bytes(p);
  ASSERT_EQ(after.size(), before.size());
  // The title field takes bytes 8 to 47: 4 bytes of "Aide", then 36 zeros up to byte 48. The bytes
  // before and after it must match the copy taken before the write.
  EXPECT_EQ(after.substr(0, 8), before.substr(0, 8));
  EXPECT_EQ(after.substr(8, 4), "Aide");
  EXPECT_EQ(after.substr(12, 36), std::string(36, '\0'));
  EXPECT_EQ(after.substr(48), before.substr(48));
}

TEST_F(HeaderInfo, ALongTitleKeepsItsFortyBytes) {
  GuideBuilder g;
  g.title("Court");
  g.short_entry();
  std::string p = write(g);
  std::string error;
  ASSERT_TRUE(guide::open_guide(p, error)) << error;
  // The longest title that still leaves room for a closing 0: 39 characters fill bytes 8 to 46,
  // and byte 47 stays 0.
  EXPECT_TRUE(guide::try_write_title(std::string(39, 'N')));
  guide::close_guide_file();
  std::string after = file_bytes(p);
  EXPECT_EQ(after.substr(8, 39), std::string(39, 'N'));
  EXPECT_EQ(after[47], '\0');
  EXPECT_EQ(after[48], '\0') << "the credits are untouched";
}

TEST_F(HeaderInfo, AFailedWriteIsReported) {
  GuideBuilder g;
  g.title(std::string(40, 'T'));
  g.short_entry();
  std::string p = write(g);
  std::string before = file_bytes(p);
  // The guide opened, then its handle swapped for one that cannot write.
  std::string error;
  ASSERT_TRUE(guide::open_guide(p, error)) << error;
  auto& reg = guide::detail::registry();
  // The first handle is closed before it is replaced, since the registry holds the only copy and
  // close_guide_file will close just the new one.
  file::close(reg.handle);
  reg.handle = file::open(p, file::Mode::kRead);
  ASSERT_NE(reg.handle, file::kNoHandle);
  ASSERT_EQ(file::seek(reg.handle, 400, file::Whence::kStart), 400);
  EXPECT_FALSE(guide::try_write_title("Aide"));
  // The position is restored after the failed write, and that seek succeeds; it must not replace
  // the write's error code, 5, which is access denied.
  EXPECT_EQ(file::last_error(), 5) << "the seek back keeps the code that stopped the write";
  EXPECT_EQ(file::tell(reg.handle), 400);
  guide::close_guide_file();
  EXPECT_EQ(file_bytes(p), before);
}

// The fixture's reset has left no guide open, so there is no handle to write to.
TEST_F(HeaderInfo, NoGuideOpenWritesNothing) { EXPECT_FALSE(guide::try_write_title("Aide")); }

}  // namespace
}  // namespace quillor::test
