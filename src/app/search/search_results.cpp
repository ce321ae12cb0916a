// The search of a guide or of every guide (F7, "Guide" and "Tous les
// guides"): the walk under the gauge, the notice of the guides that could
// not be read, and the list of the entries found.
#include <algorithm>
#include <string>
#include <vector>

#include "app/finder/finder.h"
#include "app/frame/menu.h"
#include "app/reader/table_screen.h"
#include "app/search/search.h"
#include "guide/guide_file.h"
#include "guide/registry.h"
#include "platform/base/cp437.h"
#include "platform/base/strings.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"
#include "platform/console/keys.h"
#include "platform/widgets/browse.h"
#include "ui/contexts.h"
#include "ui/dialog.h"
#include "ui/gauge.h"
#include "ui/scrolled_browser.h"

namespace quillor::app {

using namespace quillor::literals;

namespace {

constexpr std::string_view kTableColours = "BG+/B, N/BG, GR+/B";
constexpr int kTitleWidth = 20;
constexpr int kLabelWidth = 24;
constexpr int kLineWidth = 33;
// Records read between two looks at the keyboard and the gauge.
constexpr int kRecordsPerLook = 64;
constexpr std::size_t kNoticeWidth = 70;

std::string_view status_line() { return "~◄─┘ Voir l'entrée ~[Echap] Retour ~Déplacement ↑↓ PgDn PgUp Home End"_cp; }

// The guides a search goes through, with the titles the finder read.
struct Target {
  std::string path;
  std::string name;  // the file name, for the gauge and the notice
};

std::string file_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::vector<Target> targets(Scope scope) {
  std::vector<Target> guides;
  if (scope == Scope::kGuide) {
    guides.push_back({chosen_guide_path(), file_name(chosen_guide_path())});
    return guides;
  }
  // Files the finder found unusable are not guides, and it said so.
  for (const GuideListEntry& entry : finder_guide_list())
    if (entry.mark != "!") guides.push_back({entry.path, file_name(entry.path)});
  return guides;
}

// What a search found, and what it met on the way.
struct Outcome {
  std::vector<Found> found;
  std::vector<std::string> damaged;  // names of the guides not read whole
  bool stopped = false;
};

// A look at the keyboard while the search runs: false for Escape. Other
// keys are kept, to be read once the search is over and its notices seen.
class Keyboard {
 public:
  Keyboard() = default;
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;
  ~Keyboard() { give_back(); }
  void give_back() {
    for (int key : typed_) con::push_key(key);
    typed_.clear();
  }
  bool go_on() {
    const int key = con::poll_key();
    if (key == keys::kEsc) return false;
    if (key != 0) typed_.push_back(key);
    return true;
  }

 private:
  std::vector<int> typed_;
};

// The walk of every guide under the gauge; Escape stops it.
Outcome run_search(const std::vector<Target>& guides, const guide::Needle& needle, Keyboard& keyboard) {
  Outcome outcome;
  ui::ProgressBox box = ui::open_progress("Recherche");
  int records = 0;
  const double share = guides.empty() ? 1.0 : 1.0 / static_cast<double>(guides.size());
  for (std::size_t i = 0; i < guides.size() && !outcome.stopped; ++i) {
    ui::progress_task(box, guides[i].name);
    const double before = static_cast<double>(i) * share;
    auto look = [&](double fraction) {
      if (++records % kRecordsPerLook != 0) return true;
      ui::update_gauge(box.gauge, before + fraction * share);
      return keyboard.go_on();
    };
    if (!search_guide_file(guides[i].path, needle, outcome.found, look, outcome.stopped))
      outcome.damaged.push_back(guides[i].name);
    ui::update_gauge(box.gauge, before + share);
    if (!outcome.stopped && !keyboard.go_on()) outcome.stopped = true;
  }
  ui::close_progress(box);
  return outcome;
}

// One line, cut to the box: how many guides could not be read, and which.
void damaged_notice(const std::vector<std::string>& names) {
  std::string line = std::to_string(names.size());
  line += names.size() > 1 ? " guides endommagés, lus en partie ou pas du tout : "_cp
                           : " guide endommagé, lu en partie ou pas du tout : "_cp;
  for (std::size_t i = 0; i < names.size(); ++i) line += (i ? ", " : "") + names[i];
  if (line.size() > kNoticeWidth) line = line.substr(0, kNoticeWidth - 3) + "...";
  show_search_notice({"", line});
}

// `text` without leading blanks and with each run of blanks made one, so
// that the narrow columns of the list show words rather than alignment;
// `column`, a byte of the text, follows its character.
std::string squeezed(std::string_view text, int& column) {
  std::string out;
  int moved = column;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ' && (out.empty() || out.back() == ' ')) {
      if (static_cast<int>(i) < column) --moved;
      continue;
    }
    out += text[i];
  }
  column = std::max(0, moved);
  return out;
}

std::string squeezed(std::string_view text) {
  int column = 0;
  return squeezed(text, column);
}

// The line of a hit for `width` columns, squeezed; a match beyond them is
// brought in sight behind "..", as much of the line before it kept as
// leaves a few characters after it.
std::string excerpt(const guide::Hit& hit, int length, int width) {
  constexpr int kAfter = 6;
  int column = hit.column;
  std::string line = squeezed(hit.text, column);
  if (column + length <= width) return line;
  const int from = std::max(0, std::min(column, column + length + kAfter - (width - 2)));
  return ".." + line.substr(static_cast<std::size_t>(from));
}

class FoundTable {
 public:
  FoundTable(const std::vector<Found>& found, int match_length)
      : found_(found),
        count_(static_cast<int>(found.size())),
        browser_(table_browser({kTableTop, 0, kTableBottom, 78}, current_, [this] { return count_; })) {
    browser_.set_colours(kTableColours);
    add(kTitleWidth, [this] { return item().guide_title; }, {3, 2});
    add(kLabelWidth, [this] { return squeezed(item().hit.label); }, {1, 2});
    add(kLineWidth, [this, match_length] { return excerpt(item().hit, match_length, kLineWidth); }, {1, 2});
    browser_.set_col_pos(2);
    browser_.prime_top(1);
    redraw(true);
  }

  void redraw(bool all) { browser_.redraw(all); }
  int current() const { return current_; }
  int count() const { return count_; }
  const Found& item() const { return found_[static_cast<std::size_t>(std::clamp(current_, 1, count_) - 1)]; }
  platform::Browser& browser() { return browser_; }

 private:
  void add(int width, std::function<std::string()> data, platform::CellColours colours) {
    platform::BrowseColumn column;
    column.width = width;
    column.data = [data = std::move(data), width] { return platform::pad_right(data(), width); };
    column.colours = [colours] { return colours; };
    browser_.add_column(std::move(column));
  }

  const std::vector<Found>& found_;
  int count_;
  int current_ = 1;
  ui::ScrolledBrowser browser_;
};

void draw_frame(const std::string& text, bool stopped) {
  std::string title = std::string("<<< Recherche de « "_cp) + text + std::string(" »"_cp);
  if (stopped) title += " (interrompue)";
  title += " >>>";
  con::clear({1, 0, 1, con::kLastCol});
  con::say(1, std::max(0, (con::kCols - static_cast<int>(title.size())) / 2), title, "G+/B");
  const std::string line(con::kCols, '\xC4');
  con::say(3, 0, line, "W+/B");
  con::say(con::kLastRow - 1, 0, line, "W+/B");
}

void browse_found(const std::vector<Found>& found, const guide::Needle& needle, bool stopped) {
  con::KeepColour keep("GR+/B");
  con::clear({1, 0, con::kLastRow - 1, con::kLastCol});
  draw_frame(needle.text(), stopped);
  FoundTable table(found, static_cast<int>(needle.size()));
  ui::show_key_legend(status_line());
  for (;;) {
    table.redraw(false);
    con::say(2, 0, platform::centre(count_text(table.current(), table.count()), con::kCols));
    const int key = con::wait_key(0);
    if (ui::run_hot_key(key, ui::ctx::kFoundList)) {
      ui::show_key_legend(status_line());
    } else if (is_move_key(key)) {
      table.browser().apply_key(key);
    } else if (key == keys::kEnter) {
      const con::Saved list = con::save({1, 0, con::kLastRow, con::kLastCol});
      show_found_entry(table.item(), needle);
      con::restore(list);
    } else if (key == keys::kEsc) {
      break;
    }
  }
}

}  // namespace

bool search_guide_file(const std::string& path, const guide::Needle& needle, std::vector<Found>& found,
                       const std::function<bool(double)>& go_on, bool& stopped) {
  guide::Guide aside;
  std::string error;
  if (!aside.open_to_read(path, error)) return false;
  const guide::GuideHeader* header = aside.header();
  const std::string title = header ? header->title : std::string();
  const double size = header && header->size > 0 ? static_cast<double>(header->size) : 1.0;
  const guide::WalkCount count = aside.search(
      needle,
      [&](guide::Hit hit) {
        found.push_back({path, title, std::move(hit)});
      },
      [&](long bytes) { return go_on(std::min(1.0, static_cast<double>(bytes) / size)); });
  stopped = count.stopped;
  return count.unreadable == 0;
}

void show_search_results(Scope scope) {
  SearchState& s = search_state();
  if (s.in_results || s.text.empty()) return;
  const guide::Needle needle(s.text);
  BarKeysOff bar_keys;
  // Until the list is left, however it is left (a break from an error).
  struct InResults {
    InResults() { search_state().in_results = true; }
    ~InResults() { search_state().in_results = false; }
  } in_results;
  const con::Saved screen = con::save({1, 0, con::kLastRow, con::kLastCol});
  con::KeepColour keep;
  Keyboard keyboard;
  const Outcome outcome = run_search(targets(scope), needle, keyboard);
  if (!outcome.damaged.empty()) damaged_notice(outcome.damaged);
  keyboard.give_back();
  if (!outcome.found.empty()) browse_found(outcome.found, needle, outcome.stopped);
  else if (outcome.stopped) show_search_notice({"", "Recherche interrompue : aucune entrée trouvée"_cp});
  else say_not_found();
  con::restore(screen);
}

}  // namespace quillor::app
