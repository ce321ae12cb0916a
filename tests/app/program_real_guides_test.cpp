// The whole program over copies of the real guides: every guide of the
// finder opens, shows its title line and its first screen, and lets the
// user go one level down.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/finder/finder.h"
#include "app/frame/menu.h"
#include "guide/registry.h"
#include "platform/base/cp437.h"
#include "platform/base/french.h"
#include "platform/console/keys.h"
#include "support/app_fixture.h"
#include "ui/menubar.h"

namespace quillor::test {
namespace {

namespace fs = std::filesystem;

class RealGuides : public AppTest {};

TEST_F(RealGuides, EveryGuideOpensAndShowsItsFirstScreen) {
  const fs::path shared = QUILLOR_SHARED_GUIDES;
  if (!fs::is_directory(shared)) GTEST_SKIP() << "no real guides in " << shared;
  std::vector<std::string> titles;
  for (const auto& entry : fs::directory_iterator(shared)) {
    std::string ext = entry.path().extension().string();
    if (french::upper(ext) != ".NG") continue;
    fs::copy_file(entry.path(), fs::path(dir.path()) / entry.path().filename());
    std::string error, title;
    if (guide::is_guide_file(entry.path().string(), error, title)) titles.push_back(title);
  }
  if (titles.empty()) GTEST_SKIP() << "no usable guide in " << shared;
  // The finder lists them by title.
  std::sort(titles.begin(), titles.end(),
            [](const std::string& a, const std::string& b) { return french::upper(a) < french::upper(b); });

  screen.keys({keys::kEnter, keys::kEnter});  // the about box, the first guide
  for (std::size_t next = 1; next <= titles.size(); ++next) {
    screen.keys({keys::kEnter, keys::kEsc, keys::alt('O'), keys::kHome});
    for (std::size_t i = 0; i < next && next < titles.size(); ++i) screen.keys({keys::kDown});
    screen.keys({next < titles.size() ? keys::kEnter : keys::kEsc});
  }
  screen.keys({keys::ctrl('Q')});
  record(static_cast<int>(screen.pending()) + 2);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(screen.pending(), 0u);
  EXPECT_FALSE(seen("Erreur de lecture"));
  for (const auto& title : titles) {
    std::string line = "<<< " + cp437::to_utf8(title) + " >>>";
    EXPECT_TRUE(seen(line)) << line;
  }
}

}  // namespace
}  // namespace quillor::test
