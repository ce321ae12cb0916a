// Whole-guide exports of the shared real guides: every one is read to the
// end without a reading error, and the export holds the header, the menus
// and the text of the first entry of every menu item.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/command_line.h"
#include "guide/guide.h"
#include "platform/base/cp437.h"
#include "platform/console/keys.h"
#include "print/print.h"
#include "print_fixture.h"

namespace quillor::test {
namespace {

class RealGuides : public PrintTest {
 protected:
  // Opens `file` as the open guide, named so by the hooks, and gives an
  // export name of its own for it (letters only).
  std::string open_real(const std::string& file, const std::string& stem) {
    std::string error;
    EXPECT_TRUE(guide::open_guide(file, error)) << error;
    auto hooks = print::hooks();
    hooks.guide_name = [file] { return file; };
    print::set_hooks(hooks);
    return stem + static_cast<char>('A' + runs_++);
  }

 private:
  int runs_ = 0;
};

std::vector<std::string> shared_guides() {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(QUILLOR_SHARED_GUIDES, ec))
    if (entry.path().extension() == ".ng") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

TEST_F(RealGuides, EveryGuideExportsWholeWithoutAReadingError) {
  std::vector<std::string> files = shared_guides();
  if (files.empty()) GTEST_SKIP() << "no real guides in " << QUILLOR_SHARED_GUIDES;
  a().header = a().menu = a().whole_guide = true;
  a().guide_list = false;
  a().raw_chars = false;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string name = open_real(file, "REEL");
    ASSERT_TRUE(guide::is_guide_open());
    forget_seen();
    std::string out = export_as(name);
    EXPECT_TRUE(saw("Exportation terminée avec succés !")) << "no reading error";
    std::string title = guide::guide_header()->title;
    EXPECT_NE(out.find(title), std::string::npos) << "the header part";
    for (const guide::Menu& menu : guide::guide_menus()) {
      for (std::size_t k = 1; k < menu.size(); ++k)
        EXPECT_NE(out.find("Menu \xC4> " + menu.front().text + " \xAF " + menu[k].text), std::string::npos)
            << menu[k].text;
    }
    guide::close_guide_file();
  }
}

// quillor --export writes what the export of the whole guide writes, byte
// for byte, and its UTF-8 form reads back to the same text.
TEST_F(RealGuides, TheCommandLineExportIsTheWholeGuideExport) {
  std::vector<std::string> files = shared_guides();
  if (files.empty()) GTEST_SKIP() << "no real guides in " << QUILLOR_SHARED_GUIDES;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    a().whole_guide = a().raw_chars = true;
    a().header = a().menu = a().page = a().guide_list = false;
    const std::string name = open_real(file, "TOUT");
    ASSERT_TRUE(guide::is_guide_open());
    const std::string interactive = export_as(name);
    guide::close_guide_file();
    EXPECT_NE(interactive.find("<<< Guide Norton: "), std::string::npos) << "a whole export to compare with";

    app::Request request;
    request.action = app::Request::Action::kExport;
    request.guide = file;
    std::ostringstream out, err;
    EXPECT_EQ(app::export_guide(request, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), interactive);
    request.utf8 = true;
    std::ostringstream utf8;
    EXPECT_EQ(app::export_guide(request, utf8, err), 0) << err.str();
    std::string back;
    for (char c : utf8.str()) back += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(cp437::from_utf8(back), interactive);
  }
}

}  // namespace
}  // namespace quillor::test
