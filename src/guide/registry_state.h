// The state of the open guide, shared by the files of the guide module.
// Other modules reach it only through the functions of registry.h and
// entry.h.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "guide/record.h"
#include "guide/search.h"
#include "guide/types.h"
#include "platform/base/file.h"

namespace quillor::guide::detail {

struct Registry {
  file::Handle handle = file::kNoHandle;  // the open guide; none when closed
  std::string path;                       // the name it was opened by
  // A guide shown that could be opened for reading only: the DOS code that
  // refused it for writing (a read-only file, a read-only medium), given
  // again by the title repair. 0 when it is open for writing.
  int write_refusal = 0;
  // The record on screen: the items of a short entry or the lines of a long one.
  std::variant<std::monostate, EntryList, TextLines> contents;
  // The room of records read earlier, kept so that the next records reuse
  // it instead of allocating every line, item and list again: strings left
  // over, and the lists of the record kinds not on screen (their contents
  // are rewritten before use).
  TextLines spare_lines;
  TextLines spare_text;
  EntryList spare_list;
  SeeAlsoList spare_links;
  std::optional<SeeAlsoList> see_also;  // links of the long entry on screen
  std::optional<PagingState> paging;    // pages of the last long list read
  MenuList menus;
  std::optional<GuideHeader> header;
  std::optional<VisitPosition> visit;
  // Where the first entry after the menu records starts.
  Position first_entry = kNone;
  // Whether the guide has menu records; kept after closing, rewritten by
  // every opening.
  bool has_menus = false;
  // Installed from above; survives the closing of a guide.
  MenuHook menu_hook;
};

// The guide on screen.
Registry& registry();

// What the module does, on the open guide or on a guide read aside.
bool open_as_guide(Registry& reg, const std::string& file, std::string& error, bool for_writing);
void close_guide(Registry& reg);
Position visit_start(const Registry& reg);
// The text for the error of the last operation on the guide of `reg`.
std::string error_of(const Registry& reg);
bool read_visited(Registry& reg, int& type, Action mode);
VisitPosition& start_visit(Registry& reg);
// The record at `position` of the guide of `reg`, as read_record reads it.
bool read_record_of(const Registry& reg, Position position, int replace, Record& record);
WalkCount walk_records_of(const Registry& reg, const std::function<void(const Reached&)>& visit,
                          const std::function<bool(long)>& go_on);
WalkCount search_records_of(const Registry& reg, const Needle& needle, const std::function<void(Hit)>& found,
                            const std::function<bool(long)>& go_on);

}  // namespace quillor::guide::detail
