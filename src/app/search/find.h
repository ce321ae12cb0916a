// What the screens that offer F7 need of the search: the box that asks
// for the text and where to look, the search in the text on screen, what
// the search keeps from one time to the next, and the way to the search of
// the guides, which sits above those screens and is installed from above.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "guide/search.h"
#include "ui/dialog.h"

namespace quillor::app {

// Where the box may look.
enum class Scope { kNone, kText, kGuide, kAll };

struct Places {
  bool text = false;   // "Ce texte": a text viewer
  bool guide = false;  // "Guide": a guide is open
  bool all = true;     // "Tous les guides"
};

// A match shown in a text: 1-based line, 0-based column, its length.
struct TextMatch {
  int line = 0;
  int column = 0;
  int length = 0;
};

struct SearchState {
  std::string text;            // the text typed last (CP437), offered again
  Scope scope = Scope::kNone;  // the button chosen last
  bool in_results = false;     // the list of entries found is open
};
SearchState& search_state();
void reset_search();

// What the box offers from a screen: the text in a text viewer, the guide
// when one is open, every guide; only the text while the list of entries
// found is open (its entries are searched, not searched from).
Places places_from(bool text_viewer);

// The box: the text, then the button. kNone when abandoned (Escape); the
// text chosen is in search_state().text.
Scope run_search_box(const Places& places);

// The next match of `needle` in `lines` after `from` (or at it, with
// `inclusive`), wrapping once to the first line: `wrapped` tells whether
// it did. Nothing when no line holds the text.
std::optional<TextMatch> next_in_text(const guide::Needle& needle, const std::vector<std::string>& lines,
                                      TextMatch from, bool inclusive, bool& wrapped);

// The box that says no line holds the text.
void say_not_found();

// F7 outside a text: the box with "Ce texte" sunk, then the search and
// its list. Nothing happens while the list of entries found is open.
void search_from_list();

// A box " Rechercher " saying `lines`.
void show_search_notice(const ui::Lines& lines);

// The search of the open guide or of every guide and the list of what it
// found (show_search_results), as the screens below reach it. The main
// loop installs it; without it, nothing is searched.
using GuideSearch = std::function<void(Scope scope)>;
void set_guide_search(GuideSearch search);
void search_guides(Scope scope);

}  // namespace quillor::app
