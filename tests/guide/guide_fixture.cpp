/*
 * Gives each guide test freshly reset modules and an empty folder of its own, then turns built
 * guides or raw bytes into files in that folder and opens them. The constructor needs the current
 * test's name to choose the folder, so a fixture can only be built while a test runs. Tests write
 * a guide first, open it next, and then read records through the one visit that the guide module
 * keeps.
 */
#include "guide_fixture.h"

#include <filesystem>
#include <fstream>

namespace quillor::test {

namespace fs = std::filesystem;

GuideTest::GuideTest() {
  reset_all();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // A '/' in a test name would add folder levels, so it becomes '_'.
  for (char& c : name)
    if (c == '/') c = '_';
  dir_ = std::string(QUILLOR_TEST_TMP) + "/guide/" + name;
  fs::remove_all(dir_);
  fs::create_directories(dir_);
}

GuideTest::~GuideTest() { reset_all(); }

std::string GuideTest::path(std::string_view name) const { return dir_ + "/" + std::string(name); }

std::string GuideTest::write(GuideBuilder& builder, std::string_view name) {
  std::string p = path(name);
  builder.write(p);
  return p;
}

std::string GuideTest::write_bytes(const std::vector<std::uint8_t>& bytes, std::string_view name) {
  std::string p = path(name);
  // The stream is closed on return, so callers can open the file at once.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return p;
}

file::Handle GuideTest::open_scrambled(std::string_view plain) {
  std::vector<std::uint8_t> scrambled;
  for (char c : plain) scrambled.push_back(static_cast<std::uint8_t>(c) ^ GuideBuilder::kScramble);
  std::string p = write_bytes(scrambled, "records" + std::to_string(handles_.size()) + ".bin");
  file::Handle h = file::open(p, file::Mode::kRead);
  EXPECT_NE(h, file::kNoHandle) << p;
  handles_.push_back(h);
  return h;
}

void GuideTest::open(GuideBuilder& builder) {
  std::string error;
  ASSERT_TRUE(guide::open_guide(write(builder), error)) << error;
}

bool GuideTest::read_at(guide::Position position, guide::Action mode, int* type) {
  guide::VisitPosition* visit = guide::visit_position();
  // A visit already begun is kept, so kNextPage can go on from the page read before.
  if (!visit) visit = &guide::begin_visit();
  visit->position = position;
  int t = -1;
  bool ok = guide::read_visit_record(t, mode);
  if (type) *type = t;
  return ok;
}

}  // namespace quillor::test
