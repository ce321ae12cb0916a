// What the search keeps from one time to the next, the search in the text
// on screen ("Ce texte"), and what the box offers from each screen.
#include <utility>

#include "app/search/find.h"
#include "guide/registry.h"
#include "platform/base/state.h"

namespace quillor::app {

SearchState& search_state() { return platform::module_state<SearchState>(reset_search); }

void reset_search() { search_state() = SearchState{}; }

namespace {

struct GuideSearchState {
  GuideSearch search;
};

void reset_guide_search();

GuideSearchState& guide_search_state() { return platform::module_state<GuideSearchState>(reset_guide_search); }

void reset_guide_search() { guide_search_state() = GuideSearchState{}; }

}  // namespace

void set_guide_search(GuideSearch search) { guide_search_state().search = std::move(search); }

void search_guides(Scope scope) {
  if (const GuideSearch& search = guide_search_state().search) search(scope);
}

Places places_from(bool text_viewer) {
  Places places;
  places.text = text_viewer;
  places.guide = !search_state().in_results && guide::is_guide_open();
  places.all = !search_state().in_results;
  return places;
}

std::optional<TextMatch> next_in_text(const guide::Needle& needle, const std::vector<std::string>& lines,
                                      TextMatch from, bool inclusive, bool& wrapped) {
  wrapped = false;
  const int count = static_cast<int>(lines.size());
  if (count == 0 || needle.empty()) return std::nullopt;
  const int start = from.line < 1 || from.line > count ? 1 : from.line;
  const std::size_t column = start == from.line ? static_cast<std::size_t>(from.column + (inclusive ? 0 : 1)) : 0;
  auto at = [&](int line, std::size_t from_column) -> std::optional<TextMatch> {
    const std::size_t found = needle.find(lines[static_cast<std::size_t>(line - 1)], from_column);
    if (found == std::string::npos) return std::nullopt;
    return TextMatch{line, static_cast<int>(found), static_cast<int>(needle.size())};
  };
  for (int line = start; line <= count; ++line)
    if (auto m = at(line, line == start ? column : 0)) return m;
  // Round once to the top, up to where the search began (the match it
  // began from included: a text holding the text once finds it again).
  wrapped = true;
  for (int line = 1; line <= start; ++line) {
    auto m = at(line, 0);
    if (m && (line < start || static_cast<std::size_t>(m->column) < column)) return m;
  }
  wrapped = false;
  return std::nullopt;
}

}  // namespace quillor::app
