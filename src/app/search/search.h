// Finding a text (F7): the box " Rechercher " that asks for the text and
// where to look, the search of the open guide or of every guide found
// under a gauge, the list of the entries found and the showing of one of
// them, read aside so that the guide on screen stays as it was.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/search/find.h"
#include "guide/search.h"
#include "guide/types.h"

namespace quillor::app {

// One entry found, with the guide it belongs to.
struct Found {
  std::string guide_path;
  std::string guide_title;
  guide::Hit hit;
};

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
