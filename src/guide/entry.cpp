#include "guide/entry.h"

#include <iterator>
#include <string>
#include <utility>

#include "guide/decode.h"
#include "guide/registry.h"
#include "guide/registry_state.h"
#include "platform/base/cp437.h"
#include "platform/base/file.h"

namespace quillor::guide {

using namespace quillor::literals;

namespace {

using detail::Registry;
using detail::registry;

constexpr int kNoLine = 0xFFFF;

VisitPosition& visit_of(Registry& reg) { return reg.visit ? *reg.visit : reg.visit.emplace(); }

// Moves the strings of `from` past its first `keep` to the end of `to`,
// in one block: string by string, the vectors' bookkeeping cost more than
// the moves themselves.
void move_tail(std::vector<std::string>& from, std::size_t keep, std::vector<std::string>& to) {
  if (from.size() <= keep) return;
  auto first = from.begin() + static_cast<std::ptrdiff_t>(keep);
  to.insert(to.end(), std::make_move_iterator(first), std::make_move_iterator(from.end()));
  from.erase(first, from.end());
}

// Makes `strings` n strings long, taking spare ones before new ones, and
// puts the ones it no longer needs among the spares. Their contents are
// left to the caller.
void take_strings(Registry& reg, std::vector<std::string>& strings, std::size_t n) {
  auto& spare = reg.spare_lines;
  move_tail(strings, n, spare);
  std::size_t wanted = n - strings.size();
  move_tail(spare, spare.size() - std::min(wanted, spare.size()), strings);
  strings.resize(n);
}

// The record on screen gives its room to the spares before another kind of
// record takes its place; its strings stay in its lists, for the next
// record of its kind.
void retire_contents(Registry& reg) {
  if (auto* lines = std::get_if<TextLines>(&reg.contents)) {
    reg.spare_text = std::move(*lines);
  } else if (auto* list = std::get_if<EntryList>(&reg.contents)) {
    reg.spare_list = std::move(*list);
  }
}

// The lines of the long entry about to be read, in the room of earlier
// records; each is overwritten by the read, and emptied when the read fails.
TextLines& fresh_lines(Registry& reg, std::size_t n) {
  TextLines lines;
  if (auto* shown = std::get_if<TextLines>(&reg.contents)) {
    lines = std::move(*shown);
  } else {
    retire_contents(reg);
    lines = std::move(reg.spare_text);
  }
  take_strings(reg, lines, n);
  return reg.contents.emplace<TextLines>(std::move(lines));
}

// The record contents become an entry list of `n` items without marks,
// texts or targets yet.
EntryList& fresh_list(Registry& reg, std::size_t n) {
  EntryList list;
  if (auto* shown = std::get_if<EntryList>(&reg.contents)) {
    list = std::move(*shown);
  } else {
    retire_contents(reg);
    list = std::move(reg.spare_list);
  }
  list.marks.assign(n, std::string());
  take_strings(reg, list.texts, n);
  for (auto& text : list.texts) text.clear();
  list.targets.assign(n, kNone);
  return reg.contents.emplace<EntryList>(std::move(list));
}

// The links of the entry on screen are dropped; their lists are kept.
void drop_links(Registry& reg) {
  if (!reg.see_also) return;
  reg.spare_links = std::move(*reg.see_also);
  reg.see_also.reset();
}

// An empty link list in the room of earlier ones.
SeeAlsoList fresh_links(Registry& reg) {
  SeeAlsoList links = std::move(reg.spare_links);
  links.targets.clear();
  links.labels.clear();
  return links;
}

// A damaged count (above the limit, or negative) makes the record unreadable.
bool count_fits(int n) { return n >= 0 && n <= kMaxLines; }

// The fixed fields after a record's type word. A short entry's end at
// offset 18, where its item pairs begin 8 bytes later; a long entry's at 26.
struct RecordHead {
  int count = 0;              // offset 4: items or lines
  int has_see_also = 0;       // offset 6, long entries
  Position before = kNone;    // offset 18, long entries: previous entry
  Position after = kNone;     // offset 22, long entries: next entry
};
constexpr int kShortHead = 16;
constexpr int kLongHead = 24;

// Reads the fixed fields in one block and the parent fields (offsets 8 to
// 17) into the visit's position.
RecordHead read_head(file::Handle h, int size, VisitPosition& visit) {
  unsigned char b[kLongHead];
  LIT_BUFFER(h, b, size);
  RecordHead head;
  head.count = word_at(b + 2);
  head.has_see_also = word_at(b + 4);
  int line = static_cast<std::uint16_t>(word_at(b + 6));
  visit.line = line == kNoLine ? 1 : line + 1;
  visit.parent = long_at(b + 8);
  visit.parent_menu = word_at(b + 12);
  visit.parent_prompt = word_at(b + 14);
  if (size == kLongHead) {
    head.before = long_at(b + 16);
    head.after = long_at(b + 20);
  }
  return head;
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
bool read_see_also(Registry& reg) {
  file::Handle h = reg.handle;
  int count = LIT_WORD(h);
  if (!read_ok(h)) return false;
  if (count > kMaxSeeAlso) {
    file::seek(h, -4, file::Whence::kCurrent);  // 2 bytes before
    count = LIT_WORD(h);
    if (!read_ok(h)) return false;
  }
  if (count > kMaxSeeAlso) {
    file::seek(h, 1, file::Whence::kCurrent);  // 1 byte after
    count = LIT_WORD(h);
    if (!read_ok(h)) return false;
  }
  if (count > kMaxSeeAlso) {
    file::seek(h, -1, file::Whence::kCurrent);  // 2 bytes after
    count = LIT_WORD(h);
    if (!read_ok(h)) return false;
  }
  if (count < 1 || count > kMaxSeeAlso) return true;  // no links, not an error
  SeeAlsoList list = fresh_links(reg);
  list.targets.resize(static_cast<std::size_t>(count));
  list.labels.resize(static_cast<std::size_t>(count));
  LIT_SEE_LG(h, list.targets, count);
  if (!read_ok(h) || !LIT_SEE(h, list.labels, count)) {
    reg.spare_links = std::move(list);
    return false;
  }
  reg.see_also = std::move(list);
  return true;
}

void add_navigation(Registry& reg, Position previous, Position before, Position after) {
  long size = reg.header ? reg.header->size : 0;
  bool back = previous != kNone && previous != before && previous != after;
  bool up = before != kNone;
  bool down = after != kNone && after < size;
  if (!reg.see_also && (back || up || down)) reg.see_also = fresh_links(reg);
  if (back) PREC_NXT(reg.see_also, previous, "Précèdent"_cp);
  if (up) PREC_NXT(reg.see_also, before, "\x18");
  if (down) PREC_NXT(reg.see_also, after, "\x19");
}

}  // namespace

bool LIT_TXT_EN(int& type, int mode) {
  auto& reg = registry();
  type = -1;
  if (!reg.visit || reg.handle == file::kNoHandle) return false;
  auto& visit = *reg.visit;
  bool result = false;
  // A position the file cannot seek to is no record: reading on from
  // wherever the file stands would show another one. Nor is a position
  // whose type word the file does not hold: its zeros would read as an
  // empty short entry. Missing bytes further into a record still read as 0.
  if (file::seek(reg.handle, visit.position, file::Whence::kStart) >= 0) {
    bool delivered = false;
    int word = read_word(reg.handle, delivered);
    bool type_read = delivered && read_ok(reg.handle);
    if (type_read) type = word;
    if (type_read && type == record::kShort) {
      result = LIT_ENTREE(mode);
    } else if (type_read && type == record::kLong) {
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
  drop_links(reg);
  VisitPosition parent = visit;
  RecordHead head = read_head(h, kShortHead, parent);
  if (!read_ok(h)) return false;
  int n = head.count;
  if (!count_fits(n)) return false;
  PagePlan plan = plan_page(reg.paging, n, mode);
  auto count = static_cast<std::size_t>(plan.count);

  auto& list = fresh_list(reg, count);
  visit = parent;

  if (plan.saved) file::seek(h, reg.paging->next_targets, file::Whence::kStart);
  LIT_ENT_LG(h, list.targets, plan.count, &list.marks);
  if (!read_ok(h)) return false;
  if (plan.continued) {
    auto& state = *reg.paging;
    state.shown_targets = state.next_targets;
    state.next_targets = static_cast<Position>(file::tell(h) - 8);
    // From the record's start, the pairs of the later pages lie before the texts.
    if (!plan.saved) file::seek(h, 6L * (n - kPageItems), file::Whence::kCurrent);
  }
  if (plan.saved) file::seek(h, reg.paging->next_texts, file::Whence::kStart);
  // Nothing more is asked of the file after a failure, so that its code
  // stays on the handle for LIT_ERROR.
  if (!LIT_STRING(h, plan.count, list.texts, 0)) return false;
  if (plan.continued) {
    auto& state = *reg.paging;
    state.shown_texts = state.next_texts;
    state.next_texts = static_cast<Position>(file::tell(h));
    list.marks.emplace_back();
    list.texts.emplace_back("Suite des entrées..."_cp);
    list.targets.push_back(kContinuation);
  }
  return true;
}

bool LIT_TXT(Position previous) {
  auto& reg = registry();
  file::Handle h = reg.handle;
  VisitPosition& visit = visit_of(reg);
  RecordHead head = read_head(h, kLongHead, visit);
  int n = head.count;
  Position before = head.before;
  Position after = head.after;
  // The next item of a paged list may lie on a page not loaded.
  if (reg.paging && visit.line % kPageItems == 0) after = kNone;
  if (!count_fits(n) || !read_ok(h)) return false;

  auto& lines = fresh_lines(reg, static_cast<std::size_t>(n));
  bool ok = LIT_STRING(h, n, lines, 0);
  if (!ok)
    for (auto& line : lines) line.clear();
  drop_links(reg);
  if (ok && head.has_see_also != 0) ok = read_see_also(reg);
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
