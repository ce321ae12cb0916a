// Printer runs, captured through the port redirection: the text of an
// export in character mode 1 with a form feed after it, the page ejected
// after an abandon, the retry question for a printer that is not ready and
// for one that fails while the run writes.
#include "platform/base/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "guide/guide.h"
#include "platform/base/error.h"
#include "platform/console/keys.h"
#include "print/print.h"
#include "print_fixture.h"

namespace quillor::test {
namespace {

using Lines = std::vector<std::string>;

// Points a printer port somewhere else for the test's lifetime.
class Redirect {
 public:
  Redirect(int port, const std::string& path) : var_("QUILLOR_LPT" + std::to_string(port)) {
    ::setenv(var_.c_str(), path.c_str(), 1);
  }
  ~Redirect() { ::unsetenv(var_.c_str()); }
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

 private:
  std::string var_;
};

class Printing : public PrintTest {
 protected:
  Printing() {
    a().guide_list = false;
    a().whole_guide = true;
    GuideBuilder g;
    auto list = g.short_entry();
    auto text = g.long_entry({"Bip^C07!",
                              "Tab\x09"
                              "fin"});
    g.item(list, "Vers le texte", text);
    open(g, "IMPR.NG");
  }
  // Answers of a printer run on port `port`.
  void to_printer(int port) {
    a().destination = print::Destination::kPrinter;
    a().port = std::to_string(port);
  }
  // The port's state as the probe would give it, answer after answer; the
  // last one stays.
  void port_states(std::vector<std::pair<bool, std::string>> states) {
    auto hooks = print::hooks();
    hooks.printer_state = [this, states](int port, std::string& text) {
      asked_ports.push_back(port);
      const auto& s = states[std::min(asked_ports.size(), states.size()) - 1];
      text = s.second;
      return s.first;
    };
    print::set_hooks(hooks);
  }
  std::vector<int> asked_ports;
};

TEST_F(Printing, APrinterRunIsTheExportInModeOneWithAFormFeed) {
  a().raw_chars = false;
  std::string exported = export_as("MODE");
  ASSERT_NE(exported.find("Bip\xF9!"), std::string::npos);
  forget_seen();

  Redirect lpt2(2, path("lpt2.prn"));
  to_printer(2);
  a().raw_chars = true;  // printed text is always in mode 1
  answer(" Fin ", {keys::kEnter});
  print::run_print_job();
  EXPECT_EQ(bytes_of("lpt2.prn"), exported + "\f");
  EXPECT_TRUE(saw("Impression terminée avec succés !"));
  EXPECT_FALSE(saw("MODE.TXT")) << "a printer run names no file";
}

TEST_F(Printing, AnAbandonedRunStillEjectsThePage) {
  Redirect lpt1(1, path("lpt1.prn"));
  to_printer(1);
  answer(" Impression", {keys::kEsc});
  answer(" Abandon ? ", {'o'});
  answer(" Fin ", {keys::kEnter});
  print::run_print_job();
  EXPECT_EQ(bytes_of("lpt1.prn"), printed(banner()) + "\f");
  EXPECT_TRUE(saw("l'Impression ?"));
  EXPECT_TRUE(saw("Impression non achevée..."));
}

TEST_F(Printing, APrinterNotReadyIsAskedAboutWithItsState) {
  Redirect lpt2(2, path("lpt2.prn"));
  port_states({{false, "sans papier..."}});
  // Printer, port 2, then through the whole guide, the menu, the header
  // and the list to launching.
  step({}, {keys::kEnter, '2', keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter});
  answer("Voulez-vous réessayer ?", {'n'});
  print::print_guide();
  EXPECT_TRUE(saw("L'imprimante en LPT2 est sans papier..."));
  EXPECT_TRUE(saw(" Problème ! "));
  EXPECT_EQ(asked_ports, (std::vector<int>{2}));
  EXPECT_FALSE(std::filesystem::exists(path("lpt2.prn"))) << "nothing is written";
}

TEST_F(Printing, YesToTheQuestionTestsThePrinterAgain) {
  Redirect lpt2(2, path("lpt2.prn"));
  port_states({{false, "non disponible..."}, {true, "Prête"}});
  step({}, {keys::kEnter, '2', keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter});
  answer("Voulez-vous réessayer ?", {'o'});
  answer(" Fin ", {keys::kEnter});
  print::print_guide();
  EXPECT_EQ(asked_ports, (std::vector<int>{2, 2}));
  std::string out = bytes_of("lpt2.prn");
  EXPECT_EQ(out.substr(out.size() - 1), "\f");
  EXPECT_NE(out.find("Vers le texte"), std::string::npos);
}

TEST_F(Printing, AFailingPortAnsweredNoEndsTheRunWithoutFormFeed) {
  Redirect lpt1(1, "/dev/full");
  to_printer(1);
  port_states({{false, "sans papier..."}});
  bool before_called = false;
  platform::set_error_handler([&before_called](platform::ErrorRecord&) {
    before_called = true;
    return platform::Answer::use_default();
  });
  answer("Voulez-vous réessayer ?", {'n'});
  answer(" Fin ", {keys::kEnter});
  print::run_print_job();
  EXPECT_TRUE(saw("L'imprimante en LPT1 est sans papier..."));
  EXPECT_TRUE(saw("Impression non achevée..."));
  EXPECT_TRUE(a().abandoned);
  EXPECT_FALSE(before_called) << "printer errors are the run's own";
  // The handler in force before the run is back.
  platform::ErrorRecord other;
  platform::call_error_handler(other);
  EXPECT_TRUE(before_called);
}

TEST_F(Printing, APortThatComesBackIsWrittenToInFull) {
  // The port's file cannot be opened until its directory exists: the first
  // write fails, the retry the user asks for succeeds.
  std::string dir_path = path("plus-tard");
  Redirect lpt3(3, dir_path + "/lpt3.prn");
  to_printer(3);
  auto hooks = print::hooks();
  hooks.printer_state = [&dir_path](int, std::string& text) {
    std::filesystem::create_directory(dir_path);
    text = "Prête";
    return true;
  };
  print::set_hooks(hooks);
  answer("Voulez-vous réessayer ?", {'o'});
  answer(" Fin ", {keys::kEnter});
  print::run_print_job();
  EXPECT_TRUE(saw("L'imprimante en LPT3 est en erreur :"));
  EXPECT_TRUE(saw("Fichier introuvable"));
  Lines expected = banner() + guide_title("IMPR.NG") +
                   // The literal is split so that the escape stops before "f".
                   Lines{"Vers le texte",
                         "",
                         "Bip\xF9!",
                         "Tab\xF9"
                         "fin",
                         "",
                         separator(),
                         ""};  // NOLINT(bugprone-suspicious-missing-comma)
  EXPECT_EQ(bytes_of("plus-tard/lpt3.prn"), printed(expected) + "\f");
  EXPECT_TRUE(saw("Impression terminée avec succés !"));
}

TEST_F(Printing, TheSystemProbeAnswersWithoutAHook) {
  {
    Redirect lpt1(1, path("lpt1.prn"));
    a().port = '1';
    EXPECT_TRUE(print::wait_for_printer()) << "a file is always ready";
  }
  Redirect lpt1(1, "/dev/quillor-sans-imprimante");
  answer("Voulez-vous réessayer ?", {'n'});
  EXPECT_FALSE(print::wait_for_printer());
  EXPECT_TRUE(saw("L'imprimante en LPT1 est non connectée (port abscent)"));
}

// A write to a pipe whose reader is gone fails (EPIPE) rather than ending
// the process, as the program's terminal arranges.
class IgnorePipeSignal {
 public:
  IgnorePipeSignal() : previous_(::signal(SIGPIPE, SIG_IGN)) {}
  ~IgnorePipeSignal() { ::signal(SIGPIPE, previous_); }
  IgnorePipeSignal(const IgnorePipeSignal&) = delete;
  IgnorePipeSignal& operator=(const IgnorePipeSignal&) = delete;

 private:
  sighandler_t previous_;
};

// A FIFO standing for the printer, whose reading end the test holds and
// never reads: the printer takes a few kilobytes, then nothing.
class StalledPipe {
 public:
  explicit StalledPipe(const std::string& path) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    reader_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE(reader_, 0);
    ::fcntl(reader_, F_SETPIPE_SZ, 4096);
  }
  ~StalledPipe() { close(); }
  StalledPipe(const StalledPipe&) = delete;
  StalledPipe& operator=(const StalledPipe&) = delete;
  // The reader goes away.
  void close() {
    if (reader_ >= 0) ::close(reader_);
    reader_ = -1;
  }

 private:
  int reader_ = -1;
};

// A FIFO standing for the printer, read by a plain `cat fifo > out`: a
// reader that leaves at its first end of file.
class CatReader {
 public:
  CatReader(const std::string& fifo, const std::string& out) : out_(out) {
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
      if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) ::_exit(127);
      ::execl("/bin/cat", "cat", fifo.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Until cat waits in its opening for a writer to come.
    for (int turn = 0; turn < 500 && waiting_in() != "wait_for_partner"; ++turn)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(waiting_in(), "wait_for_partner");
  }
  ~CatReader() { finish(); }
  CatReader(const CatReader&) = delete;
  CatReader& operator=(const CatReader&) = delete;

  // What cat wrote, once it has ended (killed after five seconds).
  std::string finish() {
    for (int turn = 0; pid_ > 0 && turn < 500; ++turn) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
      else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (pid_ > 0) {
      ADD_FAILURE() << "cat did not end";
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    std::ifstream in(out_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string waiting_in() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/wchan");
    std::string where;
    std::getline(in, where);
    return where;
  }
  std::string out_;
  pid_t pid_ = -1;
};

// The check before a printer run opens the pipe to learn whether it has a
// reader: the reader must not take that for the end of its input. The
// printout arrives whole, and the reader ends with the program.
TEST_F(Printing, APrinterPipeReadByCatGetsThePrintoutWhole) {
  a().raw_chars = false;
  const std::string exported = export_as("MODE");
  forget_seen();
  IgnorePipeSignal no_signal;
  CatReader cat(path("lpt1.fifo"), path("lpt1.out"));
  Redirect lpt1(1, path("lpt1.fifo"));
  to_printer(1);
  a().raw_chars = true;
  ASSERT_TRUE(print::wait_for_printer());
  answer(" Fin ", {keys::kEnter});
  print::run_print_job();
  EXPECT_TRUE(saw("Impression terminée avec succés !"));
  EXPECT_FALSE(saw("non connectée")) << "the reader was still there";
  platform::reset_printer();  // as at the end of the program
  EXPECT_EQ(cat.finish(), exported + "\f");
}

// Lines enough for several blocks of output.
class LongPrinting : public Printing {
 protected:
  LongPrinting() {
    GuideBuilder g;
    auto list = g.short_entry();
    for (int i = 1; i <= 3; ++i)
      g.item(list, "Texte " + std::to_string(i), g.long_entry(Lines(1000, std::string(60, 'x'))));
    open(g, "LONG.NG");
    to_printer(1);
  }
};

// The printer question names what failed, asks again at every failure the
// user chose to retry, and "Non" stops the run there.
TEST_F(Printing, AFullDeviceIsPutToTheUserUntilHeStops) {
  Redirect lpt1(1, "/dev/full");
  to_printer(1);
  answer("Voulez-vous réessayer ?", {'o'});
  answer("Voulez-vous réessayer ?", {'n'});
  answer(" Fin ", {keys::kEnter});
  print::run_print_job();
  EXPECT_EQ(script.times_saw("L'imprimante en LPT1 est en erreur :"), 2) << "asked again after the retry";
  EXPECT_TRUE(saw("Plus de papier dans l'Imprimante"));
  EXPECT_TRUE(saw("Impression non achevée..."));
  EXPECT_TRUE(a().abandoned);
}

// A small file system of its own, full after a few kilobytes.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& dir) : dir_(dir) {
    std::filesystem::create_directory(dir_);
    mounted_ = ::geteuid() == 0 && ::mount("quillor-test", dir_.c_str(), "tmpfs", 0, "size=16k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string dir_;
  bool mounted_ = false;
};

TEST_F(LongPrinting, AFileOnAFullDiskIsPutToTheUser) {
  SmallDisk disk(path("petit"));
  if (!disk.mounted()) GTEST_SKIP() << "a small tmpfs needs root (or mount failed): not tried";
  Redirect lpt1(1, path("petit/lpt1.prn"));
  answer("Voulez-vous réessayer ?", {'n'});
  answer(" Fin ", {keys::kEnter});
  print::run_print_job();
  EXPECT_TRUE(saw("L'imprimante en LPT1 est en erreur :"));
  EXPECT_TRUE(saw("Erreur d'écriture"));
  EXPECT_TRUE(saw("Impression non achevée..."));
}

// The printer stops taking data: after the patience allowed (shortened
// here) the question says it does not answer; "Oui" waits again. Then its
// reader goes away: the write fails and the question names the failure.
TEST_F(LongPrinting, APrinterPipeThatStopsReadingThenClosesIsPutToTheUser) {
  IgnorePipeSignal no_signal;
  StalledPipe pipe(path("lpt1.fifo"));
  Redirect lpt1(1, path("lpt1.fifo"));
  platform::set_printer_patience(0.2);
  answer("ne répond pas", {'o'});
  script.answer("ne répond pas", {'o'}, 0, [&pipe] { pipe.close(); });
  answer("Voulez-vous réessayer ?", {'n'});
  answer(" Fin ", {keys::kEnter});
  print::run_print_job();
  EXPECT_EQ(script.times_saw("L'imprimante en LPT1 ne répond pas"), 2);
  EXPECT_TRUE(saw("Erreur d'écriture"));
  EXPECT_TRUE(saw("Impression non achevée..."));
}

// Escape while the printer takes no data brings the abandon question at
// once, well before the printer would be said not to answer.
TEST_F(LongPrinting, EscapeIsSeenWhileThePrinterTakesNoData) {
  StalledPipe pipe(path("lpt1.fifo"));
  Redirect lpt1(1, path("lpt1.fifo"));
  // The checks between lines look at the keys at the start only: the
  // Escape goes to the printer's wait.
  print::set_check_pace({1e9, 1e9, {}});
  answer(" Impression", {keys::kEsc}, 1);
  answer(" Abandon ? ", {'o'});
  answer(" Fin ", {keys::kEnter});
  print::run_print_job();
  EXPECT_TRUE(saw("l'Impression ?"));
  EXPECT_TRUE(saw("Impression non achevée..."));
  EXPECT_FALSE(saw("ne répond pas"));
  EXPECT_TRUE(a().abandoned);
}

}  // namespace
}  // namespace quillor::test
