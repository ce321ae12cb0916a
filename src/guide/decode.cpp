#include "guide/decode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillor::guide {

namespace {

// Reads up to `n` bytes and unscrambles them; what the file does not
// deliver reads as 0. Gives the number of bytes the file delivered.
long fill(file::Handle handle, unsigned char* buffer, long n) {
  long got = n > 0 ? file::read(handle, buffer, n) : 0;
  got = std::clamp(got, 0L, n > 0 ? n : 0L);
  long i = 0;
  // Eight bytes at a time, then the rest.
  constexpr std::uint64_t kEight = 0x0101010101010101ULL * kScramble;
  for (; i + 8 <= got; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, buffer + i, 8);
    word ^= kEight;
    std::memcpy(buffer + i, &word, 8);
  }
  for (; i < got; ++i) buffer[i] ^= kScramble;
  if (got < n) std::memset(buffer + got, 0, static_cast<std::size_t>(n - got));
  return got;
}

// How far past a string's terminator its reader may look: the line decoder
// tests sixteen bytes at once.
constexpr int kLookPast = 16;

// What the readers see past the end of the file: zeros, as scrambled.
constexpr std::array<unsigned char, 64> kZeros = [] {
  std::array<unsigned char, 64> t{};
  t.fill(kScramble);
  return t;
}();

// The bytes of the file from the handle's position on, looked at in the
// file layer's buffer and unscrambled as they are taken, so that reading a
// line costs no call and no copy per small window. The position moves only
// when the buffered bytes are used up and when the reader is done: it then
// stands right after the last byte taken, where reading in small windows
// and giving back the unused rest of the last one leaves it. Bytes past the
// end of the file read as 0 and are never counted as read.
class Source {
 public:
  explicit Source(file::Handle handle) : handle_(handle) { look(); }

  // The next zero-terminated string, its terminator taken: `bytes` points
  // to its `n` bytes, still scrambled and none of them 0, followed by at
  // least kLookPast bytes that may be read (and mean nothing), for as long
  // as nothing more is taken. False when no terminator comes within
  // kOverrun bytes; those are taken then, and nothing is given.
  bool take_string(const unsigned char*& bytes, int& n) {
    // Most strings end inside the bytes at hand, and are read there.
    const auto at_hand = static_cast<std::size_t>(std::min<long>(end_ - cur_, kOverrun));
    const auto* zero = static_cast<const unsigned char*>(std::memchr(cur_, kScramble, at_hand));
    if (zero && end_ - zero >= kLookPast) {
      bytes = cur_;
      n = static_cast<int>(zero - cur_);
      cur_ = zero + 1;
      return true;
    }
    if (!zero && at_hand == static_cast<std::size_t>(kOverrun)) {
      cur_ += kOverrun;
      return false;
    }
    // The others run on to the end of the bytes at hand or past them: they
    // are gathered byte by byte.
    for (n = 0; n < kOverrun; ++n) {
      if (cur_ == end_) refill();
      const unsigned char byte = *cur_++;
      if (byte == kScramble) {
        bytes = gathered_.data();
        return true;
      }
      gathered_[static_cast<std::size_t>(n)] = byte;
    }
    return false;
  }

  // Leaves the position after the last byte taken; false when the file
  // layer failed on the way. A failed look is the handle's last operation
  // (nothing more is asked of the file after it), so its code stays on the
  // handle for last_error_text.
  bool finish() {
    if (begin_) file::seek(handle_, cur_ - begin_, file::Whence::kCurrent);
    begin_ = nullptr;
    cur_ = end_ = nullptr;
    return file::error(handle_) == 0;
  }

 private:
  // Called once every byte of the view is taken.
  void refill() {
    if (begin_) {
      file::seek(handle_, end_ - begin_, file::Whence::kCurrent);
      look();
    } else {
      cur_ = kZeros.data();
    }
  }

  void look() {
    long n = 0;
    const char* bytes = file::peek(handle_, n);
    if (n > 0) {
      begin_ = cur_ = reinterpret_cast<const unsigned char*>(bytes);
      end_ = begin_ + n;
      return;
    }
    // The end of the file, or a failure: zeros from here on.
    begin_ = nullptr;
    cur_ = kZeros.data();
    end_ = kZeros.data() + kZeros.size();
  }

  file::Handle handle_;
  const unsigned char* begin_ = nullptr;  // start of the view; nullptr past the end
  const unsigned char* cur_ = nullptr;    // scrambled bytes not yet taken
  const unsigned char* end_ = nullptr;
  std::array<unsigned char, kOverrun + kLookPast> gathered_{};  // a string that runs past the view
};

// One plain string up to its terminator, cut to the line width; false when
// no terminator comes within the overrun limit (nothing is stored then).
bool read_plain(Source& source, std::string& out) {
  const unsigned char* bytes = nullptr;
  int n = 0;
  if (!source.take_string(bytes, n)) return false;
  const auto length = static_cast<std::size_t>(std::min(n, kLineWidth));
  out.resize(length);
  for (std::size_t i = 0; i < length; ++i) out[i] = static_cast<char>(bytes[i] ^ kScramble);
  return true;
}

// The value of a hexadecimal digit, or -1. Lower-case digits mean what
// they say.
int hex_digit(int byte) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  return -1;
}

// The code of the two digits at `at` (scrambled), or -1 when fewer than two
// digits stand before `end`.
int hex_code(const unsigned char* at, const unsigned char* end) {
  if (end - at < 2) return -1;
  const int high = hex_digit(at[0] ^ kScramble);
  const int low = hex_digit(at[1] ^ kScramble);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

constexpr bool is_control(int byte) { return byte < 0x20 || byte == 0x7F; }

// Bytes that end a stretch of plain text: the terminator, runs and codes.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> t{};
  t[0] = t[0xFF] = t['^'] = true;
  return t;
}();

// How each plain byte is shown when control characters are replaced.
constexpr std::array<unsigned char, 256> kReplaced = [] {
  std::array<unsigned char, 256> t{};
  for (int b = 0; b < 256; ++b)
    t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(is_control(b) ? kReplacement : b);
  return t;
}();

// Copies the plain bytes of `from` (scrambled) to `to`, unscrambled, up to
// the first byte that ends a stretch or `n` bytes; gives how many. The
// bytes are taken sixteen (or eight) at a time, a stretch being most of a
// guide's text: it reads and writes up to kLookPast - 1 bytes past `n`,
// which both sides have room for, and the bytes written past the stretch
// are written over later.
int copy_plain(const unsigned char* from, int n, char* to) {
#if defined(__SSE2__)
  const __m128i scramble = _mm_set1_epi8(static_cast<char>(kScramble));
  for (int k = 0; k < n; k += 16) {
    __m128i bytes = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)), scramble);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), bytes);
    __m128i special = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()),
                                   _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xFF))),
                                                _mm_cmpeq_epi8(bytes, _mm_set1_epi8('^'))));
    auto found = static_cast<unsigned>(_mm_movemask_epi8(special));
    if (found != 0) return std::min(n, k + std::countr_zero(found));
  }
  return n;
#else
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    // The high bit of each byte of `v` that is 0. Only the lowest one is
    // sure: a borrow may mark bytes above a true 0, never below one.
    auto zero_bytes = [](std::uint64_t v) { return (v - kOnes) & ~v & (kOnes * 0x80); };
    for (int k = 0; k < n; k += 8) {
      std::uint64_t word;
      std::memcpy(&word, from + k, 8);
      word ^= kOnes * kScramble;
      std::memcpy(to + k, &word, 8);
      std::uint64_t special = zero_bytes(word) | zero_bytes(~word) | zero_bytes(word ^ (kOnes * '^'));
      if (special != 0) return std::min(n, k + std::countr_zero(special) / 8);
    }
    return n;
  }
  int k = 0;
  for (; k < n; ++k) {
    auto byte = static_cast<unsigned char>(from[k] ^ kScramble);
    if (kSpecial[byte]) break;
    to[k] = static_cast<char>(byte);
  }
  return k;
#endif
}

// The same with control characters replaced.
int copy_replaced(const unsigned char* from, int n, char* to) {
  int k = 0;
  for (; k < n; ++k) {
    auto byte = static_cast<unsigned char>(from[k] ^ kScramble);
    if (kSpecial[byte]) break;
    to[k] = static_cast<char>(kReplaced[byte]);
  }
  return k;
}

constexpr std::array<char, kLineWidth> kBlankLine = [] {
  std::array<char, kLineWidth> t{};
  t.fill(' ');
  return t;
}();

// Decodes the text lines of a record, one at a time, from a shared source.
// A line is every byte up to the first 0, the operands of its codes
// included (a code whose operand would be the terminator ends the line
// there), so each line is found first and then decoded whole.
class LineDecoder {
 public:
  LineDecoder(Source& source, bool replace) : source_(source), replace_(replace) {}

  // One line into `out`; false on overrun (nothing is stored then).
  bool read(std::string& out) {
    const unsigned char* bytes = nullptr;
    int n = 0;
    if (!source_.take_string(bytes, n)) return false;
    // Blanks are written a line's width at a time, plain bytes up to
    // kLookPast - 1 past the width.
    char text[2 * kLineWidth];
    auto length = static_cast<std::size_t>(decode(bytes, bytes + n, text));
#if defined(__GNUC__)
    // Knowing the length small, the compiler copies it with a string
    // instruction that costs more than the whole line's decoding; hidden,
    // the copy goes to the library's.
    asm("" : "+r"(length));
#endif
    // A reused string gets room for the widest line at once rather than
    // growing line after line; appending to the emptied string skips the
    // overlap checks of assign.
    if (out.capacity() < length) out.reserve(kLineWidth);
    out.clear();
    out.append(text, length);
    return true;
  }

 private:
  // The characters the scrambled line [at, end) shows, into `text`; gives
  // how many. Each stored character is a column: once the columns reach
  // the line width nothing more shows, and a run of blanks that would pass
  // it is dropped whole. A code cut short by the end of the line shows
  // nothing, but for a "^C" without its digits.
  int decode(const unsigned char* at, const unsigned char* end, char* text) const {
    int column = 0;
    while (at < end && column < kLineWidth) {
      const int room = static_cast<int>(std::min<long>(end - at, kLineWidth - column));
      const int k = replace_ ? copy_replaced(at, room, text + column) : copy_plain(at, room, text + column);
      at += k;
      column += k;
      if (k == room) continue;  // the end of the line, or its width
      const int byte = *at++ ^ kScramble;
      if (at == end) break;
      const int operand = *at++ ^ kScramble;
      if (byte == 0xFF) {
        if (column + operand > kLineWidth) break;
        // A whole line of blanks in one fixed-size copy, cheaper than a loop.
        std::memcpy(text + column, kBlankLine.data(), kBlankLine.size());
        column += operand;
      } else if (operand == 'C' || operand == 'c') {
        const int code = hex_code(at, end);
        if (code >= 0) {
          text[column++] = static_cast<char>(character(code));
          at += 2;
        } else {
          // Guides write Ctrl-C as "^C" in their text: without its two
          // digits the notation shows as written, and what follows is read
          // as usual.
          text[column++] = '^';
          if (column < kLineWidth) text[column++] = static_cast<char>(operand);
        }
      } else if (operand == '^') {
        text[column++] = '^';
      } else if (operand == 'A' || operand == 'a') {
        if (end - at < 2) break;
        at += 2;
      }
      // Bold, underline, reverse and the like show nothing here.
    }
    return column;
  }

  int character(int value) const {
    if (value == 0) return ' ';
    return replace_ && is_control(value) ? kReplacement : value;
  }

  Source& source_;
  bool replace_;
};

}  // namespace

void read_block(file::Handle handle, unsigned char* buffer, long n) { fill(handle, buffer, n); }

std::int16_t read_next_word(file::Handle handle) {
  unsigned char b[2];
  fill(handle, b, 2);
  return word_at(b);
}

std::int16_t read_word(file::Handle handle, bool& delivered) {
  unsigned char b[2];
  delivered = fill(handle, b, 2) == 2;
  return word_at(b);
}

std::int32_t read_next_long(file::Handle handle) {
  unsigned char b[4];
  fill(handle, b, 4);
  return long_at(b);
}

void read_item_positions(file::Handle handle, std::vector<Position>& targets, int count,
                         std::vector<std::string>* marks) {
  file::seek(handle, 8, file::Whence::kCurrent);
  // The 2-byte gaps are read along with the longs, a block of pairs at a
  // time, which leaves the same position as skipping them.
  constexpr int kPairs = 64;
  unsigned char block[6 * kPairs];
  for (int done = 0; done < count;) {
    int pairs = std::min(kPairs, count - done);
    fill(handle, block, 6L * pairs);
    if (file::error(handle) != 0) return;  // the failed read stays the handle's last operation
    for (int j = 0; j < pairs; ++j, ++done) {
      auto i = static_cast<std::size_t>(done);
      if (i < targets.size()) targets[i] = long_at(block + 6 * j + 2);
      if (marks && i < marks->size()) (*marks)[i].clear();
    }
  }
}

void read_link_targets(file::Handle handle, std::vector<Position>& targets, int count) {
  constexpr int kLongs = 32;
  unsigned char block[4 * kLongs];
  for (int done = 0; done < count;) {
    int longs = std::min(kLongs, count - done);
    fill(handle, block, 4L * longs);
    if (file::error(handle) != 0) return;
    for (int j = 0; j < longs; ++j, ++done) {
      auto i = static_cast<std::size_t>(done);
      if (i < targets.size()) targets[i] = long_at(block + 4 * j);
    }
  }
}

bool read_prompt_name(file::Handle handle, MenuRecord& pair) {
  Source source(handle);
  std::string text;
  bool ok = read_plain(source, text);
  if (ok) pair.text = std::move(text);
  bool clean = source.finish();
  return ok && clean;
}

bool read_link_names(file::Handle handle, std::vector<std::string>& names, int count) {
  if (count <= 0) return true;
  Source source(handle);
  bool ok = true;
  std::string spare;
  for (int k = 0; k < count && ok; ++k) {
    auto i = static_cast<std::size_t>(k);
    ok = read_plain(source, i < names.size() ? names[i] : spare);  // stores nothing when it fails
  }
  bool clean = source.finish();
  return ok && clean;
}

bool read_text_lines(file::Handle handle, int count, std::vector<std::string>& lines, int replace) {
  if (count <= 0) return true;  // an entry without lines is shown empty
  Source source(handle);
  LineDecoder decoder(source, replace != 0);
  bool ok = true;
  std::string spare;
  for (int k = 0; k < count && ok; ++k) {
    auto i = static_cast<std::size_t>(k);
    ok = decoder.read(i < lines.size() ? lines[i] : spare);
  }
  bool clean = source.finish();
  return ok && clean;
}

}  // namespace quillor::guide
