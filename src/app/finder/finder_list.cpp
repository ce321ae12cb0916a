// The finder's list of guides: its state, the file information column,
// the sort, the path-and-count line and the answers to the other modules.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "app/finder/finder.h"
#include "app/reader/table_screen.h"
#include "platform/base/cp437.h"
#include "platform/base/french.h"
#include "platform/base/state.h"
#include "platform/base/strings.h"

namespace quillor::app {

namespace {

const GuideList kNoList;

// "dd/mm/yy" for a local modification time.
std::string short_date(std::int64_t mtime) {
  const auto t = static_cast<std::time_t>(mtime);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  std::snprintf(text, sizeof text, "%02u/%02u/%02u", static_cast<unsigned>(tm.tm_mday) % 100,
                static_cast<unsigned>(tm.tm_mon + 1) % 100, static_cast<unsigned>(tm.tm_year) % 100);
  return text;
}

// The file name as the screen shows it: code page 437, one byte a column;
// the path keeps the system's own bytes for opening the file.
std::string shown_name(std::string_view name) { return cp437::from_utf8(name); }

// Name part and extension: 8 columns, a blank and 3, as DOS names have.
constexpr std::size_t kNamePart = 8;
constexpr std::size_t kNameColumns = 12;

std::size_t dot_of(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == 0 ? std::string::npos : dot;
}

bool name_is_cut(const std::string& name) {
  const std::size_t dot = dot_of(name);
  return dot != std::string::npos && dot > kNamePart;
}

// The name part padded to 8 columns, a blank and the extension; a longer
// name part keeps its first characters and ends with "~" and `number`.
std::string name_columns(const std::string& name, int number) {
  const std::size_t dot = dot_of(name);
  if (dot == std::string::npos) return platform::pad_right(name, kNameColumns);
  std::string stem = name.substr(0, dot);
  if (name_is_cut(name)) {
    const std::string tail = '~' + std::to_string(number);
    stem = stem.substr(0, kNamePart - std::min(tail.size(), kNamePart)) + tail;
  }
  return platform::pad_right(platform::pad_right(stem, kNamePart) + " " + name.substr(dot + 1), kNameColumns);
}

// Where the "dd/mm/yy" date starts in the file information: after the
// 12 columns of the name, the 8 of the size and two blanks.
constexpr std::size_t kDateAt = 22;

// Year, month, day of that date. File dates start in 1980 on the systems
// these guides come from, so two-digit years below 80 are 20xx.
std::tuple<int, int, int> date_key(const std::string& info) {
  auto field = [&info](std::size_t at) {
    if (info.size() < kDateAt + at + 2) return 0;
    return (info[kDateAt + at] - '0') * 10 + (info[kDateAt + at + 1] - '0');
  };
  const int yy = field(6);
  return {yy < 80 ? 2000 + yy : 1900 + yy, field(3), field(0)};
}

// The entry chosen_guide_path and retitle_chosen_guide answer for.
GuideListEntry* chosen_entry() {
  if (!finder_state().given.empty() || !finder_state().list || finder_state().list->empty()) return nullptr;
  auto& list = *finder_state().list;
  const std::string open_mark(1, '\xFB');
  for (auto& entry : list)
    if (entry.mark == open_mark) return &entry;
  const int i = std::clamp(finder_state().current, 1, static_cast<int>(list.size()));
  return &list[static_cast<std::size_t>(i - 1)];
}

}  // namespace

FinderState& finder_state() { return platform::module_state<FinderState>(reset_finder); }

void reset_finder() { finder_state() = FinderState{}; }

std::string format_file_columns(const file::DirEntry& file) {
  return name_columns(shown_name(file.name), 1) + platform::pad_left(std::to_string(file.size), 8) + "  " +
         short_date(file.mtime);
}

void number_cut_names(GuideList& list) {
  std::set<std::string> shown;
  std::vector<std::pair<GuideListEntry*, std::string>> cut;
  for (GuideListEntry& entry : list) {
    std::string name = shown_name(entry.path.substr(entry.path.rfind('/') + 1));
    if (name_is_cut(name)) cut.emplace_back(&entry, std::move(name));
    else shown.insert(entry.info.substr(0, kNameColumns));
  }
  // The last number given to each first form, so that a long run of
  // look-alike names does not try every number from 1 each time.
  std::map<std::string, int> last;
  for (auto& [entry, name] : cut) {
    int& number = last[name_columns(name, 1)];
    std::string columns;
    do columns = name_columns(name, ++number);
    while (!shown.insert(columns).second);
    entry->info.replace(0, kNameColumns, columns);
  }
}

void sort_guide_list() {
  if (!finder_state().list) return;
  auto& list = *finder_state().list;
  auto by = [&list](auto key) {
    std::stable_sort(list.begin(), list.end(),
                     [&key](const GuideListEntry& a, const GuideListEntry& b) { return key(a) < key(b); });
  };
  switch (finder_state().sort_key) {
    case kByName: by([](const GuideListEntry& e) { return e.info.substr(0, 8); }); break;
    case kBySize: by([](const GuideListEntry& e) { return e.info.substr(12, 8); }); break;
    case kByDate: by([](const GuideListEntry& e) { return date_key(e.info); }); break;
    default: by([](const GuideListEntry& e) { return french::upper(e.title); }); break;
  }
}

std::string path_count_line(const std::string& path, int index, int count) {
  const auto slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string p = " Chemin = " + cp437::from_utf8(dir);
  const std::string n = count_text(index, count);
  if (p.size() + n.size() > 77) {
    const std::size_t keep = n.size() < 73 ? 73 - n.size() : 0;
    // Padded to the full 77 columns so that no end of a longer line stays.
    return platform::pad_right(p.substr(0, keep) + "..." + n, 77);
  }
  return platform::pad_right(p, static_cast<int>(77 - n.size())) + n;
}

std::string chosen_guide_path() {
  if (!finder_state().given.empty()) return finder_state().given;
  const GuideListEntry* entry = chosen_entry();
  return entry ? entry->path : std::string();
}

const GuideList& finder_guide_list() { return finder_state().list ? *finder_state().list : kNoList; }

void retitle_chosen_guide(const std::string& title) {
  if (GuideListEntry* entry = chosen_entry()) entry->title = title;
}

}  // namespace quillor::app
