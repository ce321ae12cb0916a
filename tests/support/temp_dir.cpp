/*
 * Gives a test a place of its own on disk and puts the process back afterwards, with constructors
 * that throw on failure and destructors that ignore errors. An InDirectory on a TempDir's path
 * belongs after it in the scope: destroyed first, it leaves the directory before that is removed.
 * read_bytes() and write_bytes() work in binary mode, so line ends pass unchanged.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace quillor::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quillor-test-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  // mkdtemp() writes the chosen name over the X's in place, so it needs a writable buffer with a
  // closing NUL.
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

}  // namespace quillor::test
