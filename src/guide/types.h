// The records of the open guide, shared by the readers, the browsers and
// the print engine. Numbers in the member comments are the element numbers
// the rest of the program refers to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillor::guide {

// A guide file position: absolute byte offset, -1 when there is none.
using Position = std::int32_t;
inline constexpr Position kNone = -1;
// Target of the "Suite des entrées..." item of a paged list.
inline constexpr Position kContinuation = -2;

// Size of the plain header; the first record starts here.
inline constexpr Position kHeaderSize = 378;

// Limits of the format.
inline constexpr int kMaxLines = 1000;    // items or lines of one entry
inline constexpr int kPageItems = 250;    // items of one page of a long list
inline constexpr int kMaxSeeAlso = 20;    // see-also links of a long entry
inline constexpr int kMaxMenuCount = 10;  // title + 9 prompts
inline constexpr int kLineWidth = 78;     // characters kept of a line

// The selection mark of a list item (a check mark on screen).
inline constexpr std::string_view kMark = "\xFB";

// Type word at the start of every record.
namespace record {
inline constexpr int kShort = 0;  // a list of items
inline constexpr int kLong = 1;   // a text
inline constexpr int kMenu = 2;   // a menu of the bar
}  // namespace record

// Action codes of the guide visit, also the reading modes of the entries.
enum class Action {
  kStay = 0,      // nothing asked: the screen stays
  kBack = 3,      // back to the parent record
  kShow = 4,      // show the record afresh
  kLink = 6,      // a see-also link was followed
  kItem = 7,      // an item of the list was opened
  kLeave = 8,     // leave the guide
  kNextPage = 9,  // next page of a paged list
};

struct GuideHeader {
  long size = 0;        // 1: file size in bytes
  std::string title;    // 2: title without 0 bytes, trimmed
  std::string credits;  // 3: the 330 credit bytes, trailing blanks removed
  std::string defect;   // 4: "" or "BUG" when the title field is not ended by 0
};

// One record of a menu: the title record first, then one per prompt.
struct MenuRecord {
  Position position = kNone;  // 1: the menu record's own position, or the prompt's target
  std::string text;           // 2: menu title or prompt text
};
using Menu = std::vector<MenuRecord>;
using MenuList = std::vector<Menu>;

// Where the guide visit stands.
struct VisitPosition {
  Position position = kNone;  // 1: record to show
  Position previous = kNone;  // 2: record shown before the current one
  Position parent = kNone;    // 3: parent position of the record just read
  int parent_menu = -1;       // 4: parent menu, 0-based
  int parent_prompt = -1;     // 5: parent prompt, 0-based
  int line = 1;               // 6: list item to show, 1-based
  int row = 1;                // 7: cursor row inside the browser's table
};

// The items of the short entry on screen, three parallel lists.
struct EntryList {
  std::vector<std::string> marks;  // 1: "" or kMark
  std::vector<std::string> texts;  // 2: item texts
  std::vector<Position> targets;   // 3: where each item leads
};

// The lines of the long entry on screen.
using TextLines = std::vector<std::string>;

// Links of the long entry on screen: see-also, then back and arrows.
struct SeeAlsoList {
  std::vector<Position> targets;    // 1
  std::vector<std::string> labels;  // 2
};

// Where the pages of a list of more than 250 items are read from.
struct PagingState {
  int shown = 0;               // 1: items up to the end of the page on screen
  int total = 0;               // 2: items of the whole list
  Position next_targets = 0;   // 3: 8 bytes before the next page's first item pair
  Position next_texts = 0;     // 4: the next page's first item text
  Position shown_targets = 0;  // 5: element 3 as it was for the page on screen
  Position shown_texts = 0;    // 6: element 4 as it was for the page on screen
};

// Installed by the application: puts the guide's menus on the menu bar.
using MenuHook = std::function<void(const MenuList&, const GuideHeader&)>;

}  // namespace quillor::guide
