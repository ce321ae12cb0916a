/*
 * Runs a keyboard loop over a list of 200 lines with a menu bar above it. One local record carries
 * the menu handles, the beep flag, the current line and the scroll bar between the steps, and a
 * menu callback keeps a reference to it. The bar is built first, then the screen is drawn and the
 * bar's keys are installed. After that a hot key leads through the menu choice to its action,
 * while the movement keys change the current line and redraw the list. On the way out the keys are
 * removed before the record goes.
 */
#include "ui/demo.h"

#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "ui/dialog.h"
#include "ui/gauge.h"
#include "ui/menubar.h"
#include "ui/scrollbar.h"

namespace quillor::ui {

using namespace quillor::literals;

namespace {

// Menu ids of the demonstration.
enum : int {
  kMessage = 1,
  kQuestion = 2,
  kGauge = 3,
  kQuit = 9,
  kBeep = 21,
  kWrap = 22,
  kGreyed = 23,
  kAbout = 24,
};

constexpr int kListTop = 3, kListLeft = 4, kListBottom = 20, kListRight = 40;
constexpr int kListLines = 200;

struct Demo {
  int bar = 0;
  int file = 0;
  int options = 0;
  // Set by the "Bip" entry and passed to the message boxes, where false also silences a style that
  // beeps by itself.
  bool beep = false;
  int line = 1;  // current line of the list
  ScrollBarRecord scroll;
};

void build_bar(Demo& d) {
  d.bar = BARNEW();
  d.file = MENUNEW("~Fichier");
  PROMPTADD(d.file, kMessage, "~Message...", {}, "Une boîte de~dialogue avec un bouton~Ok"_cp);
  PROMPTADD(d.file, kQuestion, "~Question...", {}, "Une question~Oui/Non"_cp);
  PROMPTADDL(d.file);
  PROMPTADD(d.file, kGauge, "~Jauge...        Alt-J", {}, "La jauge de progression~(Echap pour abandonner)"_cp);
  PROMPTADDL(d.file);
  PROMPTADD(d.file, kQuit, "Q~uitter        Ctrl-Q", {}, "Quitter la démonstration"_cp);
  MENUADD(d.bar, d.file);
  d.options = MENUNEW("~Options");
  // The callback writes into the caller's record, which must therefore outlive the menu.
  PROMPTADDT(d.options, kBeep, "~Bip des boîtes"_cp, [&d](bool on) { d.beep = on; });
  PROMPTADDT(d.options, kWrap, "~Enroulement des menus", [](bool on) { con::settings().wrap = on; });
  PROMPTADD(d.options, kGreyed, "~Grisé (indisponible)"_cp, {}, "Un choix grisé ferme le menu sans rien faire"_cp);
  PROMPTGRAY(d.options, kGreyed);
  PROMPTADDL(d.options);
  PROMPTADD(d.options, kAbout, "~A propos...");
  MENUADD(d.bar, d.options);
  // The key names in the captions are plain text; these calls bind the keys, so the two must be
  // changed together.
  PROMPTQUIC(d.bar, d.file, kGauge, keys::alt('J'));
  PROMPTQUIC(d.bar, d.file, kQuit, keys::ctrl('Q'));
  // Brings the entry's mark into line with the setting already in force.
  if (con::settings().wrap) PROMPTCHEC(d.options, kWrap);
}

void legend() { LAIDE("~F10 Menu  ~Alt-F/O Menus  ~\x18\x19 Liste  ~F1 Aide  ~Ctrl-Q Quitter"); }

void draw_list_frame() {
  colour::set("W+/B");
  con::box({kListTop - 1, kListLeft - 1, kListBottom + 1, kListRight + 1}, kFrameSingleFill);
  con::say(kListTop - 1, kListLeft + 1, " Liste ");
  // The shadow takes the frame's rectangle moved one row down and two columns right.
  SHADOW(kListTop, kListLeft + 1, kListBottom + 2, kListRight + 3);
}

void draw_list(Demo& d) {
  const int rows = kListBottom - kListTop + 1;
  int first = d.line - rows / 2;
  if (first < 1) first = 1;
  if (first > kListLines - rows + 1) first = kListLines - rows + 1;
  for (int r = 0; r < rows; ++r) {
    int n = first + r;
    std::string text = " Ligne " + std::to_string(n);
    // Padding gives every row the same 36 columns, so a shorter text wipes what stood there and
    // the highlight has an even length.
    text.resize(kListRight - kListLeft, ' ');
    con::say(kListTop + r, kListLeft, text, n == d.line ? "N/W" : "W+/B");
  }
  SCROLLBARU(d.scroll, d.line, kListLines);
}

void draw_screen(Demo& d) {
  colour::set("W/B");
  con::clear_screen();
  colour::set("BG/B");
  // Border and fill are the same character, so the background shows no edge. The first and last
  // rows are left out of it.
  con::box({1, 0, con::kLastRow - 1, con::kLastCol}, "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0");
  d.scroll = SCROLLBARN(kListTop - 1, kListRight + 1, kListBottom + 1);
  draw_list_frame();
  SCROLLBARD(d.scroll);
  draw_list(d);
  SCROLLBARU(d.scroll, d.line, kListLines, true);
  BARDISPLAY(d.bar);
  legend();
}

// "Non" is selected first, so a hasty Enter lets the gauge go on.
bool abandon() {
  return DIALOG(STYLE_WARNING(), {"", "Vous avez appuyé sur la touche d'échappement..."_cp, "",
                                  "Voulez-vous réellement abandonner ?"_cp},
                " Abandon ? ", kDialogNo)
      .value_or(false);
}

void run_gauge() {
  // The rectangle includes the shadow: the frame itself stops one row and two columns short of it,
  // so restoring the window wipes both.
  const con::Rect window{9, 7, 15, 71};
  con::Saved under = con::save(window);
  std::string old = colour::set("GR+/W");
  con::box({window.top, window.left, window.bottom - 1, window.right - 2}, kFrameSingleFill);
  SHADOW(window.top + 1, window.left + 2, window.bottom, window.right);
  GaugeRecord gauge = GAUGENEW(window.top + 2, window.left + 1, window.bottom - 2, window.right - 3, "G+/W", "N/W");
  con::say(window.top, window.left + 24, " Progression... ", "W+/W");
  GAUGEDISPL(gauge);
  constexpr int kSteps = 60;
  bool stopped = false;
  for (int step = 1; step <= kSteps && !stopped; ++step) {
    con::say(window.top + 1, window.left + 2, std::string("Étape "_cp) + std::to_string(step) + " sur " + std::to_string(kSteps) + "  ",
             "W+/W");
    // Without the cast the integer division would give 0 until the last step.
    GAUGEUPDAT(gauge, static_cast<double>(step) / kSteps);
    con::pause(0.04);
    // Answering "Non" leaves the flag false and the loop goes on with the next step.
    if (con::poll_key() == keys::kEsc) stopped = abandon();
  }
  con::pause(0.5);
  con::restore(under);
  colour::set(old);
}

// Quitting is handled by the caller. The two switch entries work through their own callbacks, so
// they need no case here and fall to the default, as does a menu left without a choice.
void act(Demo& d, int choice) {
  switch (choice) {
    case kMessage:
      DIALOG(STYLE_NOTICE(), {"", "Ceci est une boîte de dialogue."_cp, "", "Appuyez sur Entrée pour la fermer."_cp},
             " Message ", kDialogOk, "", "", d.beep);
      break;
    case kQuestion: {
      auto yes = DIALOG(STYLE_WARNING(), {"", "Voulez-vous voir la jauge ?", "",
                                          "(O, N, Tab, flèches, Entrée)"_cp},
                        " Question ", kDialogYes, "", "", d.beep);
      if (yes.value_or(false)) run_gauge();
      break;
    }
    case kGauge:
      run_gauge();
      break;
    case kAbout:
      DIALOG(STYLE_NOTE(), {"", "Quillor", "Lecteur de Guides Norton", "", "Démonstration de la boîte à outils"_cp},
             " A propos ", kDialogOk, "", "", d.beep);
      break;
    default:
      break;
  }
}

}  // namespace

void ui_demo() {
  Demo d;
  build_bar(d);
  con::CursorShape cursor = con::set_cursor_shape(con::CursorShape::kNone);
  con::set_hot_key(keys::kF1, [](const std::string& proc, int line, const std::string&) {
    DIALOG(STYLE_NOTE(), {"", "Aide demandée depuis :"_cp, proc + " (ligne " + std::to_string(line) + ")"}, " Aide ",
           kDialogOk);
  });
  draw_screen(d);
  BARINSTALL(d.bar);
  while (true) {
    int key = con::wait_key(0);
    // F1 is a registered hot key too, but it opens no menu; it is kept out so that no menu choice
    // is read after it.
    if (key != keys::kF1 && con::hot_key(key)) {
      con::run_hot_key(key, "UI_DEMO", 0, "");
      legend();
      if (con::last_key() == keys::kEsc) continue;
      int choice = BARMENUCHO(d.bar);
      // Clearing the choice once read keeps it from being acted on again after a later hot key
      // that picks nothing.
      BARMENUCHO(d.bar, kNoChoice);
      if (choice == kQuit) break;
      act(d, choice);
      continue;
    }
    if (key == keys::kF1) con::run_hot_key(key, "UI_DEMO", 0, "");
    else if (key == keys::kUp && d.line > 1) --d.line;
    else if (key == keys::kDown && d.line < kListLines) ++d.line;
    else if (key == keys::kPgUp) d.line = d.line > 18 ? d.line - 18 : 1;
    else if (key == keys::kPgDn) d.line = d.line + 18 < kListLines ? d.line + 18 : kListLines;
    else continue;
    draw_list(d);
  }
  // The bar goes while the record its callback refers to still exists.
  BARDEINSTA(d.bar);
  con::remove_hot_key(keys::kF1);
  colour::set("W/N");
  con::clear_screen();
  con::set_cursor_shape(cursor);
}

}  // namespace quillor::ui
