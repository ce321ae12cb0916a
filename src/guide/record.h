// Entry records decoded once for every reader: the type word, the fixed
// head, the see-also block with its search, and whole records read apart
// from the record on screen (the print walk's way of reading). The browsers'
// reading (entry.h) pages long lists and keeps its lists for the screen;
// both are built on these pieces.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "guide/types.h"
#include "platform/base/file.h"

namespace quillor::guide {

// The fixed fields after a record's type word.
struct RecordHead {
  int count = 0;             // items or lines
  int see_also_flag = 0;     // long entries: nonzero when a see-also block follows the lines
  int parent_line = 0xFFFF;  // 0-based line in the parent's list; 0xFFFF: none
  Position parent = kNone;   // the parent record
  int parent_menu = -1;      // 0-based
  int parent_prompt = -1;    // 0-based
  Position before = kNone;   // long entries: the previous entry of the parent list
  Position after = kNone;    // long entries: the next one
};

// The type word at `position`, leaving the handle right after it; -1 when
// the position cannot be sought (reading on from wherever the file stands
// would show another record) or the file does not hold both bytes of the
// word there (its zeros would read as an empty list). Missing bytes further
// into a record read as 0.
int read_type(file::Handle handle, Position position);
// The head of a record of `type` whose type word was just read. It leaves
// a short entry's position where read_item_positions starts (8 bytes before its
// first item pair) and a long entry's at its first line. False when the
// file fails or the count is damaged (above the limit, or negative).
bool read_head(file::Handle handle, int type, RecordHead& head);
// The see-also block at the current position into `links` (emptied first;
// left empty when no count between 1 and 20 is found around where it
// should be, which is no error). False when the file fails or a name
// overruns.
bool read_see_also(file::Handle handle, SeeAlsoList& links);

// A whole record: every item of a long list at once.
struct Record {
  int type = -1;  // the type word, -1 when none was read
  RecordHead head;
  std::vector<Position> targets;        // short entries: the items' targets
  std::vector<std::string> texts;       // the item texts, or the lines
  std::optional<SeeAlsoList> see_also;  // long entries with see-also links
  // The room of earlier lines and links, for the next records.
  std::vector<std::string> spare_texts;
  SeeAlsoList spare_links;
};
// Reads the record at `position` of the open guide without touching the
// record on screen (its lists, links and paging stay as they are).
// `replace` nonzero writes control characters as kReplacement. False when
// there is no record there or it cannot be read; last_error_text tells why. The
// strings `record` holds are written over in place: a reader that reads
// record after record into the same one spares their allocation.
bool read_record(Position position, int replace, Record& record);

}  // namespace quillor::guide
