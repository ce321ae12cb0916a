/*
 * Builds changed copies of strings and measures them in bytes; the input views are left alone.
 */
#include "ui/text_util.h"

namespace quillor::ui::text {

std::string without_tildes(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != '~') out += c;
  return out;
}

// `from` must not be empty, since the scan advances by its length.
std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t at = 0;
  while (true) {
    auto hit = s.find(from, at);
    out += s.substr(at, hit - at);
    if (hit == std::string_view::npos) break;
    out += to;
    at = hit + from.size();
  }
  return out;
}

int length(std::string_view s) { return static_cast<int>(s.size()); }

}  // namespace quillor::ui::text
