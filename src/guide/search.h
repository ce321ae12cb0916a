// Finding a text in a guide: the text compared the way the console's
// upper-casing compares (case and the accents of the French letters
// ignored), and the walk over every record the guide's menus lead to.
//
// Lines are matched as the screens show them: text codes removed, control
// characters as they are (the bytes the export writes with them kept), so
// a word split by an attribute code is found as it reads.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "guide/record.h"
#include "guide/types.h"

namespace quillor::guide {

// A text to look for. Each byte is compared through the French upper-
// casing, so "é" finds "E", "e", "è" and "É" as that casing leaves them.
class Needle {
 public:
  explicit Needle(std::string_view text);
  // Where `line` holds the text at or after byte `from`; npos when nowhere.
  std::size_t find(std::string_view line, std::size_t from = 0) const;
  std::size_t size() const { return folded_.size(); }
  bool empty() const { return folded_.empty(); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::string folded_;
};

// A record as the walk meets it, with how it was reached: "menu » prompt"
// for a prompt's target, the item's text for a list item's, the link's
// name for a see-also link's.
struct Reached {
  Position position = kNone;
  const Record& record;
  const std::string& label;
};

// What a walk went through.
struct WalkCount {
  int records = 0;     // records read
  int unreadable = 0;  // records that could not be read (skipped, the walk goes on)
  bool stopped = false;
};

// The walk: every record of the guide in the handle slot that its menus
// (or, without menus, its first entry) lead to through list items and
// see-also links, each once, in reading order: a menu's prompts in turn,
// each record followed by what it leads to, as a reader going down the
// lists would meet them. `visit` gets each record read; `go_on` is asked
// after each one with the bytes read so far and stops the walk with false.
// A record that cannot be read is counted and passed over.
WalkCount walk_records(const std::function<void(const Reached&)>& visit,
                       const std::function<bool(long bytes_read)>& go_on = {});

// An entry holding the text: its first match.
struct Hit {
  Position position = kNone;
  int type = -1;      // record::kShort or record::kLong
  int line = 0;       // 1-based item or line
  int column = 0;     // 0-based byte of the match in that line
  std::string label;  // how the walk reached the entry (Reached::label)
  std::string text;   // the line as displayed
};

// The first match of `needle` in `record`: an item text of a short entry,
// a line of a long one. False when none holds it.
bool first_match(const Needle& needle, const Record& record, Hit& hit);

// Walks the guide in the handle slot and gives every entry holding the text.
WalkCount search_records(const Needle& needle, const std::function<void(Hit)>& found,
                         const std::function<bool(long bytes_read)>& go_on = {});

}  // namespace quillor::guide
