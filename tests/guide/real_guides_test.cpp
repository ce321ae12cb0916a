// Every real guide of the shared folder opens and every record reachable
// from its menus and its first entry reads, with no line wider than 78.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "guide_fixture.h"
#include "support/record_walk.h"

namespace quillor::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> real_guides() {
  std::vector<std::string> paths;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(QUILLOR_SHARED_GUIDES, ec))
    if (file::matches(e.path().filename().string(), "*.NG")) paths.push_back(e.path().string());
  std::sort(paths.begin(), paths.end());
  return paths;
}

class RealGuides : public GuideTest {};

TEST_F(RealGuides, EveryReachableRecordReads) {
  auto paths = real_guides();
  if (paths.empty()) GTEST_SKIP() << "no guides in " << QUILLOR_SHARED_GUIDES;
  for (const auto& p : paths) {
    SCOPED_TRACE(p);
    std::string error, title;
    ASSERT_TRUE(guide::is_guide_file(p, error, title)) << error;
    ASSERT_TRUE(guide::open_guide(p, error)) << error;
    EXPECT_EQ(guide::guide_header()->title, title);
    WalkReport r = walk_open_guide();
    EXPECT_GT(r.records, 0);
    EXPECT_EQ(r.failures, 0) << r.first_failure;
    EXPECT_EQ(r.wide_lines, 0) << r.first_wide;
    guide::close_guide_file();
  }
}

}  // namespace
}  // namespace quillor::test
