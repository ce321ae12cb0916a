// The manager's screen: the menu on the left and its loop, the stack of
// cards on the right.
#include <algorithm>
#include <array>
#include <string>

#include "notes/postit.h"
#include "notes/store.h"
#include "platform/base/cp437.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/strings.h"
#include "platform/console/colour.h"
#include "platform/console/guards.h"
#include "platform/console/keys.h"
#include "platform/widgets/fields.h"
#include "ui/contexts.h"
#include "ui/dialog.h"

namespace quillor::notes {

using namespace quillor::literals;

namespace {

constexpr std::string_view kMenuColours = "W+/BG,GR+/BG,,,N+/BG";
constexpr std::string_view kBoxColour = "B+/BG";
// Holds the menu box and its shadow, which ends at row 15, column 17.
constexpr con::Rect kMenuArea{2, 4, 16, 17};
// Holds every card slot with its shadow: offset 2 starts at row 2, column 24, and offset 12 has
// its shadow end at row 22, column 76. A change to the card's size or offsets must be matched
// here, or restoring the background leaves remains.
constexpr con::Rect kCardsArea{2, 24, 22, 77};
constexpr con::Rect kMenuList{3, 6, 13, 13};
constexpr int kItemWidth = 8;

// Item n has its text at index n - 1, so the order must follow the item constants. The two blank
// entries are separators and keep their places in the numbering.
const std::array<std::string_view, item::kCount> kItems = {"Nouveau",  "Ouvrir",   "Naviguer", "Chercher",
                                                           "        ", "Effacer",  "Trier",    "Exporter",
                                                           "Imprimer", "        ", "Quitter"};

std::string_view legend_of(int n) {
  switch (n) {
    case item::kNew: return "Permet de~créer un nouveau Post-It"_cp;
    case item::kOpen: return "Permet de~modifier le contenu d'un Post-It"_cp;
    case item::kBrowse: return "Permet de~visualiser les Post-It"_cp;
    case item::kSearch: return "Permet de~visualiser le ou les Post-It contenant~votre critère de recherche"_cp;
    case item::kErase: return "Permet d'~effacer un ou des Post-It"_cp;
    case item::kSort: return "Permet de~trier les Post-It selon la~date (tri chronologique)"_cp;
    case item::kExport: return "Permet d'~exporter un Post-It dans un~fichier~ASCII"_cp;
    case item::kPrint: return "Permet d'~imprimer un Post-It"_cp;
    default: return "Permet de~quitter 'Post-It'"_cp;
  }
}

// What the manager changes of the console, given back on every way out
// (a break from the error dialog included).
class Console {
 public:
  // The Ins handler is read here, before run_notes installs its own. The background goes into the
  // shared state rather than a member because draw_card_stack restores it whenever the page
  // changes.
  Console() : ins_(con::hot_key(keys::kIns)), cursor_(con::CursorShape::kNone), menu_(con::save(kMenuArea)) {
    con::settings().scoreboard = false;
    platform::set_century(false);
    platform::set_date_format("dd/mm/yy");
    state().manager.background = con::save(kCardsArea);
  }
  // Reads the background from the manager's state, so that state must not be cleared before this
  // runs.
  ~Console() {
    con::restore(menu_);
    con::restore(state().manager.background);
    con::set_hot_key(keys::kIns, ins_);
  }
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

 private:
  con::HotKeyHandler ins_;
  con::KeepColour colour_;
  con::KeepCursor cursor_;
  con::Saved menu_;
};

// Declared before Console in run_notes and therefore destroyed after it, when the background has
// been put back on the screen.
struct ClearedAtEnd {
  ~ClearedAtEnd() { state().manager = ManagerState{}; }
};

void draw_menu_box() {
  con::KeepColour keep(kBoxColour);
  con::box({2, 4, 14, 15}, ui::kFrameSingleFill);
  ui::draw_shadow(3, 6, 15, 17);
  con::say(2, 5, " Menu ");
}

// The manager shows the first 99 notes of a longer table and keeps the
// others as they are.
void tell_notes_not_shown() {
  const std::string count = platform::number_text(static_cast<std::int64_t>(stored_count()));
  ui::show_dialog(ui::note_style(),
                  {""_cp, "Le fichier contient " + count + " Post-It :", "seuls les 99 premiers sont affichés ;"_cp,
                   "les autres sont conservés tels quels."_cp},
                  " Post-It "_cp, ui::kDialogOk);
}

// The background comes first because a shorter stack would leave cards of the old one showing;
// with no notes left the area simply stays bare.
void redraw_after_delete() {
  con::restore(state().manager.background);
  if (note_count() > 0) draw_card_stack(state().manager.current, true);
}

// With a single note the question is skipped and deletion goes by number, as it does after a No or
// a closed dialog.
void erase() {
  const bool by_date =
      note_count() >= 2 &&
      ui::show_dialog(ui::note_style(),
                      {""_cp, "Vous pouvez effacer soit un Post-it"_cp, "par son numéro, soit les Post-it"_cp,
                       "antérieurs à une date."_cp, ""_cp, "Choisir 'Oui' pour effacer par date"_cp},
                      " Effacer "_cp, ui::kDialogNo)
          .value_or(false);
  if (by_date) {
    if (erase_notes_before()) redraw_after_delete();
    return;
  }
  open_note(op::kDelete);
  if (con::last_key() != keys::kEsc) redraw_after_delete();
}

// A new note left before anything was typed in it is not kept.
void new_note() {
  ManagerState& m = state().manager;
  // Both values must be read before add_note, which moves the current note and raises the count.
  const int before = m.current, count = stored_count();
  add_note();
  // False when no note could be appended. The note edited is then an older one, which must not be
  // deleted even if it is blank.
  const bool added = stored_count() > count;
  edit_note(draw_card_stack(m.current));
  if (!added || !is_blank(m.current)) {
    draw_card_stack(m.current, true);
    return;
  }
  delete_notes({m.current});
  // Goes back to the note that was current before: with 5 notes and note 3 current, the blank
  // sixth is deleted and 3 is current again. The limit keeps it within the table.
  m.current = std::min(before, note_count());
  redraw_after_delete();
}

// Opening, exporting and printing differ only in the operation given to open_note, and share the
// full redraw after it. Browsing and searching get no redraw here.
void run_item(int chosen) {
  ManagerState& m = state().manager;
  switch (chosen) {
    case item::kNew: new_note(); break;
    case item::kOpen:
    case item::kExport:
    case item::kPrint:
      open_note(chosen == item::kOpen ? op::kEdit : chosen == item::kExport ? op::kExport : op::kPrint);
      draw_card_stack(m.current, true);
      break;
    case item::kBrowse: browse_cards(); break;
    case item::kSearch: search_notes(); break;
    case item::kErase: erase(); break;
    case item::kSort:
      sort_notes_by_date();
      // The order of the notes has changed, so every card on the page must be drawn again; the
      // view moves to the last page.
      if (note_count() > 0) draw_card_stack(note_count(), true);
      break;
    default: break;
  }
}

// One turn of the menu: the item chosen, item::kQuit on Escape.
int choose() {
  con::set_cursor_shape(con::CursorShape::kNone);
  platform::PickList list;
  list.rect = kMenuList;
  for (std::string_view text : kItems) list.items.emplace_back(text);
  fill_menu_availability(list.available);
  list.colours = kMenuColours;
  list.hook = handle_menu_key;
  list.proc = ui::ctx::kPostIt.name;
  list.line = ui::ctx::kPostIt.number;
  colour::set(kMenuColours);
  ui::show_key_legend("~Touches~de~déplacement: \x18 \x19 PgUp PgDn Initiale   ~Choix: Enter   ~Aide: F1"_cp);
  const int chosen = platform::pick_list(list);
  // pick_list gives 0 when the hook aborts it. This must become kQuit before the next line, where
  // 0 would index the texts at -1.
  const int shown = chosen == 0 ? item::kQuit : chosen;
  highlight_running_item(shown, kItems[static_cast<std::size_t>(shown - 1)]);
  return shown;
}

}  // namespace

// The order of the locals matters, as they are destroyed in reverse: the store, then the console,
// then the state. Leaving early because the store did not open still gives the screen back.
void run_notes() {
  platform::Activation active("POSTIT");
  ClearedAtEnd cleared;
  Console console;
  OpenStore store(OpenStore::Missing::kCreate);
  if (!store.ok()) return;
  ManagerState& m = state().manager;
  // With `top` already on the page to draw, draw_card_stack takes its full branch and does not
  // restore the background first.
  m.current = m.top = note_count();
  if (m.current > 0) draw_card_stack(m.current, true);
  draw_menu_box();
  con::set_hot_key(keys::kIns, [](const std::string&, int, const std::string&) { platform::flip_insert(); });
  if (stored_count() > kMaxNotes) tell_notes_not_shown();
  // A rewrite whose files could not be opened again has lost the table
  // (the handler said so): nothing is left to show.
  while (notes_table()) {
    const int chosen = choose();
    if (chosen == item::kQuit) break;
    run_item(chosen);
  }
  store.close();
}

void fill_menu_availability(std::vector<bool>& available) {
  const int n = note_count();
  // All items start as unavailable, which is what keeps the blank separators from being chosen.
  available.assign(item::kCount, false);
  auto set = [&](int i, bool on) { available[static_cast<std::size_t>(i - 1)] = on; };
  set(item::kNew, n != kMaxNotes);
  for (int i : {item::kOpen, item::kErase, item::kExport, item::kPrint}) set(i, n != 0);
  // Browsing, searching and sorting need at least two notes; the items above need only one.
  for (int i : {item::kBrowse, item::kSearch, item::kSort}) set(i, n > 1);
  set(item::kQuit, true);
}

// Called by the pick list on its events; the answer steers the list and the legend is refreshed on
// each call. Escape aborts the list, which choose turns into quitting.
platform::PickAnswer handle_menu_key(platform::PickMode mode, int highlighted, int /*row*/) {
  platform::PickAnswer answer = platform::PickAnswer::kContinue;
  const int key = con::last_key();
  if (mode == platform::PickMode::kKey) {
    if (key == keys::kEsc) {
      answer = platform::PickAnswer::kAbort;
    } else if (key == keys::kEnter) {
      answer = platform::PickAnswer::kSelect;
    } else if (key >= 33) {
      // The blank brings the hook back once the list has moved, so that
      // the legend follows the highlight.
      con::push_key(' ');
      // The pushed blank is code 32, below the limit of 33, so its own turn answers kContinue and
      // pushes no further key; otherwise the loop would feed itself.
      answer = platform::PickAnswer::kGoto;
    }
  }
  const bool escaped = mode == platform::PickMode::kKey && key == keys::kEsc;
  // Escape is about to quit, so its legend is that of Quitter, whatever item is highlighted.
  ui::show_key_legend(legend_of(escaped ? item::kQuit : highlighted));
  return answer;
}

// Item 1 lies on row 3, the first row of kMenuList, so item 9, Imprimer, is painted on row 11.
// Padding to kItemWidth colours the full width of the list.
void highlight_running_item(int chosen, std::string_view text) {
  con::say(2 + chosen, 6, platform::pad_right(text, kItemWidth), "R+/BG");
}

}  // namespace quillor::notes
