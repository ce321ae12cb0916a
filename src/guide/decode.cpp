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

  // Scrambled bytes not yet taken; never empty.
  const unsigned char* cur = nullptr;
  const unsigned char* end = nullptr;

  unsigned char next() {
    if (cur == end) refill();
    return static_cast<unsigned char>(*cur++ ^ kScramble);
  }

  // Called once every byte of the view is taken.
  void refill() {
    if (begin_) {
      file::seek(handle_, end - begin_, file::Whence::kCurrent);
      look();
    } else {
      cur = kZeros.data();
    }
  }

  // Leaves the position after the last byte taken; false when the file
  // layer failed on the way. A failed look is the handle's last operation
  // (nothing more is asked of the file after it), so its code stays on the
  // handle for LIT_ERROR.
  bool finish() {
    if (begin_) file::seek(handle_, cur - begin_, file::Whence::kCurrent);
    begin_ = nullptr;
    cur = end = nullptr;
    return file::error(handle_) == 0;
  }

 private:
  void look() {
    long n = 0;
    const char* bytes = file::peek(handle_, n);
    if (n > 0) {
      begin_ = cur = reinterpret_cast<const unsigned char*>(bytes);
      end = begin_ + n;
      return;
    }
    // The end of the file, or a failure: zeros from here on.
    begin_ = nullptr;
    cur = kZeros.data();
    end = kZeros.data() + kZeros.size();
  }

  file::Handle handle_;
  const unsigned char* begin_ = nullptr;  // start of the view; nullptr past the end
};

// One plain string up to its terminator, cut to the line width; false when
// no terminator comes within the overrun limit (nothing is stored then).
bool read_plain(Source& source, std::string& out) {
  // Most strings end inside the bytes at hand: their terminator is found
  // at once and the text unscrambled in one go.
  auto at_hand = static_cast<std::size_t>(std::min<long>(source.end - source.cur, kOverrun));
  if (const void* zero = std::memchr(source.cur, kScramble, at_hand)) {
    auto count = static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - source.cur);
    auto length = std::min<std::size_t>(count, kLineWidth);
    out.resize(length);
    for (std::size_t i = 0; i < length; ++i) out[i] = static_cast<char>(source.cur[i] ^ kScramble);
    source.cur += count + 1;
    return true;
  }
  char line[kLineWidth];
  int length = 0;
  int count = 0;
  for (;;) {
    unsigned char byte = source.next();
    if (byte == 0) break;
    ++count;
    if (count <= kLineWidth) {
      line[length++] = static_cast<char>(byte);
    } else if (count >= kOverrun) {
      return false;
    }
  }
  out.assign(line, static_cast<std::size_t>(length));
  return true;
}

int hex_digit(int byte) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  // Lower-case digits mean what they say; anything else counts as 0.
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  return 0;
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

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kEight = kOnes * kScramble;

// The high bit of each byte of `v` that is 0. Only the lowest one is sure:
// a borrow may mark bytes above a true 0, never below one.
constexpr std::uint64_t zero_bytes(std::uint64_t v) { return (v - kOnes) & ~v & (kOnes * 0x80); }

// Copies the plain bytes of `from` (scrambled) to `to`, unscrambled, up to
// the first byte that ends a stretch or `n` bytes; gives how many. Eight
// bytes are tested at once: a stretch is most of a guide's text.
int copy_plain(const unsigned char* from, int n, char* to) {
  int k = 0;
#if defined(__SSE2__)
  // Sixteen at a time where the processor has the instructions for it.
  const __m128i scramble = _mm_set1_epi8(static_cast<char>(kScramble));
  for (; k + 16 <= n; k += 16) {
    __m128i bytes = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)), scramble);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), bytes);
    __m128i special = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()),
                                   _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xFF))),
                                                _mm_cmpeq_epi8(bytes, _mm_set1_epi8('^'))));
    auto found = static_cast<unsigned>(_mm_movemask_epi8(special));
    if (found != 0) return k + std::countr_zero(found);
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + 8 <= n; k += 8) {
      std::uint64_t word;
      std::memcpy(&word, from + k, 8);
      word ^= kEight;
      std::memcpy(to + k, &word, 8);  // the bytes past a special one are overwritten later
      std::uint64_t special = zero_bytes(word) | zero_bytes(~word) | zero_bytes(word ^ (kOnes * '^'));
      if (special != 0) return k + std::countr_zero(special) / 8;
    }
  }
  for (; k < n; ++k) {
    auto byte = static_cast<unsigned char>(from[k] ^ kScramble);
    if (kSpecial[byte]) break;
    to[k] = static_cast<char>(byte);
  }
  return k;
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
class LineDecoder {
 public:
  LineDecoder(Source& source, bool replace) : source_(source), replace_(replace) {}

  // One line into `out`; false on overrun (nothing is stored then).
  bool read(std::string& out) {
    Line line;
    for (;;) {
      int byte = plain_run(line);
      if (byte == kEnd || !decode(byte, line)) break;
    }
    if (line.overrun) return false;
    // Appending to the emptied string skips the overlap checks of assign;
    // the reused strings already have the room.
    out.clear();
    out.append(line.text, static_cast<std::size_t>(line.length));
    return true;
  }

 private:
  static constexpr int kEnd = -1;

  struct Line {
    char text[2 * kLineWidth];  // blanks are written a line's width at a time
    int length = 0;
    int column = 0;
    int read = 0;  // bytes read for this line, its terminator aside
    bool overrun = false;

    void append(int byte) {
      if (length < kLineWidth) text[length++] = static_cast<char>(byte);
    }
    void append_spaces(int n) {
      int room = std::min(n, kLineWidth - length);
      // A whole line of blanks in one fixed-size copy, cheaper than a loop.
      std::memcpy(text + length, kBlankLine.data(), kBlankLine.size());
      length += room;
    }
  };

  // Appends the plain bytes up to the next run or code, which it gives back
  // counted, or up to the end of the line (kEnd). Plain bytes are taken in
  // stretches, and the byte ending a stretch goes through the byte-by-byte
  // rules. The text stored never passes the line width: a stretch stops at
  // it, and stored characters never outnumber counted columns.
  int plain_run(Line& line) {
    const unsigned char* at = source_.cur;
    const unsigned char* end = source_.end;
    int length = line.length;
    int column = line.column;
    int read = line.read;
    int found = kEnd;
    for (;;) {
      if (at == end) {
        source_.cur = at;
        source_.refill();
        at = source_.cur;
        end = source_.end;
      }
      // A stretch never reaches the overrun limit, the line width or the
      // end of the bytes at hand.
      int stretch = static_cast<int>(std::min<long>(end - at, kOverrun - 1 - read));
      int k = 0;
      if (column >= kLineWidth) {  // a full line is only counted up to its terminator
        const void* zero = std::memchr(at, kScramble, static_cast<std::size_t>(stretch));
        k = zero ? static_cast<int>(static_cast<const unsigned char*>(zero) - at) : stretch;
      } else {
        stretch = std::min(stretch, kLineWidth - column);
        k = replace_ ? copy_replaced(at, stretch, line.text + length) : copy_plain(at, stretch, line.text + length);
        length += k;
      }
      at += k;
      read += k;
      column += k;
      if (at == end) continue;

      int byte = *at++ ^ kScramble;
      if (byte == 0) break;
      if (++read >= kOverrun) {
        line.overrun = true;
        break;
      }
      if (++column > kLineWidth) continue;
      if (byte == 0xFF || byte == '^') {
        found = byte;
        break;
      }
      // Only a byte cut off from its stretch by the line width comes here.
      line.text[length++] = static_cast<char>(replace_ ? kReplaced[static_cast<std::size_t>(byte)] : byte);
    }
    source_.cur = at;
    line.length = length;
    line.column = column;
    line.read = read;
    return found;
  }

  // The next byte of the line; kEnd at its terminator or on overrun. The
  // overrun limit counts bytes read, not the columns they expand to.
  int take(Line& line) {
    unsigned char byte = source_.next();
    if (byte == 0) return kEnd;
    if (++line.read >= kOverrun) {
      line.overrun = true;
      return kEnd;
    }
    return byte;
  }

  // Decodes a run or a code whose first byte was just counted; false when
  // the line ended inside it. A code whose operand would be the terminator
  // ends the line there, so that it never runs on into the next line.
  bool decode(int byte, Line& line) {
    if (byte == 0xFF) {
      int n = take(line);
      if (n == kEnd) return false;
      line.column += n - 1;
      if (line.column <= kLineWidth) line.append_spaces(n);  // a run past the edge is dropped whole
      return true;
    }
    int code = take(line);
    if (code == kEnd) return false;
    if (code == 'C' || code == 'c') {
      int high = take(line);
      if (high == kEnd) return false;
      int low = take(line);
      if (low == kEnd) return false;
      line.append(character(hex_digit(high) * 16 + hex_digit(low)));
    } else if (code == '^') {
      line.append('^');
    } else if (code == 'A' || code == 'a') {
      if (take(line) == kEnd || take(line) == kEnd) return false;
      --line.column;
    } else {
      --line.column;  // bold, underline, reverse and the like show nothing here
    }
    return true;
  }

  int character(int value) const {
    if (value == 0) return ' ';
    return replace_ && is_control(value) ? kReplacement : value;
  }

  Source& source_;
  bool replace_;
};

}  // namespace

void LIT_BUFFER(file::Handle handle, unsigned char* buffer, long n) {
  fill(handle, buffer, n);
}

std::int16_t LIT_WORD(file::Handle handle) {
  unsigned char b[2];
  fill(handle, b, 2);
  return word_at(b);
}

std::int16_t read_word(file::Handle handle, bool& delivered) {
  unsigned char b[2];
  delivered = fill(handle, b, 2) == 2;
  return word_at(b);
}

std::int32_t LIT_LONG(file::Handle handle) {
  unsigned char b[4];
  fill(handle, b, 4);
  return long_at(b);
}

void LIT_ENT_LG(file::Handle handle, std::vector<Position>& targets, int count,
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

void LIT_SEE_LG(file::Handle handle, std::vector<Position>& targets, int count) {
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

bool LIT_NOM(file::Handle handle, MenuRecord& pair) {
  Source source(handle);
  std::string text;
  bool ok = read_plain(source, text);
  if (ok) pair.text = std::move(text);
  bool clean = source.finish();
  return ok && clean;
}

bool LIT_SEE(file::Handle handle, std::vector<std::string>& names, int count) {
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

bool LIT_STRING(file::Handle handle, int count, std::vector<std::string>& lines, int replace) {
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
