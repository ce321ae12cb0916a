// Small reads of the kernel's information files for the probes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillor::diag::sysfiles {

// The bytes of `path`, at most `limit` of them; "" when it cannot be read.
// Opened without waiting, so that no probe can block on an odd file.
std::string read(const std::string& path, std::size_t limit = 1 << 20);
// The first line of `path`, blanks around it removed.
std::string first_line(const std::string& path);
// The lines of a text.
std::vector<std::string_view> lines(std::string_view text);
// Whether the blank-separated words of `text` include `word`.
bool has_word(std::string_view text, std::string_view word);
// Names in directory `dir` that begin with `prefix`.
std::vector<std::string> entries(const std::string& dir, std::string_view prefix);

}  // namespace quillor::diag::sysfiles
