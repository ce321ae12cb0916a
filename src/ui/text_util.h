// Small text helpers shared by the toolkit's widgets (not part of its interface).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillor::ui::text {

// Pieces between commas, unchanged (blanks kept); no comma gives one piece.
std::vector<std::string> split_commas(std::string_view list);
std::string trim(std::string_view s);
// `s` centred in `width` columns, the odd blank on the right; cut when longer.
std::string centre(std::string_view s, int width);
// `s` padded with blanks on the right to `width`; cut when longer.
std::string pad_right(std::string_view s, int width);
std::string without_tildes(std::string_view s);
std::string replace_all(std::string_view s, std::string_view from, std::string_view to);
int length(std::string_view s);

}  // namespace quillor::ui::text
