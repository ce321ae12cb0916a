// Key codes as the program reads them (the PC's INKEY codes).
#pragma once

namespace quillor::keys {

inline constexpr int kNone = 0;
inline constexpr int kHome = 1;
inline constexpr int kCtrlRight = 2;
inline constexpr int kPgDn = 3;
inline constexpr int kRight = 4;
inline constexpr int kUp = 5;
inline constexpr int kEnd = 6;
inline constexpr int kDel = 7;
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kPgUp = 18;
inline constexpr int kLeft = 19;
inline constexpr int kIns = 22;
inline constexpr int kCtrlEnd = 23;
inline constexpr int kDown = 24;
inline constexpr int kCtrlLeft = 26;
inline constexpr int kEsc = 27;
inline constexpr int kF1 = 28;
inline constexpr int kCtrlHome = 29;
inline constexpr int kCtrlPgDn = 30;
inline constexpr int kCtrlPgUp = 31;
inline constexpr int kShiftTab = 271;
// F2 ... F10 are -1 ... -9.
constexpr int f(int n) { return n == 1 ? kF1 : -(n - 1); }
// Ctrl+A ... Ctrl+Z are 1 ... 26.
constexpr int ctrl(char letter) { return (letter | 0x20) - 'a' + 1; }

// Alt+letter is 256 + the letter key's PC scan code.
inline constexpr int kAltScanCodes[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A-M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N-Z
};
constexpr int alt(char letter) { return 256 + kAltScanCodes[(letter | 0x20) - 'a']; }
// The letter of an Alt key code, or 0.
constexpr char alt_letter(int code) {
  for (int i = 0; i < 26; ++i)
    if (code == 256 + kAltScanCodes[i]) return static_cast<char>('A' + i);
  return 0;
}
// Alt+0 ... Alt+9 (scan codes 11, 2 ... 10), used as F10, F1 ... F9 by the terminal.
constexpr int alt_digit(int d) { return 256 + (d == 0 ? 11 : d + 1); }

}  // namespace quillor::keys
