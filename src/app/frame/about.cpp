/*
 * Composes the text of the about box apart from showing it: about_lines() makes the lines, and
 * show_about_box() hands them to a dialog with a single OK button.
 */
#include "app/frame/about.h"

#include "platform/base/cp437.h"
#include "ui/contexts.h"
#include "ui/dialog.h"

namespace quillor::app {

using namespace quillor::literals;

std::vector<std::string> about_lines() {
  std::vector<std::string> lines;
  // Kept in a named variable because the loop below reads it through a view.
  const std::string title = "Quillor  -  version " + std::string(kProgramVersion);
  for (std::string_view line :
       {""_cp, std::string_view(title), ""_cp, "Lecteur de fichiers d'aide 'Norton Guide' (.NG) :"_cp,
        "menus, listes d'entrées, textes et renvois 'Voir:',"_cp,
        "en-tête du guide et correction des titres trop longs."_cp, ""_cp, "Conçu et réalisé par l'équipe Quillor."_cp})
    lines.emplace_back(line);
  return lines;
}

void show_about_box() {
  ui::show_dialog(ui::ctx::kAbout, ui::notice_style(), ui::Lines(about_lines()), " A propos "_cp, ui::kDialogOk);
}

}  // namespace quillor::app
