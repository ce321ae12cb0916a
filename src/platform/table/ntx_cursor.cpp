// The cursor walks the tree in key order. It keeps the pages of its path,
// so that a step inside a page, or up to an ancestor, reads nothing.
#include "platform/base/cp437.h"
#include "platform/table/ntx_impl.h"

namespace quillor::table {

using namespace quillor::literals;

void NtxIndex::Impl::turn(int direction) {
  if (cursor.direction == direction) return;
  cursor.direction = direction;
  cursor.entered = 0;
}

bool NtxIndex::Impl::settle() {
  const NtxStep& top = cursor.path.back();
  cursor.entry.key.assign(top.page->key(top.pos));
  cursor.entry.recno = top.page->recno[static_cast<std::size_t>(top.pos)];
  cursor.at_end = cursor.at_begin = false;
  return true;
}

bool NtxIndex::Impl::stop(bool end) {
  cursor.path.clear();
  cursor.at_end = end;
  cursor.at_begin = !end;
  return false;
}

// Down from `offset` to the first (or last) entry of its subtree.
NtxIndex::Impl::Descent NtxIndex::Impl::descend(std::uint32_t offset, bool rightmost, bool sweeping) {
  for (;;) {
    if (sweeping && ++cursor.entered > page_count()) {
      fail("pages de l'index partagées ou en boucle"_cp);
      return Descent::kFailed;
    }
    PagePtr page = fetch(offset, static_cast<int>(cursor.path.size()));
    if (!page) return Descent::kFailed;
    const int n = page->count();
    if (page->leaf()) {
      if (n == 0) return Descent::kEmpty;
      cursor.path.push_back({std::move(page), rightmost ? n - 1 : 0});
      return Descent::kEntry;
    }
    const int c = rightmost ? n : 0;
    offset = page->child[static_cast<std::size_t>(c)];
    cursor.path.push_back({std::move(page), c});
  }
}

bool NtxIndex::Impl::climb_forward() {
  while (!cursor.path.empty()) {
    const NtxStep& s = cursor.path.back();
    if (s.pos < s.page->count()) return settle();
    cursor.path.pop_back();
  }
  return stop(true);
}

bool NtxIndex::Impl::edge(bool last) {
  cursor = NtxCursor{};
  switch (descend(header.root, last, false)) {
    case Descent::kEntry: return settle();
    case Descent::kEmpty: cursor.at_end = cursor.at_begin = true; return false;
    case Descent::kFailed: break;
  }
  return stop(!last);
}

bool NtxIndex::Impl::first() { return edge(false); }
bool NtxIndex::Impl::last() { return edge(true); }

bool NtxIndex::Impl::next() {
  if (cursor.path.empty()) return cursor.at_begin && !cursor.at_end ? first() : stop(true);
  turn(1);
  NtxStep& top = cursor.path.back();
  if (!top.page->leaf()) {
    ++top.pos;
    const std::uint32_t child = top.page->child[static_cast<std::size_t>(top.pos)];
    return descend(child, false, true) == Descent::kEntry ? settle() : stop(true);
  }
  if (top.pos + 1 < top.page->count()) {
    ++top.pos;
    return settle();
  }
  cursor.path.pop_back();
  return climb_forward();
}

bool NtxIndex::Impl::prev() {
  if (cursor.path.empty()) return cursor.at_end && !cursor.at_begin ? last() : stop(false);
  turn(-1);
  NtxStep& top = cursor.path.back();
  if (!top.page->leaf()) {
    const std::uint32_t child = top.page->child[static_cast<std::size_t>(top.pos)];
    return descend(child, true, true) == Descent::kEntry ? settle() : stop(false);
  }
  if (top.pos > 0) {
    --top.pos;
    return settle();
  }
  cursor.path.pop_back();
  while (!cursor.path.empty()) {
    NtxStep& s = cursor.path.back();
    if (s.pos > 0) {
      --s.pos;
      return settle();
    }
    cursor.path.pop_back();
  }
  return stop(false);
}

// One path down: in each page the first key not below the probe, then, if
// the leaf holds none, the ancestor entry that follows it.
bool NtxIndex::Impl::seek(std::string_view key) {
  cursor = NtxCursor{};
  const std::string_view probe = key.substr(0, static_cast<std::size_t>(header.key.key_size));
  std::uint32_t offset = header.root;
  for (;;) {
    PagePtr page = fetch(offset, static_cast<int>(cursor.path.size()));
    if (!page) return stop(true);
    const int i = lower_bound(*page, probe);
    const bool leaf = page->leaf();
    if (!leaf) offset = page->child[static_cast<std::size_t>(i)];
    cursor.path.push_back({std::move(page), i});
    if (leaf) break;
  }
  if (!climb_forward()) return false;
  return compare(cursor.entry.key, probe) == 0;
}

// Equal keys need not be in record order (a later insert goes after them
// all), so the record is looked for among all of them.
bool NtxIndex::Impl::find(const NtxEntry& entry) {
  if (!check_entry(entry)) return stop(true);
  if (!seek(entry.key)) return stop(true);
  do {
    if (cursor.entry.recno == entry.recno) return true;
  } while (next() && cursor.entry.key == entry.key);
  return stop(true);
}

}  // namespace quillor::table
