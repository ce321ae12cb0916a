/*
 * Ready-made dialog looks, each built afresh from a frame copied into its own string, six colours
 * in a fixed order and a flag that only STYLE_ALERT sets.
 */
#include "ui/dialog.h"

namespace quillor::ui {

DialogStyle STYLE_ALERT() {
  return {std::string(kFrameDouble), {"N/R", "BG+*/R", "W+/R", "W+/B", "R+/B", "N"}, true};
}

DialogStyle STYLE_NOTICE() {
  return {std::string(kFrameSingle), {"GR+/W", "W+/W", "N/W", "W+/B", "R+/B", "N"}, false};
}

DialogStyle STYLE_WARNING() {
  return {std::string(kFrameRaised), {"GR+/R", "BG+/R", "W+/R", "W+/B", "R+/B", "N"}, false};
}

DialogStyle STYLE_NOTE() {
  return {std::string(kFrameSingle), {"G+/B", "G+/B", "W+/B", "W+/R", "GR+/R", "N"}, false};
}

}  // namespace quillor::ui
