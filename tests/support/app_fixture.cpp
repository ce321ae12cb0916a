#include "support/app_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/file.h"

namespace quillor::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quillor-app-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = buffer.data();
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have made files read-only; the directory is ours to remove.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(std::string_view name) const { return path_ + "/" + std::string(name); }

InDirectory::InDirectory(const std::string& dir) : previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(dir);
}

InDirectory::~InDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

AppTest::AppTest() = default;

AppTest::~AppTest() { file::reset(); }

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
      if (also) also();
    });
}

namespace {
bool holds(const std::vector<std::string>& shot, std::string_view text) {
  for (const auto& row : shot)
    if (row.find(text) != std::string::npos) return true;
  return false;
}
}  // namespace

const std::vector<std::string>* AppTest::seen(std::string_view utf8_text) const {
  for (const auto& shot : snapshots)
    if (holds(shot, utf8_text)) return &shot;
  return nullptr;
}

int AppTest::times_seen(std::string_view utf8_text) const {
  int n = 0;
  for (const auto& shot : snapshots) n += holds(shot, utf8_text) ? 1 : 0;
  return n;
}

std::string AppTest::line(int row) const {
  std::string text = screen.row(row);
  auto last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

bool AppTest::shows(std::string_view utf8_text) const {
  for (int r = 0; r < con::kRows; ++r)
    if (screen.row(r).find(utf8_text) != std::string::npos) return true;
  return false;
}

}  // namespace quillor::test
