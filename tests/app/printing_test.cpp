// Whole-program runs against printers and files that fail: a full device,
// a pipe whose reader stops and then goes away, and a guide that became a
// FIFO after the finder listed it. Each ends with a question answered and
// the program quitting normally.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/printer.h"
#include "platform/console/keys.h"
#include "support/app_fixture.h"
#include "support/screen_script.h"

namespace quillor::test {
namespace {

// One menu item leading to a list of three long texts: output enough for
// several blocks.
GuideBuilder long_guide() {
  GuideBuilder g;
  g.title("Long");
  auto list = g.short_entry();
  for (int i = 1; i <= 3; ++i)
    g.item(list, "Texte " + std::to_string(i), g.long_entry(std::vector<std::string>(1000, std::string(60, 'x'))));
  g.prompt(g.menu("Textes"), "Tous", list);
  return g;
}

class Printers : public AppTest {
 protected:
  Printers() { guide("LONG.NG", g_); }
  ~Printers() override { ::unsetenv("QUILLOR_LPT1"); }

  // The about box, the guide, Alt-P, and the form's answers as they stand
  // (the printer, port 1, the whole guide, the list of guides) to launch.
  void print_on(const std::string& printer) {
    ::setenv("QUILLOR_LPT1", printer.c_str(), 1);
    screen.keys({keys::kEnter, keys::kEnter, keys::alt('P'), keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter,
                 keys::kEnter, keys::kEnter});
  }
  // The closing box, then Ctrl-Q once the list is back (the progress
  // window's half-second wait would take a key given with the box's).
  void then_quit() {
    script.answer(" Fin ", {keys::kEnter});
    script.answer("◄─┘ Texte", {keys::ctrl('Q')});
  }

  GuideBuilder g_ = long_guide();
  ScreenScript script{screen};
};

TEST_F(Printers, AFullDeviceAsksAndTheProgramQuits) {
  print_on("/dev/full");
  script.answer("Voulez-vous réessayer ?", {'n'});
  then_quit();
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(script.saw("L'imprimante en LPT1 est en erreur :"));
  EXPECT_TRUE(script.saw("Impression non achevée..."));
  EXPECT_EQ(script.left(), 0u);
}

TEST_F(Printers, APipeThatStopsReadingThenClosesAsksAndTheProgramQuits) {
  const auto previous = ::signal(SIGPIPE, SIG_IGN);  // as the program's terminal does
  const std::string fifo = dir.file("lpt1.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ::fcntl(reader, F_SETPIPE_SZ, 4096);
  platform::set_printer_patience(0.2);
  print_on(fifo);
  script.answer("ne répond pas", {'o'}, 0, [&reader] {
    ::close(reader);
    reader = -1;
  });
  script.answer("Voulez-vous réessayer ?", {'n'});
  then_quit();
  EXPECT_EQ(run(), 0);
  if (reader >= 0) ::close(reader);
  ::signal(SIGPIPE, previous);
  EXPECT_TRUE(script.saw("L'imprimante en LPT1 ne répond pas"));
  EXPECT_TRUE(script.saw("Erreur d'écriture"));
  EXPECT_EQ(script.left(), 0u);
}

// Listed as a file, then replaced by a FIFO before it is chosen: opening it
// would have waited for ever for a writer, or for bytes.
TEST_F(Printers, AGuideThatBecameAFifoAfterTheListingIsRefused) {
  screen.keys({keys::kEnter});  // the about box
  script.answer(" Ouvrir... ", {keys::kEnter}, 0, [this] {
    std::filesystem::remove(dir.file("LONG.NG"));
    ASSERT_EQ(::mkfifo(dir.file("LONG.NG").c_str(), 0600), 0);
  });
  script.answer("Erreur de lecture du Norton Guide :", {keys::kEnter});
  script.answer(" Ouvrir... ", {keys::ctrl('Q')});
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(script.saw("Fichier 'Norton Guide' incorrecte"));
  EXPECT_EQ(script.left(), 0u);
}

}  // namespace
}  // namespace quillor::test
