#include "diag/probes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "diag/program_dir.h"
#include "platform/base/cp437.h"
#include "platform/console/console.h"
#include "support/reset_all.h"
#include "support/temp_dir.h"

using namespace quillor;
using namespace quillor::literals;
namespace fs = std::filesystem;

namespace {

TEST(Probes, OriginIsTheRunningProgram) {
  const std::string origin = diag::program_path();
  ASSERT_FALSE(origin.empty());
  EXPECT_EQ(origin.front(), '/');
  EXPECT_EQ(fs::path(origin).filename(), "test_diag");
  EXPECT_TRUE(fs::equivalent(origin, "/proc/self/exe"));
  EXPECT_EQ(diag::find_program_places().program, fs::path(origin).parent_path().string() + "/");
  EXPECT_EQ(diag::current_drive(), "");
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
    EXPECT_EQ(diag::decode_printer_status(c.status, text), c.ready) << std::hex << c.status;
    EXPECT_EQ(text, c.text) << std::hex << c.status;
  }
}

class IsPrinterTest : public ::testing::Test {
 protected:
  // Resets on both sides, so a test neither inherits state nor leaves any; the port variables
  // belong to the process and go too.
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
    EXPECT_FALSE(diag::is_printer_ready(port, text)) << port;
    EXPECT_EQ(text, "Erreur") << port;
  }
}

TEST_F(IsPrinterTest, RedirectedPortsAnswerFromTheirTarget) {
  std::string text;
  ::setenv("QUILLOR_LPT1", (dir_ + "/lpt1.prn").c_str(), 1);
  EXPECT_TRUE(diag::is_printer_ready(text)) << "port 1 by default, a file is ready";
  EXPECT_EQ(text, "Prête"_cp);

  ::setenv("QUILLOR_LPT2", "/dev/lp9", 1);
  EXPECT_FALSE(diag::is_printer_ready(2, text));
  EXPECT_EQ(text, "non connectée (port abscent)"_cp);

  ::setenv("QUILLOR_LPT2", dir_.c_str(), 1);  // a directory cannot print
  EXPECT_FALSE(diag::is_printer_ready(2, text));
  EXPECT_EQ(text, "Erreur");
}

}  // namespace

namespace quillor::test {
namespace {

// A kernel of our own: the files the probes read, under a scratch tree.
class KernelTree : public ::testing::Test {
 protected:
  KernelTree() {
    // The body runs once `root` exists. None of the three folders is made here, so a test begins
    // with every probed file absent.
    auto& s = diag::probe_state();
    s.proc = root.file("proc");
    s.sys = root.file("sys");
    s.dev = root.file("dev");
  }
  // Runs before `root` is destroyed, so the probes stop pointing at the tree before it goes.
  ~KernelTree() override { diag::reset_probes(); }

  // Putting the same path again replaces its content; tests with successive figures rely on it.
  void put(const std::string& relative, std::string_view text) {
    const fs::path path = root.file(relative);
    fs::create_directories(path.parent_path());
    write_bytes(path.string(), text);
  }
  void folder(const std::string& relative) { fs::create_directories(root.file(relative)); }

  TempDir root;
};

TEST_F(KernelTree, MachineVendorAndFirmwareDate) {
  struct Case {
    std::string vendor;  // "" = no file
    std::string brand;
  };
  const Case cases[] = {
      {"", "Machine inconnue"},
      {"IBM Corp.\n", "IBM ou compatible PC"},
      {"Compaq Computer Corporation\n", "COMPAQ"},
      {"olivetti\n", "OLIVETTI"},
      {"  LENOVO  \n", "LENOVO"},
      {"\n", "Machine inconnue"},
  };
  for (const Case& c : cases) {
    fs::remove_all(root.file("sys"));
    if (!c.vendor.empty()) put("sys/class/dmi/id/sys_vendor", c.vendor);
    EXPECT_EQ(diag::machine_brand(), c.brand) << c.vendor;
  }
  EXPECT_EQ(diag::firmware_date(), "?");
  put("sys/class/dmi/id/bios_date", "03/14/2019\n");
  EXPECT_EQ(diag::firmware_date(), "03/14/2019");
}

TEST_F(KernelTree, EquipmentCountsWhatTheKernelLists) {
  put("sys/class/tty/ttyS0/type", "4\n");
  put("sys/class/tty/ttyS1/type", "0\n");  // a possible port without a UART
  put("sys/class/tty/ttyS2/type", "4\n");
  put("sys/class/tty/tty1/dev", "4:1\n");
  folder("sys/block/fd0");
  folder("sys/block/vda");
  put("proc/cpuinfo", "processor\t: 0\nflags\t\t: fpu vme de pse tsc\n\nprocessor\t: 1\nflags\t\t: fpu vme\n");
  diag::Equipment e = diag::machine_equipment();
  EXPECT_EQ(e.serial, 2);
  EXPECT_EQ(e.diskettes, 1);
  EXPECT_EQ(e.coprocessor, 1);
  EXPECT_EQ(e.hard_disks, 0) << "no mounts file";

  put("proc/cpuinfo", "processor\t: 0\nflags\t\t: vme fpu_exception de\n");
  EXPECT_EQ(diag::machine_equipment().coprocessor, 0) << "a word that only begins with fpu";
  put("proc/cpuinfo", "processor\t: 0\nFeatures\t: fp asimd evtstrm\n");
  EXPECT_EQ(diag::machine_equipment().coprocessor, 1);
}

TEST_F(KernelTree, MouseAmongTheInputDevices) {
  EXPECT_FALSE(diag::has_mouse()) << "no file";
  put("proc/bus/input/devices",
      "I: Bus=0011 Vendor=0001\nN: Name=\"AT Translated Set 2 keyboard\"\nH: Handlers=sysrq kbd event0 leds\n\n");
  EXPECT_FALSE(diag::has_mouse());
  put("proc/bus/input/devices",
      "H: Handlers=sysrq kbd event0 leds\n\nN: Name=\"ImExPS/2 Generic Explorer Mouse\"\nH: Handlers=event2 mouse0\n");
  EXPECT_TRUE(diag::has_mouse());
}

TEST_F(KernelTree, MemoryFigures) {
  EXPECT_EQ(diag::extended_memory(), -1);
  put("proc/meminfo",
      "MemTotal:       16303092 kB\nMemFree:          812344 kB\nMemAvailable:    9876543 kB\n"
      "SwapTotal:       2097148 kB\nSwapFree:        2000000 kB\n");
  EXPECT_EQ(diag::extended_memory(), 16303092);
  const diag::MemoryFigures m = diag::memory_figures();
  EXPECT_EQ(m.available_kb, 9876543);
  EXPECT_EQ(m.swap_free_kb, 2000000);
  EXPECT_GE(m.heap_kb, 0) << "the allocator answers (zero under a sanitizer that replaces it)";
  EXPECT_EQ(diag::free_memory(), std::int64_t{9876543} * 1024);
}

TEST_F(KernelTree, DisksAreTheLocalFileSystemsEachDeviceOnce) {
  folder("mnt one");
  folder("two");
  folder("bind");
  put("dev/fake1", "");
  put("dev/fake2", "");
  fs::create_directories(root.file("dev/disk/by-label"));
  fs::create_symlink("../../fake1", root.file("dev/disk/by-label/MY\\x20DISK.V1"));
  const std::string r = root.path();
  put("proc/self/mounts",
      "proc /proc proc rw,relatime 0 0\n"
      "/dev/fake1 " +
          r +
          "/mnt\\040one ext4 rw,relatime 0 0\n"
          "tmpfs /dev/shm tmpfs rw 0 0\n"
          "server:/export " +
          r +
          "/net nfs rw 0 0\n"
          "/dev/fake1 " +
          r +
          "/bind ext4 rw 0 0\n"
          "/dev/fake2 " +
          r +
          "/two xfs rw 0 0\n"
          "/dev/fake3 " +
          r + "/gone ext4 rw 0 0\n");
  const std::vector<diag::Disk> disks = diag::disks();
  ASSERT_EQ(disks.size(), 3u);
  EXPECT_EQ(disks[0].device, "/dev/fake1");
  EXPECT_EQ(disks[0].mount_point, r + "/mnt one");
  EXPECT_EQ(disks[1].mount_point, r + "/two");
  EXPECT_EQ(diag::machine_equipment().hard_disks, 3);

  const diag::DriveSpace space = diag::drive_space(3);
  EXPECT_GT(space.total, 0);
  EXPECT_GE(space.total, space.free);
  for (int invalid : {1, 2, 5, 9}) {
    const diag::DriveSpace none = diag::drive_space(invalid);
    EXPECT_EQ(none.total, 0) << invalid;
    EXPECT_EQ(none.free, 0) << invalid;
  }
  EXPECT_GT(diag::drive_space(0).total, 0) << "the current directory's file system";

  const std::vector<std::string> lines = diag::disk_report_lines(3);
  ASSERT_EQ(lines.size(), 8u) << "the mount point that is gone gives no lines";
  EXPECT_EQ(lines[0], std::string("     + Unité de Disque          : "_cp) + r + "/mnt one");
  EXPECT_EQ(lines[1], "          -> Label du volume    : MY DISKV1");
  EXPECT_EQ(lines[2].substr(0, 34), "          -> Espace total       : ");
  EXPECT_EQ(lines[2].substr(lines[2].size() - 7), " octets");
  EXPECT_EQ(lines[5], "          -> Label du volume    : Aucun");
  EXPECT_EQ(diag::disk_report_lines(1).size(), 4u) << "only drives 3 to count + 2";
}

TEST_F(KernelTree, WhatHasNoEquivalentGivesItsFailureAnswer) {
  EXPECT_EQ(diag::dos_version(), "");
  EXPECT_EQ(diag::current_drive(), "");
  EXPECT_EQ(diag::conventional_memory(), 0);
  EXPECT_EQ(diag::expanded_memory_code(), -1);
  EXPECT_EQ(diag::expanded_memory_text(), "Erreur d'exécution du test..."_cp);
  const diag::VideoInfo video = diag::video_facts();
  EXPECT_EQ(video.adapter, "Non déterminée"_cp);
  EXPECT_EQ(diag::diskette_drive_texts(), std::vector<std::string>{std::string("Non déterminé"_cp)});
}

TEST(KeyboardToggles, OffALinuxConsoleOnlyTheInsertModeIsKnown) {
  const int null_fd = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(null_fd, 0);
  diag::probe_state().console_fd = null_fd;
  for (bool insert : {false, true}) {
    con::settings().insert = insert;
    std::array<bool, 4> flags{true, true, true, true};
    diag::read_keyboard_toggles(flags);
    EXPECT_EQ(flags, (std::array<bool, 4>{insert, false, false, false}));
  }
  ::close(null_fd);
  diag::reset_probes();
  con::reset();
}

TEST(Environment, EveryStringInTheProcessOrder) {
  ::setenv("QUILLOR_PROBE_A", "un", 1);
  ::setenv("QUILLOR_PROBE_B", "deux=trois", 1);
  const std::vector<std::string> env = diag::environment_strings();
  const auto a = std::find(env.begin(), env.end(), "QUILLOR_PROBE_A=un");
  const auto b = std::find(env.begin(), env.end(), "QUILLOR_PROBE_B=deux=trois");
  EXPECT_NE(a, env.end());
  EXPECT_NE(b, env.end());
  EXPECT_LT(a, b) << "set one after the other";
  ::unsetenv("QUILLOR_PROBE_A");
  ::unsetenv("QUILLOR_PROBE_B");
  const std::vector<std::string> after = diag::environment_strings();
  EXPECT_EQ(std::find(after.begin(), after.end(), "QUILLOR_PROBE_A=un"), after.end());
}

TEST(FileSystems, SameAndDifferent) {
  TempDir a;
  fs::create_directories(a.file("sous"));
  EXPECT_TRUE(diag::same_file_system(a.path(), a.file("sous")));
  EXPECT_FALSE(diag::same_file_system(a.path(), "/proc"));
  // A path that cannot be examined counts as different, not as an error.
  EXPECT_FALSE(diag::same_file_system(a.path(), a.file("absent")));
}

}  // namespace
}  // namespace quillor::test
