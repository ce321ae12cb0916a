/*
 * Splits a text into paragraphs at CR LF and each paragraph into lines no wider than a given
 * width. The splitting yields only views and offsets into the caller's text, which must outlive
 * them; the line functions and the window drawing build padded copies from these pieces.
 */
#include "platform/widgets/memo_wrap.h"

#include <algorithm>

#include "platform/base/strings.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"
#include "platform/widgets/memo.h"

namespace quillor::platform {

namespace memo_wrap {

std::vector<Segment> wrap(std::string_view paragraph, int width) {
  // With a width of 0 the cut below would not advance pos and the loop would never end.
  width = std::max(width, 1);
  const int size = static_cast<int>(paragraph.size());
  std::vector<Segment> lines;
  int pos = 0;
  for (;;) {
    int rest = size - pos;
    bool only_blanks = paragraph.find_first_not_of(' ', static_cast<std::size_t>(pos)) == std::string_view::npos;
    if (!lines.empty() && only_blanks) return lines;  // blanks that close a paragraph hang on its last line
    if (rest <= width) {
      lines.push_back({pos, rest});
      return lines;
    }
    // The last blank among the line's bytes and the first byte past it.
    int blank = -1;
    // Starting one byte past the width lets a word that just fits stay whole: "hello big world" at
    // 9 finds the blank at 9 and gives "hello big" and "world". A blank at pos itself is left out,
    // as it would make an empty line.
    for (int i = pos + width; i > pos; --i)
      if (paragraph[static_cast<std::size_t>(i)] == ' ') {
        blank = i;
        break;
      }
    if (blank > pos) {
      lines.push_back({pos, blank - pos});
      pos = blank + 1;
    } else {
      lines.push_back({pos, width});
      pos += width;
    }
  }
}

// A text ending in CR LF gets an empty last paragraph, and an empty text gives one. A lone CR or
// LF does not split.
std::vector<std::string_view> paragraphs(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
}

}  // namespace memo_wrap

int memo_line_count(std::string_view text, int width) {
  // Needed because paragraphs("") gives one paragraph, which would count as a line.
  if (text.empty()) return 0;
  int count = 0;
  for (std::string_view p : memo_wrap::paragraphs(text)) count += static_cast<int>(memo_wrap::wrap(p, width).size());
  return count;
}

std::vector<std::string> memo_lines(std::string_view text, int width) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  for (std::string_view p : memo_wrap::paragraphs(text))
    for (const memo_wrap::Segment& s : memo_wrap::wrap(p, width))
      lines.push_back(
          pad_right(p.substr(static_cast<std::size_t>(s.start), static_cast<std::size_t>(s.length)), width));
  return lines;
}

std::string memo_line(std::string_view text, int width, int line) {
  if (line >= 1 && !text.empty()) {
    int seen = 0;
    for (std::string_view p : memo_wrap::paragraphs(text)) {
      std::vector<memo_wrap::Segment> segments = memo_wrap::wrap(p, width);
      if (line <= seen + static_cast<int>(segments.size())) {
        const memo_wrap::Segment& s = segments[static_cast<std::size_t>(line - seen - 1)];
        return pad_right(p.substr(static_cast<std::size_t>(s.start), static_cast<std::size_t>(s.length)), width);
      }
      seen += static_cast<int>(segments.size());
    }
  }
  return pad_right("", width);
}

void memo_show(std::string_view text, const con::Rect& window, int line_length) {
  const int rows = window.bottom - window.top + 1;
  const int cols = window.right - window.left + 1;
  if (rows <= 0 || cols <= 0) return;
  if (line_length <= 0) line_length = cols;
  std::vector<std::string> lines = memo_lines(text, line_length);
  con::HoldRedraw hold;
  for (int r = 0; r < rows; ++r) {
    // Rows past the text get an empty view and are drawn too, so old contents of the window are
    // overwritten.
    std::string_view line =
        r < static_cast<int>(lines.size()) ? std::string_view(lines[static_cast<std::size_t>(r)]) : std::string_view();
    con::say_attr(window.top + r, window.left, pad_right(line, cols), colour::standard());
  }
}

}  // namespace quillor::platform
