// The memo facility's word wrap, shared by the editor and the line
// functions of memo.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillor::platform::memo_wrap {

// One line of a paragraph: `length` bytes from `start`.
struct Segment {
  int start = 0;
  int length = 0;
};

// The lines of one paragraph (no CR LF inside) at `width`: cut at the last
// blank that fits, that blank dropped; a word longer than the line cut at
// the width. An empty paragraph is one empty line; blanks closing a
// paragraph never make a line of their own.
std::vector<Segment> wrap(std::string_view paragraph, int width);

// The paragraphs of a text: the pieces between CR LF pairs.
std::vector<std::string_view> paragraphs(std::string_view text);

}  // namespace quillor::platform::memo_wrap
