// The editor's key panel over rows 0-6: F1 shows the moving keys, then the
// editing keys, then closes it.
#include <vector>

#include "help/help_impl.h"
#include "platform/base/cp437.h"
#include "platform/console/colour.h"
#include "platform/console/guards.h"
#include "ui/dialog.h"

namespace quillor::help {

using namespace quillor::literals;

namespace {

// Draws a two-page table of key names over the top seven screen rows and puts the covered screen
// back afterwards. Successive calls of turn_key_panel step through closed, moving keys, editing
// keys and closed again. The step reached and the saved screen live in HelpState, so they outlast
// a call and the panel can be closed from elsewhere, as at the end of an edit. Both pages are
// plain lists of placed strings that draw writes in two colours.
constexpr con::Rect kPanel{0, 0, 6, 79};
constexpr std::string_view kKeyColour = "BG+/W";
constexpr std::string_view kTextColour = "N/W";

enum class Part { kKey, kText };

// A string at an absolute screen position; the panel starts at 0,0, so rows 1-5 and columns 1-78
// lie inside its frame. The text is a view and owns nothing.
struct Piece {
  int row;
  int col;
  Part part;
  std::string_view text;
};

// The arrows of code page 437.
constexpr std::string_view kUp = "\x18", kDown = "\x19", kRight = "\x1A", kLeft = "\x1B";

const std::vector<Piece>& moving_keys() {
  using enum Part;
  // Columns are worked out by hand so that the strings touch: "Ctrl" at 29 fills 29-32, "+" stands
  // at 33, the arrow at 34 and the text starts at 35. Lengthening a key name means moving what
  // follows it.
  static const std::vector<Piece> pieces = {
      {1, 5, kKey, kUp},
      {1, 6, kText, ": Une ligne sup."},
      {1, 32, kKey, "Fin"},
      {1, 35, kText, ": Fin de ligne"},
      {1, 57, kKey, "PgUp"},
      {1, 61, kText, ": Page précédente"_cp},
      {2, 5, kKey, kDown},
      {2, 6, kText, ": Une ligne inf."},
      {2, 29, kKey, "Ctrl"},
      {2, 33, kText, "+"},
      {2, 34, kKey, kLeft},
      {2, 35, kText, ": Mot précédent"_cp},
      {2, 57, kKey, "PgDn"},
      {2, 61, kText, ": Page suivante"},
      {3, 5, kKey, kRight},
      {3, 6, kText, ": Un car. à droite"_cp},
      {3, 29, kKey, "Ctrl"},
      {3, 33, kText, "+"},
      {3, 34, kKey, kRight},
      {3, 35, kText, ": Mot suivant"},
      {3, 52, kKey, "Ctrl"},
      {3, 56, kText, "+"},
      {3, 57, kKey, "PgUp"},
      {3, 61, kText, ": Début de texte"_cp},
      {4, 5, kKey, kLeft},
      {4, 6, kText, ": Un car. à gauche"_cp},
      {4, 26, kKey, "Ctrl"},
      {4, 30, kText, "+"},
      {4, 31, kKey, "Home"},
      {4, 35, kText, ": Haut de page"},
      {4, 52, kKey, "Ctrl"},
      {4, 56, kText, "+"},
      {4, 57, kKey, "PgDn"},
      {4, 61, kText, ": Fin de texte"},
      {5, 2, kKey, "Home"},
      {5, 6, kText, ": Début de ligne"_cp},
      {5, 27, kKey, "Ctrl"},
      {5, 31, kText, "+"},
      {5, 32, kKey, "Fin"},
      {5, 35, kText, ": Fin de page"},
      {5, 52, kKey, "* [F1]: aide suivante... *"},
  };
  return pieces;
}

const std::vector<Piece>& editing_keys() {
  using enum Part;
  static const std::vector<Piece> pieces = {
      {1, 5, kKey, "Ins"},
      {1, 8, kText, ": Mode Inser./Suppr."},
      {1, 32, kKey, "Del"},
      {1, 35, kText, ": Effacer le caractère sous le curseur"_cp},
      {2, 2, kKey, "Entrée"_cp},
      {2, 8, kText, ": Ligne suivante"},
      {2, 32, kKey, "\x11\xC4\xC4"},
      {2, 35, kText, ": Effacer le caractère à gauche du curseur"_cp},
      {3, 5, kKey, "Tab"},
      {3, 8, kText, ": Tabulation"},
      {3, 29, kKey, "Ctrl"},
      {3, 33, kText, "+"},
      {3, 34, kKey, "T"},
      {3, 35, kText, ": Effacer le mot à droite du curseur"_cp},
      {4, 2, kKey, "Ctrl"},
      {4, 6, kText, "+"},
      {4, 7, kKey, "N"},
      {4, 8, kText, ": Insère une ligne"_cp},
      {4, 29, kKey, "Ctrl"},
      {4, 33, kText, "+"},
      {4, 34, kKey, "Y"},
      {4, 35, kText, ": Effacer la ligne courante"},
      {5, 2, kKey, "Ctrl"},
      {5, 6, kText, "+"},
      {5, 7, kKey, "B"},
      {5, 8, kText, ": Reformater"},
  };
  return pieces;
}

// Any page but 1 gives the editing keys; the caller passes 1 or 2.
void draw(int page) {
  con::box(kPanel, ui::kFrameSingleFill);
  if (page == 1) con::say(0, 26, " Touches de déplacement "_cp);
  else con::say(0, 30, " Touches d'édition "_cp);
  for (const Piece& p : page == 1 ? moving_keys() : editing_keys())
    con::say(p.row, p.col, p.text, p.part == Part::kKey ? kKeyColour : kTextColour);
}

}  // namespace

void turn_key_panel(bool close) {
  HelpState& s = help_state();
  // The editor draws its text in the colour in force.
  con::KeepColour keep("GR+/W");
  // Saved on opening alone: going from page 1 to page 2 must not replace the saved screen with a
  // picture of page 1.
  if (s.panel_page == 0 && !close) s.panel_under = con::save(kPanel);
  // The remainder gives the cycle 0, 1, 2, 0.
  s.panel_page = close ? 0 : (s.panel_page + 1) % 3;
  if (s.panel_page == 0) {
    // Closing a panel that is not open finds nothing saved and leaves the screen as it is.
    if (s.panel_under) con::restore(*s.panel_under);
    s.panel_under.reset();
  } else {
    draw(s.panel_page);
  }
}

}  // namespace quillor::help
