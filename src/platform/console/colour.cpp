#include "platform/console/colour.h"

#include <cctype>

#include "platform/base/state.h"
#include "platform/base/strings.h"

namespace quillor::colour {

namespace {
constexpr Setting kDefault{0x07, 0x70, 0x00, 0x00, 0x70};  // "W/N,N/W,N/N,N/N,N/W"

struct ColourState {
  Setting setting = kDefault;
};

ColourState& state() { return platform::module_state<ColourState>(reset); }

// The index is the colour's three bits, blue 1, green 2 and red 4, so GR is 6. Both parsing and
// format() rely on this order.
constexpr std::string_view kNames[8] = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};

// Parses a colour name made of letters; -1 when it is not one.
int colour_number(std::string_view letters) {
  std::string up;
  for (char c : letters) up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (up == "GB") up = "BG";
  if (up == "BR") up = "RB";
  if (up == "RG") up = "GR";
  for (int i = 0; i < 8; ++i)
    if (kNames[i] == up) return i;
  return -1;
}

struct Side {
  int colour = 0;
  bool bright = false;
  bool blink = false;
  bool inverse = false;
  bool underline = false;
  bool ok = true;
};

Side parse_side(std::string_view text) {
  Side side;
  std::string letters;
  for (char c : text) {
    if (c == '+') side.bright = true;
    else if (c == '*') side.blink = true;
    else if (c == ' ') continue;
    else letters += c;
  }
  if (letters.empty()) return side;
  if (letters == "I" || letters == "i") {
    side.inverse = true;
    return side;
  }
  // The monochrome adapter's underline is the attribute of blue on black.
  if (letters == "U" || letters == "u") {
    side.underline = true;
    side.colour = 1;
    return side;
  }
  int n = colour_number(letters);
  if (n < 0) side.ok = false;
  else side.colour = n;
  return side;
}
}  // namespace

Attr parse_piece(std::string_view text, Attr fallback) {
  const std::string trimmed = platform::trim_both(text);
  const std::string_view piece = trimmed;
  if (piece.empty()) return fallback;
  auto slash = piece.find('/');
  Side fg = parse_side(piece.substr(0, slash));
  Side bg = slash == std::string_view::npos ? Side{} : parse_side(piece.substr(slash + 1));
  if (!fg.ok || !bg.ok) return fallback;
  if (fg.inverse) return 0x70;
  if (fg.underline) bg.colour = 0;
  int attr = fg.colour | (bg.colour << 4);
  if (fg.bright || bg.bright) attr |= 0x08;
  if (fg.blink || bg.blink) attr |= 0x80;
  return static_cast<Attr>(attr);
}

Setting parse_list(std::string_view list, const Setting& current) {
  Setting out = current;
  std::size_t slot = 0;
  while (slot < out.size()) {
    auto comma = list.find(',');
    out[slot] = parse_piece(list.substr(0, comma), current[slot]);
    ++slot;
    // Must come before remove_prefix: npos + 1 wraps to 0, so the last piece would be applied to
    // every slot left.
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
}

std::string format(Attr attr) {
  std::string s(kNames[attr & 0x07]);
  if (attr & 0x08) s += '+';
  if (attr & 0x80) s += '*';
  s += '/';
  s += kNames[(attr >> 4) & 0x07];
  return s;
}

std::string format(const Setting& setting) {
  std::string s;
  for (std::size_t i = 0; i < setting.size(); ++i) {
    if (i) s += ',';
    s += format(setting[i]);
  }
  return s;
}

std::string set(std::string_view list) {
  std::string old = format(state().setting);
  state().setting = parse_list(list, state().setting);
  return old;
}

std::string get() { return format(state().setting); }
const Setting& current() { return state().setting; }
Attr standard() { return state().setting[kStandard]; }
Attr enhanced() { return state().setting[kEnhanced]; }
void reset() { state() = ColourState{}; }

}  // namespace quillor::colour
