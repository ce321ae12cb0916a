#include "diag/probes.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/cp437.h"
#include "support/reset_all.h"
#include "support/temp_dir.h"

using namespace quillor;
using namespace quillor::literals;
namespace fs = std::filesystem;

namespace {

TEST(Probes, OriginIsTheRunningProgram) {
  const std::string origin = diag::ORIGIN();
  ASSERT_FALSE(origin.empty());
  EXPECT_EQ(origin.front(), '/');
  EXPECT_EQ(fs::path(origin).filename(), "test_diag");
  EXPECT_TRUE(fs::equivalent(origin, "/proc/self/exe"));
  EXPECT_EQ(diag::program_directory(), fs::path(origin).parent_path().string() + "/");
  EXPECT_EQ(diag::CURDRIVE(), "");
}

TEST(Probes, PrinterStatusTableFirstMatchingRuleWins) {
  struct Case {
    int status;
    std::string_view text;
    bool ready;
  };
  const Case cases[] = {
      {0x90, "Prête"_cp, true},
      {0xFF, "Prête"_cp, true},  // bits 7 and 4 win over every other bit
      {0xB8, "Prête"_cp, true},
      {0x28, "sans papier...", false},
      {0x38, "sans papier...", false},
      {0xA8, "sans papier...", false},
      {0x02, "non connectée (port abscent)"_cp, false},
      {0x00, "non disponible...", false},
      {0x10, "non disponible...", false},
      {0x03, "non disponible...", false},  // 2 exactly, not just bit 1
      {0x80, "abscente...", false},
      {0x88, "abscente...", false},
      {0xA0, "abscente...", false},
  };
  for (const Case& c : cases) {
    std::string text = "unchanged";
    EXPECT_EQ(diag::LIT_PRT_C(c.status, text), c.ready) << std::hex << c.status;
    EXPECT_EQ(text, c.text) << std::hex << c.status;
  }
}

class IsPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override { test::reset_all(); }
  void TearDown() override {
    test::reset_all();
    ::unsetenv("QUILLOR_LPT1");
    ::unsetenv("QUILLOR_LPT2");
  }
  test::TempDir tmp_;
  std::string dir_ = tmp_.path();
};

TEST_F(IsPrinterTest, PortsOutsideOneToThreeAreErrorsWithoutAsking) {
  for (int port : {0, 4, -1, 99}) {
    std::string text;
    EXPECT_FALSE(diag::IS_PRINTER(port, text)) << port;
    EXPECT_EQ(text, "Erreur") << port;
  }
}

TEST_F(IsPrinterTest, RedirectedPortsAnswerFromTheirTarget) {
  std::string text;
  ::setenv("QUILLOR_LPT1", (dir_ + "/lpt1.prn").c_str(), 1);
  EXPECT_TRUE(diag::IS_PRINTER(text)) << "port 1 by default, a file is ready";
  EXPECT_EQ(text, "Prête"_cp);

  ::setenv("QUILLOR_LPT2", "/dev/lp9", 1);
  EXPECT_FALSE(diag::IS_PRINTER(2, text));
  EXPECT_EQ(text, "non connectée (port abscent)"_cp);

  ::setenv("QUILLOR_LPT2", dir_.c_str(), 1);  // a directory cannot print
  EXPECT_FALSE(diag::IS_PRINTER(2, text));
  EXPECT_EQ(text, "Erreur");
}

}  // namespace
