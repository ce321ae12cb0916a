// The walk's reading of an entry: the same records the browsers read, read
// whole by the guide module, with the character rendering the answers ask
// for, and without touching what the browsers keep of the entry on screen.
#include <utility>

#include "guide/record.h"
#include "print/print.h"
#include "print/state.h"

namespace quillor::print {

namespace {

int character_mode() {
  const Answers& a = answers();
  return a.destination == Destination::kFile && a.raw_chars ? 0 : 1;
}

}  // namespace

bool read_entry_for_print(guide::Position offset, Parent& parent, EntryLines& lines,
                          std::optional<guide::SeeAlsoList>& see_also, int& type) {
  type = -1;
  // No entry: the walk stops there, as on damaged data.
  bool ok = offset >= 0;
  guide::Record& record = detail::state().spare;
  if (ok) {
    ok = guide::read_record(offset, character_mode(), record);
    type = record.type;
  }
  if (!ok) {
    see_also.reset();
    return false;
  }
  parent.menu = record.head.parent_menu;
  parent.prompt = record.head.parent_prompt;
  // A trade, not a move: the caller's previous lines and links come back
  // to the reader, whose next record is written over them.
  std::swap(lines.targets, record.targets);
  std::swap(lines.texts, record.texts);
  std::swap(see_also, record.see_also);
  return true;
}

}  // namespace quillor::print
