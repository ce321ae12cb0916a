// Turns the bytes a terminal sends into the program's key codes (keys.h).
//
// The decoder does no input of its own: the backend feeds it the bytes it
// read together with the time they arrived, and asks for keys with the
// current time. Time matters only for the Escape key: a lone ESC byte is
// also the start of every escape sequence, so it counts as Esc only when
// nothing has followed it for a short delay. Understands the sequences of
// xterm and its followers, of tmux and screen, and of the Linux console;
// UTF-8 characters become their code page 437 byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillor::platform {

class KeyDecoder {
 public:
  // How long a lone ESC (or an unfinished sequence) waits for more bytes.
  static constexpr double kDefaultEscDelay = 0.035;
  // A sequence longer than this is garbage and is dropped.
  static constexpr std::size_t kMaxSequence = 32;

  explicit KeyDecoder(double esc_delay = kDefaultEscDelay) : esc_delay_(esc_delay) {}

  // Bytes read from the terminal at time `now` (seconds on any steady clock).
  void feed(std::string_view bytes, double now);
  // The next key, or 0 when no complete key is waiting. Bytes that make no
  // key (unknown sequences, stray bytes) are skipped.
  int next(double now);
  // True while bytes are waiting that may still become a key.
  bool pending() const { return !buffer_.empty(); }
  // Seconds from `now` until next() settles the waiting bytes without
  // more input; negative when nothing waits.
  double settle_in(double now) const;
  std::size_t buffered() const { return buffer_.size(); }
  void reset();

 private:
  // What one attempt at the front of the buffer gave.
  struct Step {
    int key = 0;           // 0 when the consumed bytes make no key
    std::size_t used = 0;  // bytes consumed; 0 = incomplete, wait for more
  };
  Step decode(bool settled) const;
  Step decode_escape(bool settled) const;
  Step decode_csi(bool settled) const;
  Step decode_ss3(bool settled) const;
  Step decode_utf8(bool settled) const;

  std::string buffer_;
  double last_byte_ = 0;
  double esc_delay_;
};

// Decodes a whole burst of bytes as if nothing followed it: the keys it
// gives, a trailing lone ESC included. For tests and tools.
std::vector<int> decode_keys(std::string_view bytes);

}  // namespace quillor::platform
