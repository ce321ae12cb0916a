// The guide finder: the list of the guides found in the current directory
// (or the folder named on the command line) and the program's directory,
// and the window in which the user picks one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/file.h"

namespace quillor::app {

struct GuideListEntry {
  std::string mark;   // 1: "" a valid guide, "!" an unusable file, the byte FB the guide chosen last
  std::string title;  // 2: the guide's title, or the reason centred in 40 columns
  std::string info;   // 3: 30 columns: name and extension in 12, size in 8, two blanks, "dd/mm/yy"
  std::string path;   // 4: directory (ending with "/") and file name
};
using GuideList = std::vector<GuideListEntry>;

// Sort keys of the list.
enum SortKey : int { kByTitle = 1, kByName = 2, kBySize = 3, kByDate = 4 };

struct FinderState {
  std::optional<GuideList> list;  // absent until the first scan
  int current = 1;                // 1-based index of the highlighted entry
  int row = 1;                    // cursor row in the table, remembered when a guide is chosen
  int sort_key = kByTitle;
  // The folder named on the command line, listed instead of the current
  // directory ("" = the current directory).
  std::string folder;
  // The guide named on the command line while it is open and not yet in the
  // list: chosen_guide_path answers it. The first scan marks it as the guide chosen last.
  std::string given;
  // The scan found no guide at all, and the user was told so.
  bool none_found = false;
};
FinderState& finder_state();
// Forgets the list (the next run_finder scans again). For tests.
void reset_finder();

// Scans the folders for guides, behind the wait box, unless done already:
// once per run, before any guide is open (probing a file empties the
// guide registry).
void scan_guides();
// Scans once per run, then shows the finder window. `startup` is true at
// program start (Escape is then ignored), false from "Ouvrir". `position`
// is the entry list on screen, which a guide menu item picked on the bar
// inside the finder changes. True when a guide was chosen (or the guide
// was left through the bar).
bool run_finder(bool startup, std::int32_t& position);
// The interactive table; same arguments and result as run_finder.
bool browse_finder_table(bool startup, std::int32_t& position);

// Builds the list from the directories; true when it holds an entry.
bool build_guide_list();
// Appends one entry per "*.NG" file of `directory` (ending with "/").
void add_folder_guides(const std::string& directory);
// The 30-column file information of an entry. A name part longer than 8
// columns is cut and ends with "~1" (un_nom~1), until number_cut_names
// gives it the number that sets it apart in the list.
std::string format_file_columns(const file::DirEntry& file);
// Gives each cut name of the list, in list order, the lowest number that no
// other entry shows, so that no two guides look alike.
void number_cut_names(GuideList& list);
// Sorts the list by the current sort key.
void sort_guide_list();
// The sort-choice box.
void ask_sort_order();
// The path-and-count line for entry `index`, written at (row, column).
void show_path_and_count(int row, int column, int index);
// Its text: " Chemin = " and the directory of `path`, then the count part
// "  3/12 Entrées", in 77 columns.
std::string path_count_line(const std::string& path, int index, int count);

// Path of the guide to open: the guide given on the command line until the
// list holds it, else the guide chosen last (the one with the open-guide
// mark), or the highlighted entry when none was chosen yet.
std::string chosen_guide_path();
// The whole list (empty before the first scan).
const GuideList& finder_guide_list();
// Gives the guide chosen last a new title (after a title repair).
void retitle_chosen_guide(const std::string& title);

}  // namespace quillor::app
