#include "ui/text_util.h"

namespace quillor::ui::text {

std::vector<std::string> split_commas(std::string_view list) {
  std::vector<std::string> pieces;
  while (true) {
    auto comma = list.find(',');
    pieces.emplace_back(list.substr(0, comma));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return pieces;
}

std::string trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

std::string centre(std::string_view s, int width) {
  if (width <= 0) return {};
  if (length(s) >= width) return std::string(s.substr(0, static_cast<std::size_t>(width)));
  int before = (width - length(s)) / 2;
  std::string out(static_cast<std::size_t>(before), ' ');
  out += s;
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

std::string pad_right(std::string_view s, int width) {
  std::string out(s.substr(0, static_cast<std::size_t>(width < 0 ? 0 : width)));
  out.resize(static_cast<std::size_t>(width < 0 ? 0 : width), ' ');
  return out;
}

std::string without_tildes(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != '~') out += c;
  return out;
}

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
