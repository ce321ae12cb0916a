#include "guide/entry.h"

#include <string>
#include <utility>

#include "guide/decode.h"
#include "guide/record.h"
#include "guide/registry.h"
#include "guide/registry_state.h"
#include "guide/spare_strings.h"
#include "platform/base/cp437.h"
#include "platform/base/file.h"

namespace quillor::guide {

using namespace quillor::literals;

namespace {

using detail::Registry;
using detail::registry;

constexpr int kNoLine = 0xFFFF;

VisitPosition& visit_of(Registry& reg) { return reg.visit ? *reg.visit : reg.visit.emplace(); }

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
  detail::take_strings(lines, reg.spare_lines, n);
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
  detail::take_strings(list.texts, reg.spare_lines, n);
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

// The parent fields of a record's head into the visit's position.
void take_parent(VisitPosition& visit, const RecordHead& head) {
  visit.line = head.parent_line == kNoLine ? 1 : head.parent_line + 1;
  visit.parent = head.parent;
  visit.parent_menu = head.parent_menu;
  visit.parent_prompt = head.parent_prompt;
}

// Which items of a short entry of `n` items are read this time.
struct PagePlan {
  int count;       // items to read
  bool continued;  // another page follows the one read
  bool saved;      // read at the positions kept in the paging state
};

PagePlan plan_page(std::optional<PagingState>& paging, int n, Action mode) {
  if (n <= kPageItems) {
    paging.reset();
    return {n, false, false};
  }
  bool same_entry = paging && paging->total == n;
  if (mode == Action::kNextPage && same_entry) {
    auto& state = *paging;
    if (n - state.shown > kPageItems) {
      state.shown += kPageItems;
      return {kPageItems, true, true};
    }
    int count = n - state.shown;
    state.shown = n;
    return {count, false, true};
  }
  if (mode == Action::kBack && same_entry) {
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

// The see-also links of the long entry on screen, in the room of earlier
// ones.
bool take_see_also(Registry& reg) {
  SeeAlsoList links = fresh_links(reg);
  bool ok = read_see_also(reg.handle, links);
  if (ok && !links.targets.empty()) {
    reg.see_also = std::move(links);
  } else {
    reg.spare_links = std::move(links);
  }
  return ok;
}

void add_navigation(Registry& reg, Position previous, Position before, Position after) {
  long size = reg.header ? reg.header->size : 0;
  bool back = previous != kNone && previous != before && previous != after;
  bool up = before != kNone;
  bool down = after != kNone && after < size;
  if (!reg.see_also && (back || up || down)) reg.see_also = fresh_links(reg);
  if (back) append_link(reg.see_also, previous, "Précèdent"_cp);
  if (up) append_link(reg.see_also, before, "\x18");
  if (down) append_link(reg.see_also, after, "\x19");
}

bool read_list(Registry& reg, Action mode);
bool read_text(Registry& reg, Position previous);

}  // namespace

bool detail::read_visited(Registry& reg, int& type, Action mode) {
  type = -1;
  if (!reg.visit || reg.handle == file::kNoHandle) return false;
  auto& visit = *reg.visit;
  bool result = false;
  type = read_type(reg.handle, visit.position);
  if (type == record::kShort) {
    result = read_list(reg, mode);
  } else if (type == record::kLong) {
    result = read_text(reg, visit.previous);
  }
  visit.previous = visit.position;
  return result;
}

VisitPosition& detail::start_visit(Registry& reg) {
  VisitPosition visit;
  visit.position = visit_start(reg);
  visit.previous = kNone;
  visit.row = 1;
  return reg.visit.emplace(visit);
}

namespace {

bool read_list(Registry& reg, Action mode) {
  file::Handle h = reg.handle;
  VisitPosition& visit = visit_of(reg);
  drop_links(reg);
  RecordHead head;
  if (!read_head(h, record::kShort, head)) return false;
  int n = head.count;
  PagePlan plan = plan_page(reg.paging, n, mode);
  auto count = static_cast<std::size_t>(plan.count);

  auto& list = fresh_list(reg, count);
  take_parent(visit, head);

  if (plan.saved) file::seek(h, reg.paging->next_targets, file::Whence::kStart);
  read_item_positions(h, list.targets, plan.count, &list.marks);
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
  // stays on the handle for last_error_text.
  if (!read_text_lines(h, plan.count, list.texts, 0)) return false;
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

bool read_text(Registry& reg, Position previous) {
  file::Handle h = reg.handle;
  VisitPosition& visit = visit_of(reg);
  RecordHead head;
  if (!read_head(h, record::kLong, head)) return false;
  take_parent(visit, head);
  int n = head.count;
  Position before = head.before;
  Position after = head.after;
  // The next item of a paged list may lie on a page not loaded.
  if (reg.paging && visit.line % kPageItems == 0) after = kNone;

  auto& lines = fresh_lines(reg, static_cast<std::size_t>(n));
  bool ok = read_text_lines(h, n, lines, 0);
  if (!ok)
    for (auto& line : lines) line.clear();
  drop_links(reg);
  if (ok && head.see_also_flag != 0) ok = take_see_also(reg);
  if (ok) add_navigation(reg, previous, before, after);
  return ok;
}

}  // namespace

bool read_visit_record(int& type, Action mode) { return detail::read_visited(registry(), type, mode); }

bool read_short_entry(Action mode) { return read_list(registry(), mode); }

bool read_long_entry(Position previous) { return read_text(registry(), previous); }

std::optional<SeeAlsoList>& append_link(std::optional<SeeAlsoList>& list, Position position, std::string_view label) {
  if (!list) list.emplace();
  list->targets.push_back(position);
  list->labels.emplace_back(label);
  return list;
}

Position menu_prompt_target(int menu, int k) {
  const auto& menus = registry().menus;
  if (menu < 1 || static_cast<std::size_t>(menu) > menus.size()) return kNone;
  const auto& records = menus[static_cast<std::size_t>(menu - 1)];
  if (k < 1 || static_cast<std::size_t>(k) > records.size()) return kNone;
  return records[static_cast<std::size_t>(k - 1)].position;
}

VisitPosition visit_position_or_default() {
  const auto& reg = registry();
  return reg.visit ? *reg.visit : VisitPosition{};
}

int shown_entry_kind() {
  const auto& reg = registry();
  if (std::holds_alternative<TextLines>(reg.contents)) return 1;
  if (const auto* list = std::get_if<EntryList>(&reg.contents))
    for (const auto& mark : list->marks)
      if (!mark.empty()) return 3;
  return 0;
}

int entry_item_count() {
  const auto& reg = registry();
  if (reg.paging) return reg.paging->total;
  if (const auto* list = std::get_if<EntryList>(&reg.contents)) return static_cast<int>(list->marks.size());
  return 0;
}

VisitPosition& begin_visit() { return detail::start_visit(registry()); }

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
