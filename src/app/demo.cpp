/*
 * Draws a screen of colours and code page 437 glyphs, then shows the code of each key pressed
 * until Escape. run_demo paints from back to front, since the frame and its shadow lie over the
 * background and the samples lie inside the frame. The drawing steps set the current colour
 * without putting it back; run_demo saves the colour and cursor shape before them and restores
 * both at the end.
 */
#include "app/demo.h"

#include <string_view>

#include "platform/colour.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keys.h"

namespace quillor::app {

using namespace quillor::literals;

namespace {

// Where the pieces of the screen go.
constexpr con::Rect kBox{4, 12, 19, 65};
// Labels start at column 15 and samples at column 26.
constexpr int kText = kBox.left + 3;
constexpr int kSample = kText + 11;
// One row above the bottom border, which is row 19.
constexpr int kKeyRow = 18;  // the last line inside the box
constexpr colour::Attr kShadow = 0x08;  // dark grey on black

struct NamedKey {
  int code;
  std::string_view name;
};

// Keys whose code is shared with a Ctrl letter take their key's name.
const NamedKey kNames[] = {
    {keys::kHome, "Origine"_cp},          {keys::kEnd, "Fin"_cp},
    {keys::kPgUp, "PgPréc"_cp},           {keys::kPgDn, "PgSuiv"_cp},
    {keys::kUp, "Flèche ↑"_cp},           {keys::kDown, "Flèche ↓"_cp},
    {keys::kLeft, "Flèche ←"_cp},         {keys::kRight, "Flèche →"_cp},
    {keys::kIns, "Inser"_cp},             {keys::kDel, "Suppr"_cp},
    {keys::kBackspace, "Retour arrière"_cp}, {keys::kTab, "Tab"_cp},
    {keys::kShiftTab, "Maj+Tab"_cp},      {keys::kEnter, "Entrée"_cp},
    {keys::kEsc, "Échap"_cp},             {keys::kCtrlLeft, "Ctrl+←"_cp},
    {keys::kCtrlRight, "Ctrl+→"_cp},      {keys::kCtrlHome, "Ctrl+Origine"_cp},
    {keys::kCtrlEnd, "Ctrl+Fin"_cp},      {keys::kCtrlPgUp, "Ctrl+PgPréc"_cp},
    {keys::kCtrlPgDn, "Ctrl+PgSuiv"_cp},
};

void draw_background() {
  colour::set("N/W");
  con::clear({0, 0, 0, con::kLastCol});
  con::say(0, 2, "Quillor - démonstration de la console"_cp);
  colour::set("BG/B");
  con::box({1, 0, con::kLastRow - 1, con::kLastCol}, "░░░░░░░░░"_cp);
}

void draw_frame() {
  colour::set("W+/B");
  con::box(kBox, "╔═╗║╝═╚║ "_cp);
  constexpr std::string_view title = " Console Quillor ";
  // Centres the title over the border: the box is 65 - 12 + 1 = 54 columns wide and the title 17,
  // so it starts (54 - 17) / 2 = 18 columns in, at column 30.
  con::say(kBox.top, kBox.left + (kBox.right - kBox.left + 1 - static_cast<int>(title.size())) / 2, title, "GR+/B");
  // The drop shadow: two columns on the right, one row below.
  con::set_attr({kBox.top + 1, kBox.right + 1, kBox.bottom + 1, kBox.right + 2}, kShadow);
  // Starting at row 5 on the right and column 14 below shifts the shadow down and to the right.
  // The strips meet at row 20, columns 66 and 67.
  con::set_attr({kBox.bottom + 1, kBox.left + 2, kBox.bottom + 1, kBox.right + 2}, kShadow);
}

void draw_glyphs() {
  colour::set("W/B");
  con::say(6, kText, "Cadres"_cp);
  con::say(6, kSample, "┌─┐  ╔═╗  ╒═╕  ╓─╖  ┬ ┼ ╬"_cp);
  con::say(7, kSample, "└─┘  ╚═╝  ╘═╛  ╙─╜  ┴ ├ ╣"_cp);
  con::say(9, kText, "Flèches"_cp);
  con::say(9, kSample, "◄ ↑ ↓ → ←   Entrée ◄─┘"_cp);
  con::say(10, kText, "Marque"_cp);
  con::say(10, kSample, "√   Trames ░ ▒ ▓ █  ▀ ▄ ▌ ▐ ■"_cp);
  con::say(11, kText, "Lettres"_cp);
  con::say(11, kSample, "é è ê à ç ù ô î ü  É Ç « »"_cp);
  con::say(12, kText, "Symboles"_cp);
  con::say(12, kSample, "☺ ☻ ♥ ♦ ♣ ♠ • ◘ ○ ♪ ♫ ☼ ▲ ▼ ↕ ‼ ¶ §"_cp);
}

void draw_colours() {
  colour::set("W/B");
  con::say(14, kText, "Couleurs"_cp);
  // The high four bits, 1, are the blue of the box and the low four the colour shown. Sixteen
  // samples of two columns fill columns 26 to 57.
  for (int fg = 0; fg < 16; ++fg) con::say_attr(14, kSample + 2 * fg, "██"_cp, static_cast<colour::Attr>(0x10 | fg));
  // The background goes in bits 4 to 6, leaving the blink bit clear. Text is bright white, as in
  // 0x1F for blue, but black on light grey, 0x70, where white would be hard to read.
  for (int bg = 0; bg < 8; ++bg)
    con::say_attr(15, kSample + 4 * bg, "Aa  ", static_cast<colour::Attr>(bg << 4 | (bg == 7 ? 0 : 15)));
  con::say(16, kText, "Attributs"_cp);
  con::say(16, kSample, "Clignotant"_cp, "GR+*/R");
  con::say(16, kSample + 12, "Vif"_cp, "W+/B");
  con::say(16, kSample + 17, "Inverse"_cp, "I");
}

void draw_legend() {
  colour::set("N/W");
  con::clear({con::kLastRow, 0, con::kLastRow, con::kLastCol});
  struct Piece {
    std::string_view key, text;
  };
  const Piece pieces[] = {
      {"Échap"_cp, " Quitter   "_cp},
      {"Alt-1"_cp, ".."_cp},
      {"Alt-0"_cp, " = F1..F10   "_cp},
      {"Autres touches"_cp, " : leur code"_cp},
  };
  int col = 1;
  for (const Piece& p : pieces) {
    con::say(con::kLastRow, col, p.key, "R/W");
    // Counting bytes gives columns because this text has one byte per character; in UTF-8 the
    // accented capital would count for two.
    col += static_cast<int>(p.key.size());
    con::say(con::kLastRow, col, p.text, "N/W");
    col += static_cast<int>(p.text.size());
  }
}

void show_key(int key) {
  colour::set("W/B");
  // Clears what a longer key name left behind, stopping short of the right border.
  con::clear({kKeyRow, kText, kKeyRow, kBox.right - 1});
  con::say(kKeyRow, kText, "Dernière touche :"_cp);
  // Code 0 stands for no key yet, as run_demo passes it before the first wait.
  std::string text = key == 0 ? std::string("aucune") : key_name(key) + " (code " + std::to_string(key) + ")";
  con::say(kKeyRow, kText + 18, text, "GR+/B");
}

}  // namespace

// The order of the tests settles shared codes: the named keys come first, so a Ctrl letter is
// given only for a code the table lacks. Code 17, for instance, reaches 'A' + 16 and gives
// "Ctrl+Q". Printable codes are kept as their code page 437 byte, and whatever no test takes, such
// as 0, gives "?".
std::string key_name(int key) {
  for (const NamedKey& k : kNames)
    if (k.code == key) return std::string(k.name);
  for (int n = 1; n <= 10; ++n)
    if (keys::f(n) == key) return "F" + std::to_string(n);
  if (char letter = keys::alt_letter(key)) return std::string("Alt+") + letter;
  if (key >= 1 && key <= 26) return std::string("Ctrl+") + static_cast<char>('A' + key - 1);
  if (key >= 32 && key <= 255 && key != 127) return std::string("« "_cp) + static_cast<char>(key) + std::string(" »"_cp);
  return "?";
}

void run_demo() {
  auto old_colour = colour::set("W/B");
  auto old_shape = con::set_cursor_shape(con::CursorShape::kNone);
  con::hold();
  draw_background();
  draw_frame();
  draw_glyphs();
  draw_colours();
  show_key(0);
  draw_legend();
  con::release();
  // Escape is tested before show_key, so it ends the loop without being displayed.
  for (int key = con::wait_key(); key != keys::kEsc; key = con::wait_key()) show_key(key);
  con::set_cursor_shape(old_shape);
  colour::set(old_colour);
}

}  // namespace quillor::app
