// The bulk build: entries sorted once, then laid out bottom-up, each level
// in as few pages as can hold it with the keys shared out evenly, so every
// page but the root is at least half full. A key between two pages of a
// level goes up to the level above, which is built the same way from those
// keys; the root is the last page. The file is written front to back in
// runs of whole pages.
#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>

#include "platform/base/error.h"
#include "platform/table/ntx_impl.h"

namespace quillor::table {

using ntx::kPageSize;

namespace {

// Writes whole pages at `offset`, answering whether the file took them.
using PageWriter = std::function<bool(std::uint32_t offset, const char* bytes, long pages)>;

class PageStream {
 public:
  explicit PageStream(PageWriter write) : write_(std::move(write)) { buffer_.reserve(kRun * kPageSize); }

  bool add(const ntx::PageBytes& page) {
    buffer_.insert(buffer_.end(), page.begin(), page.end());
    return buffer_.size() < kRun * kPageSize || flush();
  }

  bool flush() {
    const long pages = static_cast<long>(buffer_.size()) / kPageSize;
    const bool ok = pages == 0 || write_(offset_, buffer_.data(), pages);
    offset_ += static_cast<std::uint32_t>(pages * kPageSize);
    buffer_.clear();
    return ok;
  }

 private:
  static constexpr std::size_t kRun = 64;
  PageWriter write_;
  std::vector<char> buffer_;
  std::uint32_t offset_ = 0;
};

// Pages per level, leaves first: the fewest that hold `entries` keys with
// one key between each two pages.
std::vector<long> level_sizes(long entries, int max_items) {
  std::vector<long> sizes;
  for (long keys = entries;;) {
    const long pages = (keys + 1 + max_items) / (max_items + 1);
    sizes.push_back(pages);
    if (pages == 1) return sizes;
    keys = pages - 1;
  }
}

void sort_entries(std::vector<NtxEntry>& entries, const NtxKeyInfo& key) {
  const bool descending = key.descending;
  std::sort(entries.begin(), entries.end(), [descending](const NtxEntry& a, const NtxEntry& b) {
    const int c = std::memcmp(a.key.data(), b.key.data(), a.key.size());
    if (c != 0) return descending ? c > 0 : c < 0;
    return a.recno < b.recno;
  });
  if (key.unique)
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const NtxEntry& a, const NtxEntry& b) { return a.key == b.key; }),
                  entries.end());
}

}  // namespace

bool NtxIndex::Impl::write_tree(std::vector<NtxEntry> entries) {
  sort_entries(entries, header.key);
  const std::vector<long> sizes = level_sizes(static_cast<long>(entries.size()), header.max_items);
  const long pages = std::accumulate(sizes.begin(), sizes.end(), 0L);
  if ((pages + 1) * kPageSize > static_cast<long>(UINT32_MAX))
    return refuse(platform::generic::kCreate, "index trop grand");
  header.root = static_cast<std::uint32_t>(pages * kPageSize);
  header.free_head = 0;
  depth = static_cast<int>(sizes.size());
  file_size = (pages + 1) * kPageSize;
  free_loaded = true;
  free_pages.clear();

  PageStream out([this](std::uint32_t at, const char* bytes, long n) { return write_raw(at, bytes, n); });
  if (!out.add(ntx::encode_header(header))) return false;
  // The entries of the level being laid out, as positions in `entries`.
  std::vector<std::uint32_t> level(entries.size());
  std::iota(level.begin(), level.end(), 0u);
  ntx::Page page;
  page.key_size = header.key.key_size;
  ntx::PageBytes raw;
  std::uint32_t offset = kPageSize;  // of the page being laid out
  std::uint32_t child = 0;           // the next page of the level below
  for (std::size_t depth_index = 0; depth_index < sizes.size(); ++depth_index) {
    const long count = sizes[depth_index];
    const long keys = static_cast<long>(level.size()) - (count - 1);
    const bool leaves = depth_index == 0;
    std::vector<std::uint32_t> above;
    above.reserve(static_cast<std::size_t>(count - 1));
    std::size_t at = 0;
    const std::uint32_t level_start = offset;
    for (long j = 0; j < count; ++j) {
      page.keys.clear();
      page.recno.clear();
      page.child.clear();
      const long n = keys / count + (j < keys % count ? 1 : 0);
      for (long i = 0; i <= n; ++i) {
        page.child.push_back(leaves ? 0 : child);
        if (!leaves) child += kPageSize;
        if (i == n) break;
        const NtxEntry& e = entries[level[at++]];
        page.keys += e.key;
        page.recno.push_back(e.recno);
      }
      ntx::encode_page(page, header, raw);
      if (!out.add(raw)) return false;
      if (j + 1 < count) above.push_back(level[at++]);
      offset += kPageSize;
    }
    child = level_start;
    level = std::move(above);
  }
  return out.flush();
}

}  // namespace quillor::table
