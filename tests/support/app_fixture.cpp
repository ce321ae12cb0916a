/*
 * Test helpers that put files into the run's temporary directory and look at the screen, live or
 * as kept by record(). Call record() before run(), since its callbacks fill `snapshots` at the key
 * waits that seen() and times_seen() search later.
 */
#include "support/app_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/base/file.h"
#include "platform/base/strings.h"

namespace quillor::test {

AppTest::AppTest() = default;

AppTest::~AppTest() = default;

std::string AppTest::guide(std::string_view name, GuideBuilder& builder) {
  std::string path = dir.file(name);
  builder.write(path);
  return path;
}

std::string AppTest::file(std::string_view name, std::string_view bytes) {
  std::string path = dir.file(name);
  write_bytes(path, bytes);
  return path;
}

void AppTest::record(int waits, std::function<void()> also) {
  for (int i = 0; i < waits; ++i)
    screen.at_wait([this, also] {
      snapshots.push_back(screen.dump());
      // An empty std::function throws when called, so the default `also` is skipped.
      if (also) also();
    });
}

namespace {
// A match must lie within one row; text wrapped over two rows is not found.
bool holds(const std::vector<std::string>& shot, std::string_view text) {
  for (const auto& row : shot)
    if (row.find(text) != std::string::npos) return true;
  return false;
}
}  // namespace

const std::vector<std::string>* AppTest::seen(std::string_view utf8_text) const {
  // The pointer returned leads into `snapshots` and dangles once a later wait adds a screen and
  // the vector reallocates.
  for (const auto& shot : snapshots)
    if (holds(shot, utf8_text)) return &shot;
  return nullptr;
}

int AppTest::times_seen(std::string_view utf8_text) const {
  int n = 0;
  for (const auto& shot : snapshots) n += holds(shot, utf8_text) ? 1 : 0;
  return n;
}

std::string AppTest::line(int row) const { return platform::trim_right(screen.row(row)); }

bool AppTest::shows(std::string_view utf8_text) const {
  for (int r = 0; r < con::kRows; ++r)
    if (screen.row(r).find(utf8_text) != std::string::npos) return true;
  return false;
}

}  // namespace quillor::test
