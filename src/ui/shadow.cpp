/*
 * Gives one attribute to an L of cells: the two rightmost columns down to the row above the
 * bottom, then the whole bottom row.
 */
#include "platform/console/console.h"
#include "ui/dialog.h"

namespace quillor::ui {

void draw_shadow(int top, int left, int bottom, int right, colour::Attr attribute) {
  con::set_attr({top, right - 1, bottom - 1, right}, attribute);
  con::set_attr({bottom, left, bottom, right}, attribute);
}

}  // namespace quillor::ui
