// The record on screen: reading short and long entries into the registry,
// the paging of long lists, the see-also and navigation links, and the
// small questions the menu dispatcher and the print engine ask about it.
#pragma once

#include <optional>
#include <string_view>

#include "guide/types.h"

namespace quillor::guide {

// Reads the record at the visit's position; `type` receives its type code
// (-1 when the file holds no type word there, which is no record) and
// `mode` is the visit's action code.
bool read_visit_record(int& type, Action mode);
// A short entry whose type word has just been read.
bool read_short_entry(Action mode);
// A long entry whose type word has just been read; `previous` is the record
// shown before it (kNone at the start of a visit).
bool read_long_entry(Position previous);
// Appends one link, creating the list when there is none.
std::optional<SeeAlsoList>& append_link(std::optional<SeeAlsoList>& list, Position position, std::string_view label);
// The target of record `k` (1-based, the prompt number plus one) of menu
// `menu` (1-based); kNone when there is no such record.
Position menu_prompt_target(int menu, int k);
// The visit's position record (default values when no visit runs).
VisitPosition visit_position_or_default();
// 1 for a long entry on screen; for a short entry 3 when an item is
// marked, 0 otherwise.
int shown_entry_kind();
// Items of the short entry on screen, all pages counted.
int entry_item_count();

// Starts the position record of a visit at visit_start().
VisitPosition& begin_visit();
// The visit's position record, or nullptr when no visit was started.
VisitPosition* visit_position();

// The record on screen. The browser sets the marks of the entry list.
EntryList* entry_list();
const TextLines* text_lines();
const SeeAlsoList* see_also_list();
const PagingState* paging_state();

}  // namespace quillor::guide
