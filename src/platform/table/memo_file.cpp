/*
 * Stores memo texts in runs of whole blocks and reads them back by their first block number.
 * open() checks the header and keeps the next free block and the file size in memory; read() uses
 * both as bounds, and append() moves them forward only once the text and the header are written.
 * append() does not force data to the medium: sync() does that.
 */
#include "platform/table/memo_file.h"

#include <algorithm>
#include <string_view>

#include "platform/base/cp437.h"
#include "platform/table/table_error.h"
#include "platform/table/table_io.h"

namespace quillor::table {

using namespace quillor::literals;

namespace {

constexpr char kMemoEnd = 0x1A;
constexpr long kReadChunk = 4096;

// Lowest byte first, whatever the machine's own order: 300 gives 2C 01 00 00.
std::string next_free_bytes(std::uint32_t next) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>(next >> (8 * i) & 0xFF);
  return b;
}

}  // namespace

bool MemoFile::create(const std::string& path, std::string_view operation) {
  const file::Handle h = create_file(path, operation);
  if (h == file::kNoHandle) return false;
  std::string header(static_cast<std::size_t>(kMemoBlock), '\0');
  // Block 0 is the header, so the first memo goes to block 1.
  header.replace(0, 4, next_free_bytes(1));
  const bool ok = write_at(h, 0, header, path, operation) && sync_file(h, path, operation);
  // The close comes first in the expression so that it runs even after a failed write.
  return close_file(h, path, operation) && ok;
}

std::unique_ptr<MemoFile> MemoFile::open(const std::string& path, file::Mode mode, std::string_view operation) {
  long size = 0;
  const file::Handle h = open_sized(path, mode, operation, kMemoBlock, "en-tête du fichier mémo incomplet"_cp, size);
  if (h == file::kNoHandle) return nullptr;
  auto fail = [&] {
    file::close(h);
    return nullptr;
  };
  unsigned char b[4];
  if (!read_at(h, 0, b, 4, path, operation)) return fail();
  const std::uint32_t next =
      std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
  // With 0, the first memo would be written over the header.
  if (next < 1) return corrupt(operation, path, "bloc libre suivant nul dans le fichier mémo"_cp), fail();
  return std::unique_ptr<MemoFile>(new MemoFile(path, h, next, size));
}

MemoFile::MemoFile(std::string path, file::Handle handle, std::uint32_t next_free, long size)
    : path_(std::move(path)), handle_(handle), next_free_(next_free), size_(size) {}

MemoFile::~MemoFile() {
  if (handle_ != file::kNoHandle) file::close(handle_);
}

std::optional<std::string> MemoFile::read(std::uint32_t block) {
  if (block == 0) return std::string();
  static constexpr std::string_view kOp = "LIT_MEMO";
  const long start = static_cast<long>(block) * kMemoBlock;
  // The file may end before the next free block when its last block is short, so the lower bound
  // wins.
  const long limit = std::min(static_cast<long>(next_free_) * kMemoBlock, size_);
  if (block >= next_free_ || start >= limit)
    return corrupt(kOp, path_, "pointeur de mémo au-delà de la fin du fichier mémo"_cp), std::nullopt;
  std::string text;
  char chunk[kReadChunk];
  for (long pos = start; pos < limit;) {
    const long n = std::min(kReadChunk, limit - pos);
    if (!read_at(handle_, pos, chunk, n, path_, kOp)) return std::nullopt;
    const std::string_view got(chunk, static_cast<std::size_t>(n));
    // The first mark byte ends the text, so a pair of marks split between two chunks does no harm.
    if (const std::size_t end = got.find(kMemoEnd); end != std::string_view::npos) {
      text.append(got.substr(0, end));
      return text;
    }
    text.append(got);
    pos += n;
  }
  return corrupt(kOp, path_, "mémo sans marque de fin"_cp), std::nullopt;
}

std::optional<std::uint32_t> MemoFile::append(std::string_view text) {
  static constexpr std::string_view kOp = "ECRIT_MEMO";
  if (text.empty()) return 0u;
  // read() stops at the first such byte and would give back a shortened text.
  if (text.find(kMemoEnd) != std::string_view::npos) {
    refuse(platform::generic::kArgument, kOp, path_, "texte de mémo contenant l'octet 1A"_cp);
    return std::nullopt;
  }
  // A next free block past the end of the file by more than the short last
  // block some writers leave is no place to write: the header is damaged.
  if (static_cast<long>(next_free_ - 1) * kMemoBlock >= size_)
    return corrupt(kOp, path_, "bloc libre suivant au-delà de la fin du fichier mémo"_cp), std::nullopt;
  // Room for the text and its two marks, rounded up: 510 bytes take one block, 511 take two.
  const long blocks = (static_cast<long>(text.size()) + 2 + kMemoBlock - 1) / kMemoBlock;
  std::string data(text);
  data += kMemoEnd;
  data += kMemoEnd;
  data.resize(static_cast<std::size_t>(blocks * kMemoBlock), '\0');
  const long at = static_cast<long>(next_free_) * kMemoBlock;
  // The text first, then the header: stopped in between, the file only
  // holds an unused run of blocks past its next free block.
  if (!write_at(handle_, at, data, path_, kOp)) return std::nullopt;
  const std::uint32_t block = next_free_;
  if (!write_at(handle_, 0, next_free_bytes(block + static_cast<std::uint32_t>(blocks)), path_, kOp))
    return std::nullopt;
  next_free_ = block + static_cast<std::uint32_t>(blocks);
  // The file may already reach further, when an earlier append stopped before its header was
  // written.
  size_ = std::max(size_, at + blocks * kMemoBlock);
  return block;
}

bool MemoFile::sync() { return sync_file(handle_, path_, "ENREGISTRE"); }

bool MemoFile::close() {
  const file::Handle h = handle_;
  // Cleared before the close, so the destructor does not close the handle a second time if this
  // fails.
  handle_ = file::kNoHandle;
  return close_file(h, path_, "FERME_DBT");
}

}  // namespace quillor::table
