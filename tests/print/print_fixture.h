// Fixture of the print tests: a fresh console, guide registry and print
// state, a scratch directory made current (exports are written there), and
// helpers to open built guides, show a record, mark items and answer the
// boxes a run opens.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "guide/guide.h"
#include "platform/base/memory_backend.h"
#include "print/print.h"
#include "support/app_fixture.h"
#include "support/console_fixture.h"
#include "support/guide_builder.h"
#include "support/screen_script.h"

namespace quillor::test {

// Bytes as a run writes them: CR LF before every line, none after the last.
std::string printed(std::initializer_list<std::string_view> lines);
std::string printed(const std::vector<std::string>& lines);
// `text` (CP437) in the middle of 80 columns with `left` blanks before it,
// the rest after it: the counts are written out in the tests on purpose.
std::string mid(int left, std::string_view text);
// The separator line and the banner as the tests expect them.
std::string separator();
std::vector<std::string> banner();
// The two lines that open the part of the open guide.
std::vector<std::string> guide_title(std::string_view file = "AIDE.NG");
// The lines of two texts, joined.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b);

class PrintTest : public ConsoleTest {
 protected:
  PrintTest();
  ~PrintTest() override;

  // Writes `builder` as `name` in the scratch directory and opens it as the
  // open guide; the name hook then gives its path.
  std::string open(GuideBuilder& builder, std::string_view name = "AIDE.NG");
  // The same with the guide a file `path` of `files` (its backend in use).
  void open_in(file::MemoryBackend& files, GuideBuilder& builder, const std::string& path);
  // Makes the record at `position` the one on screen, as the visit reads it.
  void show(guide::Position position);
  // Marks item `item` (1-based) of the list on screen.
  void mark(int item);
  // The finder's list the guide list section writes.
  void listed(std::vector<print::ListedGuide> guides);

  // Scripted answers (support/screen_script.h).
  void answer(std::string_view utf8_text, std::initializer_list<int> keys, int delay = 0) {
    script.answer(utf8_text, keys, delay);
  }
  void step(std::function<void()> check, std::initializer_list<int> keys = {}) { script.step(check, keys); }
  // Whether some row of the screen holds `utf8_text`.
  bool shows(std::string_view utf8_text) const;
  const std::vector<std::string>& seen() const { return script.seen(); }
  bool saw(std::string_view utf8_text) const { return script.saw(utf8_text); }
  void forget_seen() { script.forget_seen(); }

  // An export run with the answers as they stand under the name `name`:
  // accepts the name as the form would, runs the engine, closing the
  // " Fin " box, and gives the bytes of NAME.TXT.
  std::string export_as(std::string_view name = "SORTIE");
  // The bytes of a file of the scratch directory.
  std::string bytes_of(std::string_view name) const;

  print::Answers& a() { return print::answers(); }
  std::string path(std::string_view name) const { return dir.file(name); }

  TempDir dir;
  ScreenScript script{screen};

 private:
  InDirectory here_;
};

}  // namespace quillor::test
