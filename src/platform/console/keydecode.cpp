#include "platform/console/keydecode.h"

#include <algorithm>

#include "platform/base/cp437.h"
#include "platform/console/keys.h"

namespace quillor::platform {

namespace {

constexpr unsigned char kEscByte = 0x1B;

// A single byte that is not part of a sequence.
int plain_byte(unsigned char b) {
  switch (b) {
    case '\r':
    case '\n': return keys::kEnter;
    case 0x7F:
    case 0x08: return keys::kBackspace;
    case '\t': return keys::kTab;
    default: break;
  }
  if (b >= 1 && b <= 26) return b;  // Ctrl+letter
  // NUL and Ctrl+\ ] ^ _ would read as F1 or Ctrl+Home..PgUp: no key.
  if (b < 0x20) return 0;
  return b;
}

bool is_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Alt-1 ... Alt-9 and Alt-0 stand for F1 ... F10.
int alt_digit_key(unsigned char c) { return c == '0' ? keys::f(10) : keys::f(c - '0'); }

// Parameters of a CSI or SS3 sequence: "1;5" gives {1, 5}. Missing ones are 1.
struct Params {
  int first = 1;
  int modifier = 1;
  bool ok = true;
  bool ctrl() const { return ((modifier - 1) & 4) != 0; }
};

Params parse_params(std::string_view text) {
  Params p;
  if (!text.empty() && (text.front() < '0' || text.front() > ';')) {
    p.ok = false;  // private forms ("<", "?", ">", "=") are replies, not keys
    return p;
  }
  int index = 0;
  int value = -1;
  auto store = [&] {
    if (value >= 0) {
      if (index == 0) p.first = value;
      if (index == 1) p.modifier = value;
    }
  };
  for (char c : text) {
    if (c == ';') {
      store();
      ++index;
      value = -1;
    } else if (c >= '0' && c <= '9') {
      value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 9999);
    } else {
      p.ok = false;  // intermediate bytes or ':' sub-parameters
      return p;
    }
  }
  store();
  return p;
}

// The keys of the "ESC [ n ~" family (and rxvt's "ESC [ n ^" for Ctrl).
int tilde_key(int n, bool ctrl) {
  switch (n) {
    case 1:
    case 7: return ctrl ? keys::kCtrlHome : keys::kHome;
    case 2: return keys::kIns;
    case 3: return keys::kDel;
    case 4:
    case 8: return ctrl ? keys::kCtrlEnd : keys::kEnd;
    case 5: return ctrl ? keys::kCtrlPgUp : keys::kPgUp;
    case 6: return ctrl ? keys::kCtrlPgDn : keys::kPgDn;
    default: break;
  }
  if (n >= 11 && n <= 15) return keys::f(n - 10);  // F1-F5
  if (n >= 17 && n <= 21) return keys::f(n - 11);  // F6-F10
  return 0;
}

// Cursor keys, shared by the CSI and SS3 forms.
int cursor_key(unsigned char final_byte, bool ctrl) {
  switch (final_byte) {
    case 'A': return keys::kUp;
    case 'B': return keys::kDown;
    case 'C': return ctrl ? keys::kCtrlRight : keys::kRight;
    case 'D': return ctrl ? keys::kCtrlLeft : keys::kLeft;
    case 'H': return ctrl ? keys::kCtrlHome : keys::kHome;
    case 'F': return ctrl ? keys::kCtrlEnd : keys::kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return keys::f(final_byte - 'P' + 1);
    default: return 0;
  }
}

int csi_key(std::string_view params, unsigned char final_byte) {
  Params p = parse_params(params);
  if (!p.ok) return 0;
  switch (final_byte) {
    case '~': return tilde_key(p.first, p.ctrl());
    case '^': return tilde_key(p.first, true);
    case 'Z': return keys::kShiftTab;
    case 'a':  // rxvt's shifted arrows
      return keys::kUp;
    case 'b': return keys::kDown;
    case 'c': return keys::kRight;
    case 'd': return keys::kLeft;
    default: return cursor_key(final_byte, p.ctrl());
  }
}

int ss3_key(std::string_view params, unsigned char final_byte) {
  Params p = parse_params(params);
  if (!p.ok) return 0;
  // The application keypad sends its keys in SS3 form.
  constexpr std::string_view kKeypad = "*+,-./0123456789";  // 'j' ... 'y'
  if (final_byte >= 'j' && final_byte <= 'y') return kKeypad[final_byte - 'j'];
  switch (final_byte) {
    case 'M': return keys::kEnter;
    case 'X': return '=';
    case 'a':  // rxvt's Ctrl+arrows
      return keys::kUp;
    case 'b': return keys::kDown;
    case 'c': return keys::kCtrlRight;
    case 'd': return keys::kCtrlLeft;
    default:
      // A modifier digit alone ("ESC O 5 D") means Ctrl, as in CSI 1;5 D.
      if (p.first > 1 && p.modifier == 1) p.modifier = p.first;
      return cursor_key(final_byte, p.ctrl());
  }
}

// Length of the UTF-8 sequence a lead byte opens, 0 when it opens none.
int utf8_length(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

void KeyDecoder::feed(std::string_view bytes, double now) {
  if (bytes.empty()) return;
  buffer_.append(bytes);
  last_byte_ = now;
}

int KeyDecoder::next(double now) {
  const bool settled = now - last_byte_ >= esc_delay_;
  while (!buffer_.empty()) {
    Step step = decode(settled);
    if (step.used == 0) return 0;
    buffer_.erase(0, step.used);
    if (step.key != 0) return step.key;
  }
  return 0;
}

double KeyDecoder::settle_in(double now) const {
  if (buffer_.empty()) return -1;
  return std::max(0.0, last_byte_ + esc_delay_ - now);
}

void KeyDecoder::reset() {
  buffer_.clear();
  last_byte_ = 0;
}

KeyDecoder::Step KeyDecoder::decode(bool settled) const {
  auto b = static_cast<unsigned char>(buffer_[0]);
  if (b == kEscByte) return decode_escape(settled);
  if (b < 0x80) return {plain_byte(b), 1};
  return decode_utf8(settled);
}

KeyDecoder::Step KeyDecoder::decode_escape(bool settled) const {
  if (buffer_.size() == 1) return settled ? Step{keys::kEsc, 1} : Step{};
  auto c = static_cast<unsigned char>(buffer_[1]);
  if (c == '[') return decode_csi(settled);
  if (c == 'O') return decode_ss3(settled);
  if (is_letter(c)) return {keys::alt(static_cast<char>(c)), 2};
  if (c >= '0' && c <= '9') return {alt_digit_key(c), 2};
  // Esc followed by a key of its own (another ESC, a character).
  return {keys::kEsc, 1};
}

KeyDecoder::Step KeyDecoder::decode_csi(bool settled) const {
  const std::size_t size = buffer_.size();
  if (size == 2) return settled ? Step{keys::kEsc, 1} : Step{};
  if (buffer_[2] == '[') {  // the Linux console's F1-F5: ESC [ [ A ... E
    if (size == 3) return settled ? Step{0, 3} : Step{};
    auto c = static_cast<unsigned char>(buffer_[3]);
    if (c >= 'A' && c <= 'E') return {keys::f(c - 'A' + 1), 4};
    return {0, 3};
  }
  for (std::size_t i = 2; i < size; ++i) {
    auto c = static_cast<unsigned char>(buffer_[i]);
    if (c >= 0x40 && c <= 0x7E) return {csi_key(std::string_view(buffer_).substr(2, i - 2), c), i + 1};
    if (c < 0x20 || c > 0x7E) return {0, i};  // broken off: the byte starts afresh
    if (i + 1 >= kMaxSequence) return {0, i + 1};
  }
  return settled ? Step{0, size} : Step{};
}

KeyDecoder::Step KeyDecoder::decode_ss3(bool settled) const {
  const std::size_t size = buffer_.size();
  // "ESC O" with nothing after it is Alt+Shift+O typed on its own.
  if (size == 2) return settled ? Step{keys::alt('O'), 2} : Step{};
  for (std::size_t i = 2; i < size; ++i) {
    auto c = static_cast<unsigned char>(buffer_[i]);
    if (c >= 0x40 && c <= 0x7E) return {ss3_key(std::string_view(buffer_).substr(2, i - 2), c), i + 1};
    bool param = (c >= '0' && c <= '9') || c == ';';
    if (!param) return i == 2 ? Step{keys::alt('O'), 2} : Step{0, i};
    if (i + 1 >= kMaxSequence) return {0, i + 1};
  }
  return settled ? Step{0, size} : Step{};
}

KeyDecoder::Step KeyDecoder::decode_utf8(bool settled) const {
  auto lead = static_cast<unsigned char>(buffer_[0]);
  const std::size_t length = static_cast<std::size_t>(utf8_length(lead));
  if (length == 0) return {0, 1};
  const std::size_t have = std::min(length, buffer_.size());
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t i = 1; i < have; ++i) {
    auto c = static_cast<unsigned char>(buffer_[i]);
    if (!is_continuation(c)) return {0, i};
    cp = (cp << 6) | (c & 0x3F);
  }
  if (have < length) return settled ? Step{0, have} : Step{};
  static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {0, length};
  // Only characters beyond ASCII come this way; a glyph of a control
  // byte (a typed arrow) must not turn into a control key.
  int byte = cp437::from_unicode(cp);
  return {byte >= 0x80 ? byte : 0, length};
}

std::vector<int> decode_keys(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.feed(bytes, 0);
  std::vector<int> out;
  while (int key = decoder.next(0)) out.push_back(key);
  while (decoder.pending())
    if (int key = decoder.next(1)) out.push_back(key);
  return out;
}

}  // namespace quillor::platform
