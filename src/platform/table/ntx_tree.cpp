// Keeping the B-tree whole through inserts and removes: a full page splits
// around its middle key, a page below half borrows from a neighbour or
// merges with it. Each change is made on the cached pages, then written at
// once (new pages, changed pages, freed pages, the header last, its update
// counter bumped); a damaged page met on the way undoes it all before
// anything reaches the file, and a write that fails puts back the pages
// already written, so that the file keeps the tree it had.
#include <algorithm>
#include <unordered_set>

#include "platform/base/cp437.h"
#include "platform/table/ntx_impl.h"

namespace quillor::table {

using namespace quillor::literals;

using ntx::kPageSize;

namespace {

void rotate_right(ntx::Page& parent, int sep, ntx::Page& left, ntx::Page& page) {
  const int last = left.count() - 1;
  page.insert_entry(0, parent.key(sep), parent.recno[static_cast<std::size_t>(sep)]);
  page.child.insert(page.child.begin(), left.child.back());
  parent.set_entry(sep, left.key(last), left.recno[static_cast<std::size_t>(last)]);
  left.erase_entry(last);
  left.child.pop_back();
}

void rotate_left(ntx::Page& parent, int sep, ntx::Page& page, ntx::Page& right) {
  page.insert_entry(page.count(), parent.key(sep), parent.recno[static_cast<std::size_t>(sep)]);
  page.child.push_back(right.child.front());
  parent.set_entry(sep, right.key(0), right.recno[0]);
  right.erase_entry(0);
  right.child.erase(right.child.begin());
}

// Left, separator and right become one page in `left`.
void merge(ntx::Page& parent, int sep, ntx::Page& left, ntx::Page& right) {
  left.insert_entry(left.count(), parent.key(sep), parent.recno[static_cast<std::size_t>(sep)]);
  right.move_tail(0, left);
  parent.erase_entry(sep);
  parent.child.erase(parent.child.begin() + sep + 1);
}

}  // namespace

// --- the change under way ---------------------------------------------------------

void NtxIndex::Impl::begin() {
  change = NtxChange{};
  change.root = header.root;
  change.depth = depth;
  change.file_size = file_size;
  cursor = NtxCursor{};
}

// Called before a page is changed: its bytes as they stand are kept for a
// rollback.
void NtxIndex::Impl::touch(const PagePtr& page) {
  if (page->dirty) return;
  page->dirty = true;
  change.touched.push_back(page);
  if (page->fresh) return;
  change.originals.emplace_back();
  change.originals.back().first = page->offset;
  ntx::encode_page(*page, header, change.originals.back().second);
}

bool NtxIndex::Impl::load_free_list() {
  if (free_loaded) return true;
  std::vector<std::uint32_t> chain;
  std::unordered_set<std::uint32_t> seen;
  ntx::PageBytes raw;
  for (std::uint32_t offset = header.free_head; offset != 0; offset = ntx::free_page_next(raw, header)) {
    if (!ntx::valid_page_offset(offset, file_size) || offset == header.root || !seen.insert(offset).second)
      return fail("liste des pages libres de l'index abîmée"_cp);
    if (!read_raw(offset, raw)) return false;
    chain.push_back(offset);
  }
  free_pages.assign(chain.rbegin(), chain.rend());
  free_loaded = true;
  return true;
}

// A page for the change: the head of the free list, else one more at the
// end of the file.
PagePtr NtxIndex::Impl::allocate() {
  if (!load_free_list()) return nullptr;
  std::uint32_t offset;
  if (!free_pages.empty()) {
    offset = free_pages.back();
    free_pages.pop_back();
    change.taken.push_back(offset);
    change.originals.emplace_back();
    change.originals.back().first = offset;
    ntx::encode_free_page(free_pages.empty() ? 0 : free_pages.back(), header, change.originals.back().second);
  } else {
    const long end = (file_size + kPageSize - 1) / kPageSize * kPageSize;
    if (end > static_cast<long>(UINT32_MAX) - kPageSize) return fail("index trop grand"), nullptr;
    offset = static_cast<std::uint32_t>(end);
    file_size = end + kPageSize;
  }
  auto page = std::make_shared<ntx::Page>();
  page->offset = offset;
  page->key_size = header.key.key_size;
  page->child.clear();
  page->fresh = true;
  touch(page);
  cache.put(page);
  return page;
}

bool NtxIndex::Impl::release(std::uint32_t offset) {
  if (!load_free_list()) return false;
  cache.erase(offset);
  free_pages.push_back(offset);
  change.released.push_back(offset);
  return true;
}

// Drops what the change did in memory; the file was not touched.
void NtxIndex::Impl::abort() {
  for (const PagePtr& page : change.touched) {
    page->dirty = page->fresh = false;
    cache.erase(page->offset);
  }
  free_pages.resize(free_pages.size() - change.released.size());
  free_pages.insert(free_pages.end(), change.taken.rbegin(), change.taken.rend());
  header.root = change.root;
  depth = change.depth;
  file_size = change.file_size;
  change = NtxChange{};
  cursor = NtxCursor{};
}

// Forgets everything read, as after a failed write, whose pages may be
// half old, half new: the next operation reads the file again.
void NtxIndex::Impl::forget() {
  cache.clear();
  change = NtxChange{};
  cursor = NtxCursor{};
  free_loaded = false;
  free_pages.clear();
}

bool NtxIndex::Impl::commit() {
  ntx::PageBytes raw;
  auto released = [&](std::uint32_t offset) {
    return std::find(change.released.begin(), change.released.end(), offset) != change.released.end();
  };
  // New pages first, so that no written page points at an unwritten one.
  std::stable_partition(change.touched.begin(), change.touched.end(), [](const PagePtr& p) { return p->fresh; });
  std::vector<std::uint32_t> written;
  bool ok = true;
  for (const PagePtr& page : change.touched) {
    page->dirty = page->fresh = false;
    if (!ok || released(page->offset)) continue;
    ntx::encode_page(*page, header, raw);
    if ((ok = write_raw(page->offset, raw.data(), 1))) written.push_back(page->offset);
  }
  for (std::size_t i = 0; ok && i < free_pages.size(); ++i) {
    if (!released(free_pages[i])) continue;
    ntx::encode_free_page(i == 0 ? 0 : free_pages[i - 1], header, raw);
    if ((ok = write_raw(free_pages[i], raw.data(), 1))) written.push_back(free_pages[i]);
  }
  if (ok) {
    if (free_loaded) header.free_head = free_pages.empty() ? 0 : free_pages.back();
    header.version = static_cast<std::uint16_t>(header.version + 1);
    ok = write_raw(0, ntx::encode_header(header).data(), 1);
  }
  if (ok) {
    change = NtxChange{};
    return true;
  }
  roll_back(written);
  forget();
  load_header();
  return false;
}

// The pages written before a failure get their old bytes back, last first,
// each in one try: the handler has been told of the failure already. Pages
// new at the end of the file stay unused.
void NtxIndex::Impl::roll_back(const std::vector<std::uint32_t>& written) {
  for (auto at = written.rbegin(); at != written.rend(); ++at) {
    const auto original =
        std::find_if(change.originals.begin(), change.originals.end(), [&](const auto& o) { return o.first == *at; });
    if (original == change.originals.end()) continue;
    if (file::seek(handle, *at, file::Whence::kStart) == *at) file::write(handle, original->second.data(), kPageSize);
  }
}

// --- insert ------------------------------------------------------------------------

// Down to the leaf past every key not above the new one, so that it goes
// after the keys equal to it.
bool NtxIndex::Impl::insert(const NtxEntry& entry) {
  if (!writable() || !check_entry(entry)) return false;
  if (header.key.unique && seek(entry.key)) return stop(true), true;  // the first record keeps the key
  begin();
  std::vector<NtxStep> steps;
  std::uint32_t offset = header.root;
  for (;;) {
    PagePtr page = fetch(offset, static_cast<int>(steps.size()));
    if (!page) return abort(), false;
    const int i = upper_bound(*page, entry.key);
    const bool leaf = page->leaf();
    if (!leaf) offset = page->child[static_cast<std::size_t>(i)];
    steps.push_back({std::move(page), i});
    if (leaf) break;
  }
  const NtxStep& at = steps.back();
  touch(at.page);
  at.page->insert_entry(at.pos, entry.key, entry.recno);
  at.page->child.push_back(0);
  if (!split_up(steps)) return abort(), false;
  return commit();
}

bool NtxIndex::Impl::split_up(std::vector<NtxStep>& steps) {
  const int half = header.max_items / 2;
  for (std::size_t k = steps.size(); k-- > 0 && steps[k].page->count() > header.max_items;) {
    ntx::Page& page = *steps[k].page;
    const PagePtr right = allocate();
    if (!right) return false;
    const std::string middle(page.key(half));
    const std::uint32_t middle_recno = page.recno[static_cast<std::size_t>(half)];
    page.move_tail(half + 1, *right);
    page.erase_entry(half);
    if (k == 0) {
      const PagePtr root = allocate();
      if (!root) return false;
      root->insert_entry(0, middle, middle_recno);
      root->child = {page.offset, right->offset};
      header.root = root->offset;
      ++depth;
      return true;
    }
    const NtxStep& up = steps[k - 1];
    touch(up.page);
    up.page->insert_entry(up.pos, middle, middle_recno);
    up.page->child.insert(up.page->child.begin() + up.pos + 1, right->offset);
  }
  return true;
}

// --- remove ------------------------------------------------------------------------

// An entry of an interior page gives way to the last entry before it, which
// sits in a leaf; the tree is then mended from that leaf up.
bool NtxIndex::Impl::remove(const NtxEntry& entry) {
  if (!writable() || !check_entry(entry)) return false;
  if (!find(entry)) return false;
  std::vector<NtxStep> steps = std::move(cursor.path);
  begin();
  const PagePtr holder = steps.back().page;
  const int pos = steps.back().pos;
  touch(holder);
  if (!holder->leaf()) {
    std::uint32_t offset = holder->child[static_cast<std::size_t>(pos)];
    for (;;) {
      PagePtr page = fetch(offset, static_cast<int>(steps.size()));
      if (!page) return abort(), false;
      const bool leaf = page->leaf();
      const int n = page->count();
      if (!leaf) offset = page->child[static_cast<std::size_t>(n)];
      steps.push_back({std::move(page), leaf ? n - 1 : n});
      if (leaf) break;
    }
    touch(steps.back().page);
    const ntx::Page& leaf = *steps.back().page;
    const int last = leaf.count() - 1;
    holder->set_entry(pos, leaf.key(last), leaf.recno[static_cast<std::size_t>(last)]);
    steps.back().pos = last;
  }
  ntx::Page& leaf = *steps.back().page;
  leaf.erase_entry(steps.back().pos);
  leaf.child.pop_back();
  if (!rebalance(steps)) return abort(), false;
  return commit();
}

bool NtxIndex::Impl::rebalance(std::vector<NtxStep>& steps) {
  const int half = header.max_items / 2;
  for (std::size_t k = steps.size() - 1; k > 0; --k) {
    const PagePtr& page = steps[k].page;
    if (page->count() >= half) return true;
    const PagePtr& parent = steps[k - 1].page;
    const int c = steps[k - 1].pos;
    const int level = static_cast<int>(k);
    PagePtr left, right;
    if (c > 0 && !(left = fetch(parent->child[static_cast<std::size_t>(c - 1)], level))) return false;
    touch(parent);
    touch(page);
    if (left && left->count() > half) {
      touch(left);
      rotate_right(*parent, c - 1, *left, *page);
      return true;
    }
    if (c < parent->count() && !(right = fetch(parent->child[static_cast<std::size_t>(c + 1)], level))) return false;
    if (!left && !right) return fail("page d'index sans voisine");
    if (right && right->count() > half) {
      touch(right);
      rotate_left(*parent, c, *page, *right);
      return true;
    }
    const PagePtr& gone = left ? page : right;
    touch(gone);
    if (!release(gone->offset)) return false;
    if (left) {
      touch(left);
      merge(*parent, c - 1, *left, *page);
    } else {
      merge(*parent, c, *page, *right);
    }
  }
  ntx::Page& root = *steps.front().page;
  if (root.count() == 0 && !root.leaf()) {
    if (!release(root.offset)) return false;
    header.root = root.child.front();
    --depth;
  }
  return true;
}

}  // namespace quillor::table
