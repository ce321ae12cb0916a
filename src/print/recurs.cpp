// Writing one entry and, as asked, the entries it leads to.
#include <string>

#include "guide/marks.h"
#include "guide/registry.h"
#include "platform/base/cp437.h"
#include "platform/base/strings.h"
#include "print/print.h"
#include "print/sections.h"
#include "print/state.h"

namespace quillor::print {

using namespace quillor::literals;

namespace {

using detail::append;
using detail::new_line;

// "Menu ─> title » prompt" for the menu item an entry hangs under; nothing
// when the parent fields name no prompt of the guide.
void menu_line(const guide::MenuList& menus, const Parent& parent) {
  new_line("");
  if (parent.menu >= 0 && parent.prompt >= 0) {
    auto m = static_cast<std::size_t>(parent.menu);
    auto k = static_cast<std::size_t>(parent.prompt) + 1;
    if (m < menus.size() && k < menus[m].size())
      new_line("Menu \xC4> " + menus[m].front().text + " \xAF " + menus[m][k].text);
  }
  new_line("");
}

bool write_text(const EntryLines& lines, const std::optional<guide::SeeAlsoList>& see_also,
                const guide::MenuList* menus, bool with_references, bool count_steps) {
  bool ok = true;
  if (count_steps) manage_gauge(gauge::kStep, "...de la page du texte");
  bool has_links = see_also && !see_also->labels.empty();
  if (has_links) {
    new_line("Voir: ");
    for (const std::string& name : see_also->labels) {
      append(name);
      append("  ");
    }
    new_line("");
  }
  for (const std::string& line : lines.texts) {
    if (!check_between_steps()) {
      ok = false;
      break;
    }
    new_line(line);
  }
  new_line("");
  detail::separator();
  new_line("");
  if (count_steps) manage_gauge(gauge::kStep);
  if (!with_references || !has_links || !ok) return ok;
  if (count_steps) manage_gauge(gauge::kStep, "...du texte des références à voir"_cp);
  for (guide::Position target : see_also->targets) {
    if (target == guide::kNone) continue;
    if (!print_entry_tree(target, menus, false, false, false, false)) {
      ok = false;
      break;
    }
  }
  if (count_steps) manage_gauge(gauge::kStep);
  return ok;
}

// In the place of a list this walk has written already: one line naming it
// by its first item, so that the reader of the file knows it is above. An
// empty list, written again, would write nothing either.
void written_above(const EntryLines& lines) {
  if (lines.texts.empty()) return;
  new_line(std::string("(liste déjà exportée plus haut : "_cp) + platform::trim_both(lines.texts.front()) + ")");
}

bool write_list(const EntryLines& lines, bool selected_only, bool descend, bool count_steps) {
  bool ok = true;
  if (count_steps)
    manage_gauge(gauge::kStep, selected_only ? "...des entrées sélectionnées"_cp : "...de la page des entrées"_cp);
  for (std::size_t i = 0; i < lines.texts.size(); ++i) {
    guide::Position target = lines.targets[i];
    if (selected_only && !guide::is_paged_item_marked(static_cast<int>(i) + 1, target)) continue;
    new_line(lines.texts[i]);
    if (count_steps) manage_gauge(gauge::kStep);
    if (target == guide::kNone || !descend) continue;
    new_line("");
    if (!print_entry_tree(target, nullptr, false, false, descend, false)) {
      ok = false;
      break;
    }
  }
  if (ok && !descend) {
    new_line("");
    detail::separator();
    new_line("");
  }
  return ok;
}

}  // namespace

bool print_entry_tree(guide::Position offset, const guide::MenuList* menus, bool with_references, bool selected_only,
                      bool descend, bool count_steps) {
  detail::Descent descent;
  Parent& parent = descent.frame().parent;
  EntryLines& lines = descent.frame().lines;
  std::optional<guide::SeeAlsoList>& see_also = descent.frame().see_also;
  int type = -1;
  if (!read_entry_for_print(offset, parent, lines, see_also, type)) return false;
  if (!check_between_steps()) return false;
  // A list this walk has written already, with what it leads to, is not
  // written again: down one path it would loop, across many it would multiply.
  if (type == guide::record::kShort && descend && !detail::state().lists_walked.insert(offset).second) {
    written_above(lines);
    return true;
  }
  if (menus && !menus->empty()) menu_line(*menus, parent);
  if (type == guide::record::kLong) return write_text(lines, see_also, menus, with_references, count_steps);
  return write_list(lines, selected_only, descend, count_steps);
}

}  // namespace quillor::print
