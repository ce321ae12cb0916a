// Opening, creating and closing an index, its page reads and writes, and
// the public operations, each under its own name for the error records.
#include "platform/table/ntx.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/base/cp437.h"
#include "platform/table/ntx_impl.h"
#include "platform/table/table_error.h"

namespace quillor::table {

using namespace quillor::literals;

namespace gen = platform::generic;
using ntx::kPageSize;

namespace {

// A tree with every interior page holding a key has at least 2^depth - 1
// pages, so no file that 32-bit page addresses can reach is deeper.
constexpr int kMaxDepth = 40;
constexpr int kMaxExpression = 255;

// Checks the key description before any file is made; an empty result means it is accepted.
// Decimals must be fewer than the key's bytes: a key of 8 may have 7 decimals, not 8.
std::string_view key_problem(const NtxKeyInfo& key) {
  if (key.key_size < 1 || key.key_size > 256) return "longueur de clé hors de 1 à 256"_cp;
  if (key.key_decimals < 0 || (key.key_decimals > 0 && key.key_decimals >= key.key_size))
    return "nombre de décimales de la clé incorrect"_cp;
  if (key.expression.empty() || key.expression.size() > kMaxExpression)
    return "expression de clé vide ou trop longue"_cp;
  for (char c : key.expression)
    if (static_cast<unsigned char>(c) < 0x20) return "caractère de contrôle dans l'expression de clé"_cp;
  return {};
}

}  // namespace

// --- page cache -------------------------------------------------------------

PagePtr NtxPageCache::get(std::uint32_t offset) {
  auto it = where_.find(offset);
  if (it == where_.end()) return nullptr;
  // Moves the page to the front, as the most recently used. A splice keeps list iterators valid,
  // so the map needs no update.
  order_.splice(order_.begin(), order_, it->second);
  return *it->second;
}

void NtxPageCache::put(const PagePtr& page) {
  // A page already held at this offset goes first; otherwise the list would keep an entry the map
  // no longer points at.
  erase(page->offset);
  if (where_.size() >= kCapacity) {
    // Searches from the least recently used end for a page without unwritten changes. If all are
    // dirty none is dropped, and the cache grows past its capacity rather than lose a change.
    auto oldest = std::find_if(order_.rbegin(), order_.rend(), [](const PagePtr& p) { return !p->dirty; });
    if (oldest != order_.rend()) erase((*oldest)->offset);
  }
  order_.push_front(page);
  where_[page->offset] = order_.begin();
}

void NtxPageCache::erase(std::uint32_t offset) {
  auto it = where_.find(offset);
  if (it == where_.end()) return;
  // The list entry goes first, because its iterator is held in the map entry.
  order_.erase(it->second);
  where_.erase(it);
}

void NtxPageCache::clear() {
  order_.clear();
  where_.clear();
}

// --- errors -----------------------------------------------------------------

bool NtxIndex::Impl::fail(std::string_view what) { return corrupt(operation, path, what); }

// Reports a request that cannot be carried out, as opposed to fail(), which reports a damaged
// file. The block always gives false, as there is no operation to try again, and the result is
// false so that callers can return the call itself.
bool NtxIndex::Impl::refuse(int generic, std::string_view what, int os_code) {
  platform::ErrorRecord r = table_error(generic, operation, path, os_code);
  r.description = std::string(what);
  r.can_default = true;
  platform::guarded(std::move(r), [](platform::ErrorRecord&) { return false; });
  return false;
}

bool NtxIndex::Impl::check_entry(const NtxEntry& entry) {
  // Keys have one fixed size in an index. compare() looks only at the shorter length, so a short
  // key would pass for equal to every key it begins.
  if (entry.key.size() != static_cast<std::size_t>(header.key.key_size))
    return refuse(gen::kArgument, "clé de longueur différente de celle de l'index"_cp);
  if (entry.recno == 0) return refuse(gen::kArgument, "numéro d'enregistrement nul"_cp);
  return true;
}

bool NtxIndex::Impl::writable() {
  // The handle is tested first, so a closed index is reported as closed whatever its mode.
  if (handle == file::kNoHandle) return refuse(gen::kClose, "index fermé"_cp);
  if (mode == file::Mode::kRead) return refuse(gen::kReadOnly, "index ouvert en lecture seule");
  return true;
}

// --- file access --------------------------------------------------------------

template <class Attempt>
bool NtxIndex::Impl::file_op(int generic, Attempt attempt) {
  // The first try is made directly and ends here when it succeeds. After a failure, the first call
  // from guarded_file_op() is answered with the saved code and description without touching the
  // file; later calls run the attempt again. An attempt must therefore be repeatable from its
  // start, which is why reads and writes seek each time.
  platform::ErrorRecord first;
  if (attempt(first)) return true;
  bool replay = true;
  return guarded_file_op(generic, operation, path, [&](platform::ErrorRecord& r) {
    if (!replay) return attempt(r);
    replay = false;
    r.os_code = first.os_code;
    r.description = std::move(first.description);
    return false;
  });
}

bool NtxIndex::Impl::read_raw(std::uint32_t offset, ntx::PageBytes& raw) {
  const bool ok = file_op(gen::kRead, [&](platform::ErrorRecord& r) {
    if (file::seek(handle, offset, file::Whence::kStart) == offset &&
        file::read(handle, raw.data(), kPageSize) == kPageSize)
      return true;
    r.os_code = file::error(handle);
    // A short read with no system error means the file ends inside the page, so the record needs
    // its own description.
    if (r.os_code == 0) r.description = "page d'index incomplète"_cp;
    return false;
  });
  // Counts pages read from the file, the header included; pages found in the cache cost nothing.
  if (ok) ++page_reads;
  return ok;
}

// Writes consecutive pages from one buffer, which must hold `pages` times the page size. A partial
// write counts as a failure. Neither the cache nor file_size is changed here; that is left to the
// caller.
bool NtxIndex::Impl::write_raw(std::uint32_t offset, const char* bytes, long pages) {
  return file_op(gen::kWrite, [&](platform::ErrorRecord& r) {
    const long count = pages * kPageSize;
    if (file::seek(handle, offset, file::Whence::kStart) == offset && file::write(handle, bytes, count) == count)
      return true;
    r.os_code = file::error(handle);
    return false;
  });
}

bool NtxIndex::Impl::load_header() {
  // Taken before anything else, because the checks of page offsets, here and in load(), are made
  // against it.
  file_size = file::size(handle);
  if (file_size < kPageSize) return fail("fichier d'index plus court que son en-tête"_cp);
  ntx::PageBytes raw;
  if (!read_raw(0, raw)) return false;
  if (const std::string_view bad = ntx::decode_header(raw, header); !bad.empty()) return fail(bad);
  // Checked before measure_depth() starts its descent from this page.
  if (!ntx::valid_page_offset(header.root, file_size)) return fail("page racine hors du fichier ou mal alignée"_cp);
  return measure_depth();
}

// Down the leftmost edge: every later descent must find its leaves at
// this depth.
bool NtxIndex::Impl::measure_depth() {
  std::vector<std::uint32_t> seen;
  std::uint32_t offset = header.root;
  for (int level = 0;; ++level) {
    if (level >= kMaxDepth || std::find(seen.begin(), seen.end(), offset) != seen.end())
      return fail("boucle dans l'arbre de l'index");
    seen.push_back(offset);
    const PagePtr page = load(offset);
    if (!page) return false;
    // Only a root that is also a leaf may be empty: that is an index without entries.
    if (page->count() == 0 && (level > 0 || !page->leaf())) return fail("page d'index vide");
    if (page->leaf()) {
      // Levels count from 0, so a root that is a leaf gives a depth of 1.
      depth = level + 1;
      return true;
    }
    offset = page->child.front();
  }
}

// Gives a page from the cache, or reads, decodes and checks it. Pages in the cache are not checked
// again.
PagePtr NtxIndex::Impl::load(std::uint32_t offset) {
  if (PagePtr page = cache.get(offset)) return page;
  if (!ntx::valid_page_offset(offset, file_size)) return fail("page d'index hors du fichier"), nullptr;
  ntx::PageBytes raw;
  if (!read_raw(offset, raw)) return nullptr;
  auto page = std::make_shared<ntx::Page>();
  if (const std::string_view bad = ntx::decode_page(raw, header, file_size, *page); !bad.empty())
    return fail(bad), nullptr;
  // Set before put(), which files the page under its offset.
  page->offset = offset;
  cache.put(page);
  return page;
}

// Loads a page met at `level` of a descent, the root being level 0, and checks that it belongs
// there. With a depth of 3, levels 0 and 1 must be interior pages and level 2 a leaf. A loop in
// the tree is caught this way too, since no descent can pass the measured depth.
PagePtr NtxIndex::Impl::fetch(std::uint32_t offset, int level) {
  PagePtr page = load(offset);
  if (!page) return nullptr;
  if (level >= depth || page->leaf() != (level == depth - 1))
    return fail("arbre de l'index en boucle ou feuilles à des profondeurs différentes"_cp), nullptr;
  if (page->count() == 0 && (level > 0 || !page->leaf())) return fail("page d'index vide"), nullptr;
  return page;
}

// --- key order ------------------------------------------------------------------

int NtxIndex::Impl::compare(std::string_view stored, std::string_view probe) const {
  const std::size_t n = std::min(probe.size(), stored.size());
  const int c = std::memcmp(stored.data(), probe.data(), n);
  return header.key.descending ? -c : c;
}

// The first position whose key is not before the probe, or count() when there is none. With keys
// A, B, B, D and probe B, the middle moves from 2 to 1 to 0 and the result is 1.
int NtxIndex::Impl::lower_bound(const ntx::Page& page, std::string_view probe) const {
  int lo = 0, hi = page.count();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (compare(page.key(mid), probe) < 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// The first position whose key comes after the probe. With the same keys A, B, B, D and probe B
// the result is 3, so the equal keys lie from lower_bound() up to, but not including, this
// position.
int NtxIndex::Impl::upper_bound(const ntx::Page& page, std::string_view probe) const {
  int lo = 0, hi = page.count();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (compare(page.key(mid), probe) <= 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// --- public operations --------------------------------------------------------

NtxIndex::NtxIndex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// A failure here goes unreported; call close() first to learn of it.
NtxIndex::~NtxIndex() {
  if (impl_->handle != file::kNoHandle) file::close(impl_->handle);
}

std::unique_ptr<NtxIndex> NtxIndex::create(const std::string& path, const NtxKeyInfo& key,
                                           std::vector<NtxEntry> entries) {
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->operation = "CREE_NTX";
  if (const std::string_view bad = key_problem(key); !bad.empty()) return impl->refuse(gen::kArgument, bad), nullptr;
  impl->header = ntx::new_header(key);
  // All entries are checked before the file is made, so a bad one leaves nothing on the disk.
  for (const NtxEntry& e : entries)
    if (!impl->check_entry(e)) return nullptr;
  const bool created = guarded_file_op(gen::kCreate, impl->operation, path, [&](platform::ErrorRecord& r) {
    impl->handle = file::create_new(path);
    // Read straight after the call, before another file operation can replace it.
    r.os_code = file::last_error();
    return impl->handle != file::kNoHandle;
  });
  if (!created) return nullptr;
  if (!impl->write_tree(std::move(entries))) {
    // A half-written index must not pass for a whole one.
    file::close(impl->handle);
    impl->handle = file::kNoHandle;
    file::erase(path);
    return nullptr;
  }
  return std::unique_ptr<NtxIndex>(new NtxIndex(std::move(impl)));
}

std::unique_ptr<NtxIndex> NtxIndex::open(const std::string& path, file::Mode mode) {
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->mode = mode;
  impl->operation = "OUVRE_NTX";
  const bool opened = guarded_file_op(gen::kOpen, impl->operation, path, [&](platform::ErrorRecord& r) {
    impl->handle = file::open(path, mode);
    r.os_code = file::last_error();
    return impl->handle != file::kNoHandle;
  });
  if (!opened) return nullptr;
  // No NtxIndex exists yet to close the handle, so a refused header closes it here.
  if (!impl->load_header()) {
    file::close(impl->handle);
    return nullptr;
  }
  return std::unique_ptr<NtxIndex>(new NtxIndex(std::move(impl)));
}

const std::string& NtxIndex::path() const { return impl_->path; }
const NtxKeyInfo& NtxIndex::key_info() const { return impl_->header.key; }

// The name is set before the work starts, because errors raised further down take it from the
// shared state.
bool NtxIndex::insert(const NtxEntry& entry) {
  impl_->operation = "AJOUT_NTX";
  return impl_->insert(entry);
}

bool NtxIndex::remove(const NtxEntry& entry) {
  impl_->operation = "RETIRE_NTX";
  return impl_->remove(entry);
}

bool NtxIndex::rebuild(std::vector<NtxEntry> entries) {
  Impl& m = *impl_;
  m.operation = "REFAIT_NTX";
  if (!m.writable()) return false;
  // Checked while the old file is still whole: a bad entry leaves the index as it was.
  for (const NtxEntry& e : entries)
    if (!m.check_entry(e)) return false;
  // Copied out, because the header is replaced below and both are needed to make the new one.
  const NtxKeyInfo key = m.header.key;
  const std::uint16_t version = m.header.version;
  // The file layer cannot shorten an open file: the index is written again
  // from an emptied file, then opened as it was (with its lock).
  const bool closed = file::close(m.handle);
  m.handle = file::kNoHandle;
  m.forget();
  if (!closed) return m.refuse(gen::kClose, "", file::last_error());
  const bool created = guarded_file_op(gen::kCreate, m.operation, m.path, [&](platform::ErrorRecord& r) {
    // Made new where the index is, beside the file a link leads to, so
    // that the link stays a link and nothing planted is written through.
    const std::string where = file::resolved(m.path);
    m.handle = where.empty() ? file::kNoHandle : file::create_new(where);
    r.os_code = file::last_error();
    return m.handle != file::kNoHandle;
  });
  if (!created) return false;
  m.header = ntx::new_header(key);
  // Goes on from the old version instead of starting again; the cast makes 65535 wrap to 0.
  m.header.version = static_cast<std::uint16_t>(version + 1);
  const bool written = m.write_tree(std::move(entries));
  // In this mode the handle from the creation is kept. In other modes the file is closed and
  // opened again under the index's own mode, even when the writing failed, and the result is true
  // only if both steps succeeded.
  if (m.mode == file::Mode::kReadWrite) return written;
  file::close(m.handle);
  const bool reopened = guarded_file_op(gen::kOpen, m.operation, m.path, [&](platform::ErrorRecord& r) {
    m.handle = file::open(m.path, m.mode);
    r.os_code = file::last_error();
    return m.handle != file::kNoHandle;
  });
  return written && reopened;
}

// The four moves share one operation name, so an error record does not tell which of them failed.
bool NtxIndex::first() {
  impl_->operation = "SAUTE_NTX";
  return impl_->first();
}

bool NtxIndex::last() {
  impl_->operation = "SAUTE_NTX";
  return impl_->last();
}

bool NtxIndex::next() {
  impl_->operation = "SAUTE_NTX";
  return impl_->next();
}

bool NtxIndex::prev() {
  impl_->operation = "SAUTE_NTX";
  return impl_->prev();
}

// Looks for a key alone, while find() takes a key together with its record number; both report
// under the same name.
bool NtxIndex::seek(std::string_view key) {
  impl_->operation = "CHERCH_NTX";
  return impl_->seek(key);
}

bool NtxIndex::find(const NtxEntry& entry) {
  impl_->operation = "CHERCH_NTX";
  return impl_->find(entry);
}

bool NtxIndex::at_end() const { return impl_->cursor.at_end; }
bool NtxIndex::at_begin() const { return impl_->cursor.at_begin; }
// Refers to the cursor's own entry, which a later move can change: copy it to keep it.
const NtxEntry& NtxIndex::current() const { return impl_->cursor.entry; }

bool NtxIndex::flush() {
  Impl& m = *impl_;
  m.operation = "ECRIT_NTX";
  // Unlike close(), which accepts an index already closed, flushing one is an error.
  if (m.handle == file::kNoHandle) return m.refuse(gen::kClose, "index fermé"_cp);
  // Every change reached the system when it was made: what remains is to
  // have the medium hold it.
  return m.mode == file::Mode::kRead || m.file_op(gen::kWrite, [&](platform::ErrorRecord& r) {
    if (file::sync(m.handle)) return true;
    r.os_code = file::error(m.handle);
    return false;
  });
}

bool NtxIndex::close() {
  Impl& m = *impl_;
  m.operation = "FERME_NTX";
  if (m.handle == file::kNoHandle) return true;
  const bool closed = file::close(m.handle);
  const int code = file::last_error();  // the handle is gone
  // Cleared even when the close failed, so neither a second close() nor the destructor uses the
  // handle again.
  m.handle = file::kNoHandle;
  m.forget();
  return closed || m.refuse(gen::kClose, "", code);
}

int NtxIndex::depth() const { return impl_->depth; }
long NtxIndex::page_reads() const { return impl_->page_reads; }

}  // namespace quillor::table
