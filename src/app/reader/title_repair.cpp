/*
 * Offers to correct the title of the open guide and carries the change through the program.
 * repair_title asks first, then saves the screen, draws the box and hands over to edit_title,
 * which reads the field until a write is tried or Escape is pressed. Only once guide::write_title
 * reports success does repaired() bring the header in memory, the menu, the title line and the
 * finder's list in line with the file. A failed write is explained by not_written and ends the
 * edit.
 */
#include "app/reader/title_repair.h"

#include <string>
#include <vector>

#include "app/finder/finder.h"
#include "app/frame/menu_codes.h"
#include "app/reader/title_line.h"
#include "guide/header_info.h"
#include "guide/registry.h"
#include "platform/base/cp437.h"
#include "platform/base/error.h"
#include "platform/base/file.h"
#include "platform/base/strings.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"
#include "platform/console/keys.h"
#include "platform/widgets/fields.h"
#include "ui/contexts.h"
#include "ui/dialog.h"
#include "ui/menubar.h"

namespace quillor::app {

using namespace quillor::literals;

namespace {

constexpr int kHeight = 7;
constexpr int kWidth = 60;
constexpr int kTop = (con::kRows - kHeight) / 2;  // 9
constexpr int kLeft = (con::kCols - kWidth) / 2;  // 10

bool wants_repair() {
  auto answer = ui::show_dialog(
      ui::ctx::kTitleRepair, ui::notice_style(),
      {""_cp, "Si vous chargez ce Guide Norton dans 'NG.EXE'"_cp, "ce dernier ne pourra plus être retiré"_cp,
       "du mode résident en mémoire..."_cp, ""_cp, "Ceci est du au titre trop long du guide qui"_cp,
       "ne se termine pas par un caractère 'NULL'."_cp, ""_cp, "Voulez-vous corriger le titre du guide ?"_cp},
      " Bug "_cp, ui::kDialogYes);
  // A dialog closed without an answer counts as no.
  return answer.value_or(false);
}

void draw_box(const std::string& title) {
  colour::set("GR+/W");
  con::box({kTop, kLeft, kTop + 6, kLeft + 58}, ui::kFrameSingleFill);
  ui::draw_shadow(kTop + 1, kLeft + 2, kTop + 7, kLeft + 60);
  con::say(kTop, kLeft + 27, " Bug ", "W+/W");
  colour::set("N/W, W+/BG");
  con::say(kTop + 2, kLeft + 5, "Ancien : " + title);
}

// The new title is in the file: the header, the title line, "Bug" and the
// finder's list follow it.
void repaired(const std::string& title, const std::vector<int>& menus) {
  ui::show_dialog(ui::notice_style(), {""_cp, "Correction du titre terminée avec succés !"_cp}, " Bug "_cp,
                  ui::kDialogOk);
  // Must come before show_title_line, which takes the title from this same header: the other way
  // round, row 1 would show the old one again.
  if (guide::GuideHeader* header = guide::guide_header()) header->title = title;
  if (!menus.empty()) ui::grey_prompt(menus.back(), bar_id(MenuItem::kBug));
  show_title_line();
  retitle_chosen_guide(title);
}

// Why nothing was written: the code the failed write left, or what became
// of the file since it was opened.
std::vector<std::string> why_not(guide::TitleWrite outcome) {
  switch (outcome) {
    case guide::TitleWrite::kReplaced:
      return {std::string("son nom ne mène plus au fichier ouvert :"_cp),
              std::string("le guide a été remplacé ou effacé entre-temps."_cp)};
    case guide::TitleWrite::kChanged:
      return {std::string("le fichier ouvert n'est plus le même :"_cp),
              std::string("sa taille ou son en-tête a changé entre-temps."_cp)};
    default: return {guide::error_text(file::last_error())};
  }
}

// Said before the guide is left and opened again, so that the user knows
// the title is unchanged and why.
void not_written(guide::TitleWrite outcome) {
  std::vector<std::string> lines{"", std::string("Le titre n'a pas pu être écrit dans le guide :"_cp), ""};
  for (std::string& line : why_not(outcome)) lines.push_back(std::move(line));
  ui::show_dialog(ui::alert_style(), lines, " Bug "_cp, ui::kDialogOk);
}

// The edit loop; false when the write failed.
bool edit_title(const std::string& old_title, const std::vector<int>& menus) {
  // Blanks fill a short title up to kMaxTitle; trim_both takes them off before the write.
  std::string value = platform::pad_right(old_title, guide::kMaxTitle);
  std::vector<platform::Field> fields(1);
  fields[0].row = kTop + 4;
  fields[0].col = kLeft + 4;
  fields[0].label = "Nouveau :";
  fields[0].name = ui::ctx::kNewTitle.var;
  // The field edits `value` in place, so `value` has to outlive `fields`, and what was typed is
  // still there when the loop reads the field again.
  fields[0].text = &value;
  platform::ReadOptions options;
  options.proc = ui::ctx::kTitleRepair.name;
  options.line = ui::ctx::kTitleRepair.number;
  options.colours = "N/W, W+/BG";
  do {
    // In a do-while, `continue` jumps to the condition: Escape ends the loop, any other key that
    // left the field opens it again.
    if (platform::read_fields(fields, options) != keys::kEnter) continue;
    std::string title = platform::trim_both(value);
    if (const guide::TitleWrite outcome = guide::write_title(title); outcome != guide::TitleWrite::kWritten) {
      not_written(outcome);
      return false;
    }
    repaired(title, menus);
    return true;
  } while (con::last_key() != keys::kEsc);
  // Giving up is no failure, so the caller gets true just as after a repair.
  return true;
}

}  // namespace

bool repair_title(const std::vector<int>& menus) {
  platform::Activation active("INFO_BUG");
  if (!wants_repair()) return true;
  // The frame covers rows 9 to 15 and columns 10 to 68, and its shadow reaches row 16 and column
  // 70, so the saved area goes that far. Row 1 lies outside it: restoring leaves a corrected title
  // line in place.
  con::Saved under = con::save({kTop, kLeft, kTop + kHeight, kLeft + kWidth});
  ui::show_key_legend("~Saisissez le nouveau titre    ~Entrée Corrige    ~Echap Abandon"_cp, "W+/BG, GR+/BG");
  con::KeepColour keep;
  const guide::GuideHeader* header = guide::guide_header();
  std::string title = header ? header->title : std::string();
  bool result = true;
  {
    platform::FormKeys form_keys(true);
    draw_box(title);
    result = edit_title(title, menus);
  }
  con::restore(under);
  return result;
}

}  // namespace quillor::app
