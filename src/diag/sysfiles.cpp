/*
 * Reads a file into memory in blocks and cuts the text into lines and words. The string from read
 * feeds first_line directly, while lines and has_word work on text the caller holds; a failed open
 * gives an empty result, not an error.
 */
#include "diag/sysfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/strings.h"

namespace quillor::diag::sysfiles {

std::string read(const std::string& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  std::string out;
  char block[4096];
  while (out.size() < limit) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    // End of file and a failed read both stop here, keeping the bytes already gathered.
    if (n <= 0) break;
    out.append(block, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // Whole blocks are appended, so a limit of 5000 may gather 8192 bytes before this cut.
  if (out.size() > limit) out.resize(limit);
  return out;
}

std::string first_line(const std::string& path) {
  const std::string text = read(path, 4096);
  return platform::trim_both(std::string_view(text).substr(0, text.find('\n')));
}

// The views point into `text`, whose bytes must outlive them. "a\n\nb\n" gives "a", "" and "b": a
// final newline adds no empty line.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const auto end = text.find('\n');
    out.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

bool has_word(std::string_view text, std::string_view word) {
  // The colon separates too, so "flags\t: fpu" holds "flags" and "fpu"; a newline does not.
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == ':'; };
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && blank(text[i])) ++i;
    std::size_t j = i;
    while (j < text.size() && !blank(text[j])) ++j;
    if (text.substr(i, j - i) == word) return true;
    i = j;
  }
  return false;
}

std::vector<std::string> entries(const std::string& dir, std::string_view prefix) {
  std::vector<std::string> out;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    // A name shorter than `prefix` simply fails to match, as substr stops at its end.
    if (name.substr(0, prefix.size()) == prefix && name != "." && name != "..") out.emplace_back(name);
  }
  ::closedir(d);
  return out;
}

}  // namespace quillor::diag::sysfiles
