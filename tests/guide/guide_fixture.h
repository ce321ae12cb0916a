// Fixture of the guide tests: every module reset around each test, a
// scratch folder, and helpers to open built guides and raw bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "guide/guide.h"
#include "platform/base/file.h"
#include "support/guide_builder.h"
#include "support/reset_all.h"

namespace quillor::test {

class GuideTest : public ::testing::Test {
 protected:
  GuideTest();
  ~GuideTest() override;

  // A path in this test's own scratch folder.
  std::string path(std::string_view name) const;
  std::string write(GuideBuilder& builder, std::string_view name = "guide.ng");
  std::string write_bytes(const std::vector<std::uint8_t>& bytes, std::string_view name);
  // Opens unscrambled record bytes, scrambled as a guide holds them, at
  // position 0; the handle is closed by the fixture's reset.
  file::Handle open_scrambled(std::string_view plain);
  // Opens a built guide as the open guide; fails the test when it cannot.
  void open(GuideBuilder& builder);
  // Reads the record at `position` as the visit does.
  bool read_at(guide::Position position, guide::Action mode, int* type = nullptr);

 private:
  std::string dir_;
  std::vector<file::Handle> handles_;
};

// Bytes of a string literal, embedded 0 bytes included.
template <std::size_t N>
std::string bytes(const char (&s)[N]) {
  return std::string(s, N - 1);
}

}  // namespace quillor::test
