// The window " A I D E ", its buttons and its command loop.
#include "help/help_impl.h"
#include "platform/base/cp437.h"
#include "platform/console/colour.h"
#include "ui/dialog.h"

namespace quillor::help {

using namespace quillor::literals;

namespace {

constexpr std::string_view kButtonColours = "W+/B , R+/B  , B+/B  , W+/B  , N/B";

constexpr std::string_view kReadingKeys =
    "~Défiler~: ↑↓ PgUp PgDn  ~Boutons~: lettre colorée  ~Usage~: F1  ~Fin~: Échap"_cp;
constexpr std::string_view kWritingKeys = "~Écrire~ votre texte    ~Touches~: F1    ~Fin~: Échap, F5 ou Ctrl+W"_cp;

// `id` is the name by which the button is drawn and toggled later. In the captions "~" stands
// before the letter that is also the command in command_loop, as in "Inde~X" for 'X'.
struct ButtonPlace {
  std::string_view id;
  std::string_view caption;
  int row;
  int col;
  bool pressed;
};

// In the order they are made.
constexpr ButtonPlace kButtons[] = {
    {"X", "Inde~X", 1, 28, false},    {"S", "~Suivant ", 1, 35, false}, {"P", "~Précédent"_cp, 1, 45, false},
    {"I", "~Imprimer", 1, 56, false}, {"Q", "~Quitter", 4, 56, false},  {"V", "~Voir...", 1, 66, true},
    {"C", "~Créer"_cp, 4, 28, false}, {"M", "~Modifier", 4, 35, false}, {"R", "Supp~Rimer", 4, 45, false},
};

void toggle(ui::ButtonSet& buttons, const char* id) { ui::draw_buttons(buttons, {std::string(id)}); }

// Shows a button pressed for a moment around a step.
template <typename Step>
void pressed(ui::ButtonSet& buttons, const char* id, Step&& step) {
  // The two toggles cancel out, so the step must leave this button as it found it.
  toggle(buttons, id);
  step();
  toggle(buttons, id);
}

// One page on in title order (`step` 1 or -1); at either end the tone, and
// the page stays.
void next_page(ui::ButtonSet& buttons, const char* id, int step) {
  pressed(buttons, id, [step] {
    table::Table& t = help_table();
    t.skip(step);
    // Skipping past the last record leaves the table beyond it, hence the step back. Skipping back
    // from the first one sets bof but stays on that record, so nothing needs undoing there.
    if (t.eof() || t.bof()) {
      end_tone();
      if (t.eof()) t.skip(-1);
    }
    con::pause(kButtonPause);
  });
  update_see_also(buttons);
}

}  // namespace

// The title is written on row 0 over the frame's top edge, so it has to follow the box. The
// returned set goes to command_loop, which needs it to show buttons pressed.
ui::ButtonSet help_window() {
  colour::set("G+/B");
  con::box({0, 26, 23, 76}, std::string(ui::kFrameDouble) + " ");
  ui::draw_shadow(1, 28, 24, 78);
  con::say(0, 47, " A I D E ");
  ui::ButtonSet buttons;
  for (const ButtonPlace& b : kButtons)
    ui::add_button(buttons, std::string(b.id), b.caption, b.pressed, b.row, b.col, 0, kButtonColours);
  ui::draw_buttons(buttons, {}, std::nullopt, true);
  show_keys(false);
  return buttons;
}

// Over the window's shadow on that row, which would hide most of it.
void show_keys(bool writing) { ui::show_key_legend(writing ? kWritingKeys : kReadingKeys); }

// Each turn calls show_help_page(3) and then acts on the command found in the shared state.
// Commands that change page only move the help table; the next turn shows the result. 'Q' is the
// one way out, and an unknown command merely shows the page again.
void command_loop(ui::ButtonSet& buttons) {
  HelpState& s = help_state();
  for (;;) {
    show_help_page(3);
    switch (s.command) {
      case 'Q':
        // Toggled once only: the loop ends here, and the button stays pressed.
        toggle(buttons, "Q");
        con::pause(kButtonPause);
        return;
      case 'X': pressed(buttons, "X", [&] { pick_page_from_list(false, buttons); }); break;
      case kUsageCommand:
        // Record 1 is the usage page in every help table.
        help_table().go_to(1);
        update_see_also(buttons);
        break;
      case 'S': next_page(buttons, "S", 1); break;
      case 'P': next_page(buttons, "P", -1); break;
      case 'I': pressed(buttons, "I", print_pages); break;
      case 'V':
        if (s.see_also) {
          toggle(buttons, "V");
          pick_page_from_list(true, buttons);
        }
        break;
      case 'C': find_help_page(s.context, buttons, true); break;
      case 'M': pressed(buttons, "M", [] { show_help_page(2); }); break;
      case 'R':
        pressed(buttons, "R", [] {
          delete_help_page();
          con::pause(kButtonPause);
        });
        update_see_also(buttons);
        break;
      default: break;
    }
  }
}

}  // namespace quillor::help
