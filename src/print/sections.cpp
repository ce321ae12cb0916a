/*
 * Writes the parts of a print or export run: the banner, the list of guides, then the title,
 * header, menu and text of the open guide. Text goes out line by line through new_line, and the
 * answers decide which parts guide_section writes. Entry texts come from print_entry_tree, after
 * begin_walk has cleared the record of lists already written; a false from it is handed back to
 * the caller and stops the run.
 */
#include "print/sections.h"

#include <string>
#include <string_view>
#include <vector>

#include "guide/entry.h"
#include "guide/header_info.h"
#include "guide/registry.h"
#include "platform/base/cp437.h"
#include "platform/base/strings.h"
#include "platform/base/version.h"
#include "print/print.h"
#include "print/state.h"

namespace quillor::print {

using namespace quillor::literals;

namespace {

using detail::new_line;

constexpr std::size_t kTitleColumns = 42;

// What follows the last slash: "/ng/c.ng" gives "c.ng", and a name without a slash comes back
// whole.
std::string file_name_of(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void header_part() {
  manage_gauge(gauge::kStep, "...de l'en-tête du guide Norton"_cp);
  new_line("");
  new_line(centred("< En-tête >"_cp));
  for (const std::string& line : guide::header_info_lines()) new_line(centred(line));
  new_line("");
  detail::separator();
  manage_gauge(gauge::kStep);
}

void menu_part(const guide::MenuList& menus) {
  manage_gauge(gauge::kStep, "...du menu du guide Norton");
  new_line("");
  new_line(centred("< Menu >"));
  new_line("");
  if (menus.empty()) new_line("Guide Norton sans menu");
  for (const guide::Menu& menu : menus) {
    // Tested before front(), which needs an element. Item 0 is the menu's title, so its entries
    // start at 1.
    if (menu.empty()) continue;
    new_line("+ " + menu.front().text);
    for (std::size_t k = 1; k < menu.size(); ++k) new_line("   - " + menu[k].text);
  }
  new_line("");
  detail::separator();
  manage_gauge(gauge::kStep);
}

bool whole_guide(const guide::MenuList& menus) {
  detail::begin_walk();
  // Without menus nothing names the entries to visit, so a single walk starts at offset
  // kHeaderSize.
  if (menus.empty()) return print_entry_tree(guide::kHeaderSize, nullptr, false, false, true, true);
  for (const guide::Menu& menu : menus) {
    if (menu.empty()) continue;
    for (std::size_t k = 1; k < menu.size(); ++k) {
      manage_gauge(gauge::kStep, "...du menu " + menu.front().text + " \xAF " + menu[k].text);
      // A new walk for each item: a list reached from two items is written under both, but once
      // within each.
      detail::begin_walk();
      if (!print_entry_tree(menu[k].position, &menus, false, false, true, false)) return false;
      manage_gauge(gauge::kStep);
    }
  }
  return true;
}

// page_targets reaches one of two flags, depending on the kind of entry shown. With targets on,
// kind 1 passes true, false, false and kind 3 passes false, true, true.
bool current_page(const guide::MenuList& menus) {
  const Answers& a = answers();
  int kind = guide::shown_entry_kind();
  bool targets = a.page_targets;
  detail::begin_walk();
  return print_entry_tree(guide::visit_position_or_default().position, &menus, kind == 1 && targets, kind == 3,
                          kind != 1 && targets, true);
}

}  // namespace

std::string centred(std::string_view text) {
  // A longer line (a long file name) is written whole rather than cut.
  if (text.size() >= kPaperWidth) return std::string(text);
  return platform::centre(text, kPaperWidth);
}

// The directory line appears only when the directory differs from the previous guide's, so the
// caller must hand the same last_directory to each call of one list.
void print_listed_guide(const ListedGuide& guide, std::string& last_directory) {
  std::string directory = platform::directory_of(guide.path);
  if (directory != last_directory) {
    new_line(std::string("+ Répertoire : "_cp) + directory);
    last_directory = directory;
  }
  new_line("   - " + platform::pad_right(guide.title, kTitleColumns) + guide.info);
}

namespace detail {

void separator() {
  // Written after every text: made once.
  static const std::string line = centred("* * * * *");
  new_line(line);
}

void banner() {
  new_line(centred("QUILLOR.EXE - version " + std::string(kProgramVersion) + " -"));
  new_line(centred("Programme d'impression et d'exportation des guides Norton"));
  new_line(centred("Écrit par l'équipe Quillor, en C++ pour les terminaux Linux"_cp));
  new_line("");
}

void list_section() {
  manage_gauge(gauge::kStep, "...de la liste des guides Norton");
  new_line("");
  new_line(centred("*** Liste des guides Norton ***"));
  new_line("");
  // Equal to no directory, so that the first guide always names its own.
  std::string last_directory(1, '\0');
  // An unset hook gives an empty list; the part still gets its title and separator.
  std::vector<ListedGuide> guides = hooks().guide_list ? hooks().guide_list() : std::vector<ListedGuide>{};
  for (const ListedGuide& guide : guides) print_listed_guide(guide, last_directory);
  new_line("");
  separator();
  manage_gauge(gauge::kStep);
}

// The whole guide wins when the page is asked for too. With neither, the header and menu parts
// alone count as success.
bool guide_section() {
  const Answers& a = answers();
  std::string name = hooks().guide_name ? hooks().guide_name() : std::string{};
  new_line("");
  new_line(centred("<<< Guide Norton: " + file_name_of(name) + " >>>"));
  const guide::MenuList& menus = guide::guide_menus();
  if (a.header) header_part();
  if (a.menu) menu_part(menus);
  if (a.whole_guide) return whole_guide(menus);
  if (a.page) return current_page(menus);
  return true;
}

}  // namespace detail

}  // namespace quillor::print
