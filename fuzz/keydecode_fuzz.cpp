// Feeds the key decoder arbitrary bytes in arbitrary reads and checks that
// it only ever gives key codes the program knows, keeps its buffer bounded,
// settles everything once input stops, and that splitting a burst into
// reads without a pause between them changes no key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/console/keydecode.h"
#include "platform/console/keys.h"

using quillor::platform::KeyDecoder;
namespace keys = quillor::keys;

namespace {

bool known_key(int k) {
  if (k >= 1 && k <= 255) return k != 0x7F && k != 10;  // DEL is Backspace, LF is Enter
  if (k >= -9 && k <= -1) return true;                  // F2 ... F10
  if (k == keys::kShiftTab) return true;
  return keys::alt_letter(k) != 0;
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses where the bytes are cut into reads.
  const unsigned stride = data[0] % 7 + 1;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::vector<int> whole = quillor::platform::decode_keys(bytes);
  for (int k : whole) check(known_key(k));

  KeyDecoder d;
  std::vector<int> split;
  double t = 0;
  for (std::size_t at = 0; at < bytes.size(); at += stride) {
    d.feed(bytes.substr(at, stride), t);
    t += 0.001;  // well inside the Escape delay
    while (int k = d.next(t)) split.push_back(k);
    check(d.buffered() <= KeyDecoder::kMaxSequence + 8);
  }
  int rounds = 0;
  while (d.pending()) {
    if (int k = d.next(t + 1)) split.push_back(k);
    check(++rounds <= static_cast<int>(bytes.size()) + 1);
  }
  check(split == whole);
  return 0;
}
