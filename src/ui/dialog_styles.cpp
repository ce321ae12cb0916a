/*
 * Each function builds a new dialog style from a frame string, six colours and a flag, which is
 * true for the alert alone.
 */
#include "ui/dialog.h"

namespace quillor::ui {

DialogStyle alert_style() { return {std::string(kFrameDouble), {"N/R", "BG+*/R", "W+/R", "W+/B", "R+/B", "N"}, true}; }

DialogStyle notice_style() { return {std::string(kFrameSingle), {"GR+/W", "W+/W", "N/W", "W+/B", "R+/B", "N"}, false}; }

DialogStyle warning_style() {
  return {std::string(kFrameRaised), {"GR+/R", "BG+/R", "W+/R", "W+/B", "R+/B", "N"}, false};
}

DialogStyle note_style() { return {std::string(kFrameSingle), {"G+/B", "G+/B", "W+/B", "W+/R", "GR+/R", "N"}, false}; }

}  // namespace quillor::ui
