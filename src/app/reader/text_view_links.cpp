// The "Voir:" row of the text viewer: laying out the links on row 2 and
// moving the highlight between them.
#include "app/reader/text_view.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"

namespace quillor::app {

namespace {

constexpr int kLinkRow = 2;
// "Voir:" fills columns 0 to 4; the blank padded before the first name separates the two.
constexpr int kFirstLinkCol = 5;
// A link may not reach this column.
constexpr int kLinkLimit = 79;
constexpr std::string_view kLinkColour = "GR+/B";
constexpr std::string_view kCurrentColour = "N/BG";

void show_link(const guide::SeeAlsoList& links, const std::vector<int>& columns, int current,
               std::string_view colours) {
  const auto i = static_cast<std::size_t>(current - 1);
  // Rejects a `current` of 0, whose unsigned index has wrapped, before anything is indexed.
  if (current < 1 || i >= columns.size() || i >= links.labels.size()) return;
  con::say(kLinkRow, columns[i], links.labels[i], colours);
}

}  // namespace

void draw_link_row(guide::SeeAlsoList& links, std::vector<int>& columns) {
  columns.clear();
  con::say(kLinkRow, 0, "Voir:", "W+/B");
  int col = kFirstLinkCol;
  std::size_t kept = 0;
  for (; kept < links.labels.size(); ++kept) {
    std::string& name = links.labels[kept];
    name = " " + name + " ";
    // At column 60 a padded name of 19 ends on column 78 and is kept; one of 20 is not. The loop
    // stops there even if a later name would fit, so columns, labels and targets keep matching
    // indices.
    if (static_cast<int>(name.size()) + col > kLinkLimit) break;
    columns.push_back(col);
    con::say(kLinkRow, col, name, kLinkColour);
    col += static_cast<int>(name.size());
  }
  links.labels.resize(kept);
  // The minimum keeps a shorter target array from being grown with made-up targets.
  links.targets.resize(std::min(kept, links.targets.size()));
  show_link(links, columns, 1, kCurrentColour);
}

void move_link_highlight(const guide::SeeAlsoList& links, const std::vector<int>& columns, int& current, int key) {
  const int count = static_cast<int>(columns.size());
  if (count < 2) return;
  // The old link is repainted before `current` changes, as its number is lost afterwards. With
  // three links, Left from 1 gives 3.
  show_link(links, columns, current, kLinkColour);
  if (key == keys::kLeft) current = current <= 1 ? count : current - 1;
  else current = current >= count ? 1 : current + 1;
  show_link(links, columns, current, kCurrentColour);
}

}  // namespace quillor::app
