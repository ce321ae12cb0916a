// Small text helpers of the toolkit's widgets (not part of its interface);
// padding, centring, trimming and commas are in platform/base/strings.h.
#pragma once

#include <string>
#include <string_view>

namespace quillor::ui::text {

// `s` without the "~" that marks the hot letters of captions and prompts.
std::string without_tildes(std::string_view s);
std::string replace_all(std::string_view s, std::string_view from, std::string_view to);
int length(std::string_view s);

}  // namespace quillor::ui::text
