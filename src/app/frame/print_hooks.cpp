/*
 * Connects the print module to the finder and the memory check through callbacks, installed afresh
 * before each print run.
 */
#include "app/frame/print_hooks.h"

#include <utility>
#include <vector>

#include "app/finder/finder.h"
#include "app/frame/main_state.h"
#include "print/print.h"

namespace quillor::app {

namespace {

std::vector<print::ListedGuide> listed_guides() {
  // Rebuilt at each call, in the finder's order, so printing sees the list as it stands then.
  std::vector<print::ListedGuide> guides;
  const GuideList& list = finder_guide_list();
  guides.reserve(list.size());
  for (const GuideListEntry& entry : list) guides.push_back({entry.title, entry.info, entry.path});
  return guides;
}

}  // namespace

void install_print_hooks() {
  print::Hooks hooks;
  hooks.guide_list = listed_guides;
  hooks.guide_name = [] { return chosen_guide_path(); };
  hooks.memory_ok = [] { return check_free_memory(); };
  print::set_hooks(std::move(hooks));
}

void run_print() {
  install_print_hooks();
  print::print_guide();
}

}  // namespace quillor::app
