// Message boxes, push buttons, drop shadows, the key legend on the bottom
// row and the wait box: the small kit every screen of the program is drawn
// with. Texts are code page 437 bytes ("..."_cp literals).
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/console/colour.h"
#include "ui/contexts.h"

namespace quillor::ui {

// ---- Frame strings ----------------------------------------------------------
// Eight characters: top-left, top, top-right, right, bottom-right, bottom,
// bottom-left, left; a ninth one fills the inside.
inline constexpr std::string_view kFrameDouble = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";  // ╔═╗║╝═╚║
inline constexpr std::string_view kFrameSingle = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";  // ┌─┐│┘─└│
inline constexpr std::string_view kFrameRaised = "\xDA\xC4\xB7\xBA\xBC\xCD\xD4\xB3";  // ┌─╖║╝═╘│
inline constexpr std::string_view kFrameSingleFill = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3 ";  // ┌─┐│┘─└│ + blank

// ---- Dialog boxes -------------------------------------------------------------

// The look of a message box.
struct DialogStyle {
  std::string frame;                   // 1: eight frame characters (the box adds a blank fill)
  std::array<std::string, 6> colours;  // 2: frame and inside, title, lines, button faces,
                                       //    hot letters "O"/"N", button shadow (foreground only)
  bool beep = false;                   // 3: 80 Hz for 12 ticks once the box is drawn
};

// Fresh styles; every call builds a new one.
DialogStyle alert_style();    // double frame on red, beeps: serious problems
DialogStyle notice_style();   // single frame on white: information and questions
DialogStyle warning_style();  // raised frame on red: confirmations, non-fatal problems
DialogStyle note_style();     // single frame on blue: the Post-It manager

// Modes of show_dialog.
inline constexpr int kDialogOk = 1;   // one "Ok" button
inline constexpr int kDialogYes = 2;  // "Oui"/"Non", "Oui" selected first
inline constexpr int kDialogNo = 3;   // "Oui"/"Non", "Non" selected first

// Message lines: {""_cp, "Erreur de lecture"_cp, some_std_string} or a
// vector of strings built by the caller.
struct Lines {
  std::vector<std::string> items;
  Lines() = default;
  Lines(std::initializer_list<std::string_view> lines) : items(lines.begin(), lines.end()) {}
  Lines(std::vector<std::string> lines) : items(std::move(lines)) {}
};

// A centred modal box; waits until it is answered and leaves the screen,
// colour and cursor as they were. `style` absent: an empty style, then
// `colours` must give at least colour 1. `title` "" = no title. `frame`
// (not empty) replaces the style's frame, the non-empty pieces of the
// comma-separated `colours` replace the style's colours of the same rank,
// `beep` replaces the style's flag. Mode 1 gives nothing; modes 2 and 3
// give true for "Oui", false for "Non". F1 runs the F1 hot key with the
// context of the dialog boxes (ctx::kDialog).
std::optional<bool> show_dialog(const std::optional<DialogStyle>& style, const Lines& lines, std::string_view title,
                                int mode, std::string_view frame = {}, std::string_view colours = {},
                                std::optional<bool> beep = std::nullopt);
// The same for a box that has a help page of its own.
std::optional<bool> show_dialog(const HelpContext& help, const std::optional<DialogStyle>& style, const Lines& lines,
                                std::string_view title, int mode);

// The guide-reading error box: " Erreur ! " with the reader's error text.
void show_read_error(std::string_view message);

// ---- Push buttons ------------------------------------------------------------------

// A caller's name for a button: a number, or its hot letter as a string.
// Buttons are found by exact equality (1 and "1" differ).
using ButtonId = std::variant<int, std::string>;

struct ButtonGeometry {
  int top = 0;    // row of the top frame line
  int left = 0;   // column of the left frame line
  int width = 0;  // inner width: caption columns
  int hot = 0;    // 1-based place of the hot letter in the caption, 0 = none
};

struct ButtonColours {
  std::string raised = "W+/B";   // caption of a raised button
  std::string hot = "R+/B";      // hot letter
  std::string pressed = "B+/B";  // caption of a pressed button
  std::string lit = "W+/B";      // lit edge
  std::string dark = "N/B";      // dark edge
};

struct ButtonRecord {
  ButtonId id;              // 1
  std::string caption;      // 2: without its "~"
  std::string hot_letter;   // 3: the character after the first "~", "" when none
  ButtonGeometry geometry;  // 4
  ButtonColours colours;    // 5
  bool pressed = false;     // 6: shown sunk
};

using ButtonSet = std::vector<ButtonRecord>;

// Appends a button. `caption` may hold "~" before the hot letter. `width`
// (frame columns included) not 0: the caption is cut to width - 2 and a hot
// letter beyond the cut is dropped; 0: as wide as the caption. `colours`:
// up to five comma-separated pieces, each non-empty one (blanks allowed
// around it) replacing the default of its rank.
void add_button(ButtonSet& buttons, ButtonId id, std::string_view caption, bool pressed, int row, int col,
                int width = 0, std::string_view colours = {});

// `all`: draws every button as it stands, gives nothing. Otherwise, for
// each id of `ids` (unknown ones skipped): `state` true draws it pressed,
// false raised, absent toggles it. Gives the id found for the last element
// of `ids`, or nothing. The colour in force is kept.
std::optional<ButtonId> draw_buttons(ButtonSet& buttons, const std::vector<ButtonId>& ids = {},
                                     std::optional<bool> state = std::nullopt, bool all = false);

// Drawing steps of button n (1-based); they leave the colour changed.
void draw_raised_button(const ButtonSet& buttons, int n);      // raised: lit frame, dark right/bottom, hot letter
void draw_pressed_button(const ButtonSet& buttons, int n);     // pressed: dark frame, lit right/bottom
void draw_button_frame(const ButtonSet& buttons, int n);       // the single frame
void draw_button_edges(const ButtonSet& buttons, int n);       // right and bottom edges, current colour
void draw_button_caption(const ButtonSet& buttons, int n);     // caption, current colour
void draw_button_hot_letter(const ButtonSet& buttons, int n);  // hot letter in the hot colour

// ---- Shadow, key legend, wait box -----------------------------------------------------

// The two columns right - 1 .. right on rows top .. bottom - 1 and row
// bottom from left to right keep their characters and take `attribute`.
// Callers pass their window moved one row down and two columns right.
void draw_shadow(int top, int left, int bottom, int right, colour::Attr attribute = 8);

// The key legend on row 24, centred; "~" starts a highlighted run up to and
// including the next blank. Standard colour for the text, enhanced colour
// for the runs. "" blanks the row.
void show_key_legend(std::string_view text, std::string_view colours = "W+/BG, GR+/BG");

// Opens the wait box " Patientez " with `message` ("~" starts a blinking
// tail); a second colour in `colours` is used for the message.
void open_wait_box(std::string_view message, std::string_view colours);
// Closes the open wait box, giving back what it covered; nothing when none.
void close_wait_box();
bool waitmsg_open();
// Forgets an open wait box without touching the screen (tests).
void reset_wait_box();

}  // namespace quillor::ui
