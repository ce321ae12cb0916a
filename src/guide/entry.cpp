#include "guide/entry.h"

#include <string>
#include <utility>

#include "guide/decode.h"
#include "guide/registry.h"
#include "guide/registry_state.h"
#include "platform/cp437.h"
#include "platform/file.h"

namespace quillor::guide {

using namespace quillor::literals;

namespace {

using detail::Registry;
using detail::registry;

constexpr int kTypeShort = 0;
constexpr int kTypeLong = 1;
constexpr int kNoLine = 0xFFFF;

bool no_file_error() { return file::last_error() == 0; }

VisitPosition& visit_of(Registry& reg) { return reg.visit ? *reg.visit : reg.visit.emplace(); }

// The lines of the long entry about to be read, in the storage of earlier
// ones when there is some, emptied.
TextLines& fresh_lines(Registry& reg, std::size_t n) {
  if (!std::holds_alternative<TextLines>(reg.contents)) reg.contents = std::move(reg.spare_lines);
  auto& lines = std::get<TextLines>(reg.contents);
  lines.resize(n);
  for (auto& line : lines) line.clear();
  return lines;
}

// The record contents become an entry list; the storage of the lines on
// screen is kept for the next long entry.
EntryList& fresh_list(Registry& reg) {
  if (auto* lines = std::get_if<TextLines>(&reg.contents)) reg.spare_lines = std::move(*lines);
  return reg.contents.emplace<EntryList>();
}

// A damaged count (above the limit, or negative) makes the record unreadable.
bool count_fits(int n) { return n >= 0 && n <= kMaxLines; }

// Parent fields of a record, from offset 8: line, position, menu, prompt.
void read_parent(file::Handle h, VisitPosition& visit) {
  int line = static_cast<std::uint16_t>(LIT_WORD(h));
  visit.line = line == kNoLine ? 1 : line + 1;
  visit.parent = LIT_LONG(h);
  visit.parent_menu = LIT_WORD(h);
  visit.parent_prompt = LIT_WORD(h);
}

// Which items of a short entry of `n` items are read this time.
struct PagePlan {
  int count;       // items to read
  bool continued;  // another page follows the one read
  bool saved;      // read at the positions kept in the paging state
};

PagePlan plan_page(std::optional<PagingState>& paging, int n, int mode) {
  if (n <= kPageItems) {
    paging.reset();
    return {n, false, false};
  }
  bool same_entry = paging && paging->total == n;
  if (mode == action::kNextPage && same_entry) {
    auto& state = *paging;
    if (n - state.shown > kPageItems) {
      state.shown += kPageItems;
      return {kPageItems, true, true};
    }
    int count = n - state.shown;
    state.shown = n;
    return {count, false, true};
  }
  if (mode == action::kBack && same_entry) {
    auto& state = *paging;
    if (state.shown == n) {
      int rest = n % kPageItems;
      return {rest == 0 ? kPageItems : rest, false, true};
    }
    if (state.shown == kPageItems) return {kPageItems, true, false};
    state.next_targets = state.shown_targets;  // rewind to the page on screen
    state.next_texts = state.shown_texts;
    return {kPageItems, true, true};
  }
  paging = PagingState{kPageItems, n, 0, 0, 0, 0};
  return {kPageItems, true, false};
}

// The see-also block at the current position. Some guides leave the count
// a few bytes off, so it is looked for again around where it should be.
bool read_see_also(file::Handle h, std::optional<SeeAlsoList>& links, detail::FileErrors& errors) {
  int count = LIT_WORD(h);
  if (count > kMaxSeeAlso) {
    file::seek(h, -4, file::Whence::kCurrent);  // 2 bytes before
    count = LIT_WORD(h);
  }
  if (count > kMaxSeeAlso) {
    file::seek(h, 1, file::Whence::kCurrent);  // 1 byte after
    count = LIT_WORD(h);
  }
  if (count > kMaxSeeAlso) {
    file::seek(h, -1, file::Whence::kCurrent);  // 2 bytes after
    count = LIT_WORD(h);
  }
  if (count < 1 || count > kMaxSeeAlso) return true;  // no links, not an error
  SeeAlsoList list;
  list.targets.resize(static_cast<std::size_t>(count));
  list.labels.resize(static_cast<std::size_t>(count));
  LIT_SEE_LG(h, list.targets, count);
  errors.note();
  if (!LIT_SEE(h, list.labels, count)) return false;
  links = std::move(list);
  return true;
}

void add_navigation(Registry& reg, Position previous, Position before, Position after) {
  long size = reg.header ? reg.header->size : 0;
  if (previous != kNone && previous != before && previous != after)
    PREC_NXT(reg.see_also, previous, "Précèdent"_cp);
  if (before != kNone) PREC_NXT(reg.see_also, before, "\x18");
  if (after != kNone && after < size) PREC_NXT(reg.see_also, after, "\x19");
}

}  // namespace

bool LIT_TXT_EN(int& type, int mode) {
  auto& reg = registry();
  type = -1;
  if (!reg.visit || reg.handle == file::kNoHandle) return false;
  auto& visit = *reg.visit;
  bool result = false;
  // A position the file cannot seek to is no record: reading on from
  // wherever the file stands would show another one.
  if (file::seek(reg.handle, visit.position, file::Whence::kStart) >= 0) {
    type = LIT_WORD(reg.handle);
    bool type_read = no_file_error();
    if (type_read && type == kTypeShort) {
      result = LIT_ENTREE(mode);
    } else if (type_read && type == kTypeLong) {
      result = LIT_TXT(visit.previous);
    }
  }
  visit.previous = visit.position;
  return result;
}

bool LIT_ENTREE(int mode) {
  auto& reg = registry();
  file::Handle h = reg.handle;
  VisitPosition& visit = visit_of(reg);
  detail::FileErrors errors;
  reg.see_also.reset();
  file::seek(h, 2, file::Whence::kCurrent);
  int n = LIT_WORD(h);
  if (!count_fits(n)) return false;
  PagePlan plan = plan_page(reg.paging, n, mode);
  auto count = static_cast<std::size_t>(plan.count);

  auto& list = fresh_list(reg);
  list.marks.resize(count);
  list.texts.resize(count);
  list.targets.resize(count, kNone);
  file::seek(h, 2, file::Whence::kCurrent);
  read_parent(h, visit);
  errors.note();

  if (plan.saved) file::seek(h, reg.paging->next_targets, file::Whence::kStart);
  LIT_ENT_LG(h, list.targets, plan.count, &list.marks);
  errors.note();
  if (plan.continued) {
    auto& state = *reg.paging;
    state.shown_targets = state.next_targets;
    state.next_targets = static_cast<Position>(file::tell(h) - 8);
    // From the record's start, the pairs of the later pages lie before the texts.
    if (!plan.saved) file::seek(h, 6L * (n - kPageItems), file::Whence::kCurrent);
  }
  if (plan.saved) file::seek(h, reg.paging->next_texts, file::Whence::kStart);
  bool ok = LIT_STRING(h, plan.count, list.texts, 0);
  errors.note();
  if (plan.continued) {
    auto& state = *reg.paging;
    state.shown_texts = state.next_texts;
    state.next_texts = static_cast<Position>(file::tell(h));
    list.marks.emplace_back();
    list.texts.emplace_back("Suite des entrées..."_cp);
    list.targets.push_back(kContinuation);
  }
  return ok && errors.none();
}

bool LIT_TXT(Position previous) {
  auto& reg = registry();
  file::Handle h = reg.handle;
  VisitPosition& visit = visit_of(reg);
  detail::FileErrors errors;
  file::seek(h, 2, file::Whence::kCurrent);
  int n = LIT_WORD(h);
  int has_see_also = LIT_WORD(h);
  read_parent(h, visit);
  Position before = LIT_LONG(h);
  Position after = LIT_LONG(h);
  // The next item of a paged list may lie on a page not loaded.
  if (reg.paging && visit.line % kPageItems == 0) after = kNone;
  if (!count_fits(n)) return false;
  errors.note();

  auto& lines = fresh_lines(reg, static_cast<std::size_t>(n));
  bool ok = LIT_STRING(h, n, lines, 0);
  reg.see_also.reset();
  if (ok && has_see_also != 0) ok = read_see_also(h, reg.see_also, errors);
  ok = ok && errors.none();
  if (ok) add_navigation(reg, previous, before, after);
  return ok;
}

std::optional<SeeAlsoList>& PREC_NXT(std::optional<SeeAlsoList>& list, Position position,
                                     std::string_view label) {
  if (!list) list.emplace();
  list->targets.push_back(position);
  list->labels.emplace_back(label);
  return list;
}

Position LIT_PTR(int menu, int k) {
  const auto& menus = registry().menus;
  if (menu < 1 || static_cast<std::size_t>(menu) > menus.size()) return kNone;
  const auto& records = menus[static_cast<std::size_t>(menu - 1)];
  if (k < 1 || static_cast<std::size_t>(k) > records.size()) return kNone;
  return records[static_cast<std::size_t>(k - 1)].position;
}

VisitPosition TAKE_LIEN() {
  const auto& reg = registry();
  return reg.visit ? *reg.visit : VisitPosition{};
}

int WHAT_PAGE() {
  const auto& reg = registry();
  if (std::holds_alternative<TextLines>(reg.contents)) return 1;
  if (const auto* list = std::get_if<EntryList>(&reg.contents))
    for (const auto& mark : list->marks)
      if (!mark.empty()) return 3;
  return 0;
}

int NBRE_ENTRY() {
  const auto& reg = registry();
  if (reg.paging) return reg.paging->total;
  if (const auto* list = std::get_if<EntryList>(&reg.contents))
    return static_cast<int>(list->marks.size());
  return 0;
}

VisitPosition& begin_visit() {
  auto& reg = registry();
  VisitPosition visit;
  visit.position = visit_start();
  visit.previous = kNone;
  visit.row = 1;
  return reg.visit.emplace(visit);
}

VisitPosition* visit_position() {
  auto& reg = registry();
  return reg.visit ? &*reg.visit : nullptr;
}

EntryList* entry_list() { return std::get_if<EntryList>(&registry().contents); }

const TextLines* text_lines() { return std::get_if<TextLines>(&registry().contents); }

const SeeAlsoList* see_also_list() {
  const auto& reg = registry();
  return reg.see_also ? &*reg.see_also : nullptr;
}

const PagingState* paging_state() {
  const auto& reg = registry();
  return reg.paging ? &*reg.paging : nullptr;
}

}  // namespace quillor::guide
