#include "guide/decode.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quillor::guide {

namespace {

// Reads up to `n` bytes and unscrambles them; what the file does not
// deliver reads as 0. Gives the number of bytes the file delivered.
long fill(file::Handle handle, unsigned char* buffer, long n) {
  long got = n > 0 ? file::read(handle, buffer, n) : 0;
  if (got < 0) got = 0;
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

// The bytes of the file seen through a small window, refilled only when a
// byte is needed and the window is used up.
class Window {
 public:
  Window(file::Handle handle, unsigned char* storage, int size)
      : handle_(handle), bytes_(storage), size_(size), index_(size) {}

  unsigned char next() {
    if (index_ == size_) refill();
    return bytes_[index_++];
  }

  // Gives the file back the bytes read into the window but not consumed,
  // so that the position is right after the last byte used. Zeros standing
  // for bytes past the end of the file were never read, so they are not
  // given back.
  void give_back() {
    int unread = delivered_ - index_;
    if (index_ < size_ && unread > 0) file::seek(handle_, -unread, file::Whence::kCurrent);
  }

 private:
  friend class LineDecoder;

  void refill() {
    delivered_ = static_cast<int>(fill(handle_, bytes_, size_));
    index_ = 0;
  }

  file::Handle handle_;
  unsigned char* bytes_;
  int size_;
  int index_;
  int delivered_ = 0;
};

// One plain string up to its terminator, cut to the line width; false when
// no terminator comes within the overrun limit (nothing is stored then).
bool read_plain(Window& window, std::string& out) {
  char line[kLineWidth];
  int length = 0;
  int count = 0;
  for (;;) {
    unsigned char byte = window.next();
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

// How each plain byte is shown, with and without control replacement.
constexpr std::array<unsigned char, 256> kKept = [] {
  std::array<unsigned char, 256> t{};
  for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
  return t;
}();
constexpr std::array<unsigned char, 256> kReplaced = [] {
  std::array<unsigned char, 256> t{};
  for (int b = 0; b < 256; ++b)
    t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(is_control(b) ? kReplacement : b);
  return t;
}();

// Decodes the text lines of a record, one at a time, from a shared window.
class LineDecoder {
 public:
  LineDecoder(Window& window, bool replace) : window_(window), replace_(replace) {}

  // One line into `out`; false on overrun (nothing is stored then).
  bool read(std::string& out) {
    Line line;
    line.bytes = window_.bytes_;
    line.index = window_.index_;
    for (;;) {
      int byte = plain_run(line);
      if (byte == kEnd || !decode(byte, line)) break;
    }
    window_.index_ = line.index;
    if (line.overrun) return false;
    out.assign(line.text, static_cast<std::size_t>(line.length));
    return true;
  }

 private:
  static constexpr int kEnd = -1;

  struct Line {
    const unsigned char* bytes = nullptr;
    int index = 0;
    char text[kLineWidth];
    int length = 0;
    int column = 0;
    int read = 0;  // bytes read for this line, its terminator aside
    bool overrun = false;

    void append(int byte) {
      if (length < kLineWidth) text[length++] = static_cast<char>(byte);
    }
    void append_spaces(int n) {
      int room = std::min(n, kLineWidth - length);
      std::memset(text + length, ' ', static_cast<std::size_t>(room));
      length += room;
    }
  };

  // Appends the plain bytes up to the next run or code, which it gives back
  // counted, or up to the end of the line (kEnd). Most bytes of a guide are
  // plain: they are taken in stretches, and the byte ending a stretch goes
  // through the byte-by-byte rules. The state is kept in locals here, which
  // the compiler can hold in registers while the text is written.
  int plain_run(Line& line) {
    const unsigned char* bytes = line.bytes;
    const unsigned char* shown = replace_ ? kReplaced.data() : kKept.data();
    const int size = window_.size_;
    int index = line.index;
    int length = line.length;
    int column = line.column;
    int read = line.read;
    int found = kEnd;
    for (;;) {
      if (index == size) {
        window_.refill();
        index = 0;
      }
      // A stretch never reaches the overrun limit, the line width or the
      // end of the window.
      int stretch = std::min(size - index, kOverrun - 1 - read);
      int k = 0;
      if (column >= kLineWidth) {  // a full line is only counted up to its terminator
        const void* end = std::memchr(bytes + index, 0, static_cast<std::size_t>(std::max(stretch, 0)));
        k = end ? static_cast<int>(static_cast<const unsigned char*>(end) - (bytes + index)) : std::max(stretch, 0);
      } else {
        stretch = std::min(stretch, kLineWidth - column);
        const unsigned char* from = bytes + index;
        char* to = line.text + length;
        if (replace_) {
          for (; k < stretch && !kSpecial[from[k]]; ++k) to[k] = static_cast<char>(shown[from[k]]);
        } else {
          for (; k < stretch && !kSpecial[from[k]]; ++k) to[k] = static_cast<char>(from[k]);
        }
        length += k;
      }
      index += k;
      read += k;
      column += k;
      if (index == size) continue;

      int byte = bytes[index++];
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
      line.text[length++] = static_cast<char>(shown[byte]);  // length is column - 1 here
    }
    line.index = index;
    line.length = length;
    line.column = column;
    line.read = read;
    return found;
  }

  // The next byte of the line; kEnd at its terminator or on overrun. The
  // overrun limit counts bytes read, not the columns they expand to.
  int take(Line& line) {
    if (line.index == window_.size_) {
      window_.refill();
      line.index = 0;
    }
    unsigned char byte = line.bytes[line.index++];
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

  Window& window_;
  bool replace_;
};

bool no_file_error() { return file::last_error() == 0; }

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
    for (int j = 0; j < longs; ++j, ++done) {
      auto i = static_cast<std::size_t>(done);
      if (i < targets.size()) targets[i] = long_at(block + 4 * j);
    }
  }
}

bool LIT_NOM(file::Handle handle, MenuRecord& pair) {
  unsigned char storage[20];
  Window window(handle, storage, 20);
  std::string text;
  bool ok = read_plain(window, text);
  if (ok) pair.text = std::move(text);
  window.give_back();
  return ok && no_file_error();
}

bool LIT_SEE(file::Handle handle, std::vector<std::string>& names, int count) {
  if (count <= 0) return true;
  unsigned char storage[20];
  Window window(handle, storage, 20);
  bool ok = true;
  std::string name;
  for (int k = 0; k < count && ok; ++k) {
    ok = read_plain(window, name);
    if (ok && static_cast<std::size_t>(k) < names.size()) names[static_cast<std::size_t>(k)] = name;
  }
  window.give_back();
  return ok && no_file_error();
}

bool LIT_STRING(file::Handle handle, int count, std::vector<std::string>& lines, int replace) {
  if (count <= 0) return true;  // an entry without lines is shown empty
  unsigned char storage[40];
  Window window(handle, storage, 40);
  LineDecoder decoder(window, replace != 0);
  bool ok = true;
  std::string spare;
  for (int k = 0; k < count && ok; ++k) {
    auto i = static_cast<std::size_t>(k);
    ok = decoder.read(i < lines.size() ? lines[i] : spare);
  }
  window.give_back();
  return ok && no_file_error();
}

}  // namespace quillor::guide
