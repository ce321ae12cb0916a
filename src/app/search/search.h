// Finding a text (F7): the box " Rechercher " that asks for the text and
// where to look, the search of the open guide or of every guide found
// under a gauge, the list of the entries found and the showing of one of
// them, read aside so that the guide on screen stays as it was.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "guide/search.h"
#include "guide/types.h"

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

// One entry found, with the guide it belongs to.
struct Found {
  std::string guide_path;
  std::string guide_title;
  guide::Hit hit;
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

// Searches the open guide (kGuide) or every guide of the finder's list
// (kAll) for the text chosen last, under the gauge, and shows the list of
// the entries found; returns once the user leaves it. The screen is given
// back as it was.
void show_search_results(Scope scope);

// The entries holding the text in the guide at `path`, read aside; false
// when the guide cannot be opened, or when some of its records could not
// be read (what could be read is searched all the same). `go_on` is asked
// with the fraction of the guide read; false stops the search.
bool search_guide_file(const std::string& path, const guide::Needle& needle, std::vector<Found>& found,
                       const std::function<bool(double fraction)>& go_on, bool& stopped);

// Shows one entry found, opened aside with its guide: a text with the
// match highlighted, a list with the item under the cursor; links and
// items can be followed, Escape goes back the way it came and then leaves.
void show_found_entry(const Found& found, const guide::Needle& needle);

}  // namespace quillor::app
