// Colour strings of the console ("W+/B", "GR+/BG, N/W", ...) and the
// current colour setting.
//
// An attribute byte is the PC's: bits 0-3 foreground (bit 3 bright),
// bits 4-6 background, bit 7 blink.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillor::colour {

using Attr = std::uint8_t;

// The five colours of a setting, in the order of a colour string's pieces.
enum Slot { kStandard = 0, kEnhanced = 1, kBorder = 2, kBackground = 3, kUnselected = 4 };
using Setting = std::array<Attr, 5>;

// One piece such as "W+/B", "BG+*/R", "N", "/B", "I". Letters are N B G BG
// R RB GR W (case does not matter), "+" brightens the foreground, "*"
// blinks, "I" is inverse video (N/W), "U" underlined where the display has
// no colours (it is blue on black, as on the PC's monochrome adapter). A
// side that is left out is black.
// An empty or blank piece gives `fallback`; so does a piece that is not a
// colour at all.
Attr parse_piece(std::string_view piece, Attr fallback);
// A comma-separated list applied over `current`: empty pieces keep the
// current value, pieces past the fifth are ignored.
Setting parse_list(std::string_view list, const Setting& current);
// "W+/B" for an attribute; parse_piece(format(a)) == a.
std::string format(Attr attr);
std::string format(const Setting& setting);

// The console's current setting. set() returns the previous string so that
// a caller can restore it: auto old = colour::set("W+/B"); ... colour::set(old);
std::string set(std::string_view list);
std::string get();
const Setting& current();
Attr standard();
Attr enhanced();
void reset();

}  // namespace quillor::colour
