/*
 * Each print run sets the hooks again before it starts; they hold functions, not values, so the
 * list, the name and the memory figure are read when printing asks for them.
 */
#include "app/print_hooks.h"

#include <utility>
#include <vector>

#include "app/finder.h"
#include "app/main_loop.h"
#include "print/print.h"

namespace quillor::app {

namespace {

// Copies the entries in list order.
std::vector<print::ListedGuide> listed_guides() {
  std::vector<print::ListedGuide> guides;
  const GuideList& list = GET_LIST_N();
  guides.reserve(list.size());
  for (const GuideListEntry& entry : list) guides.push_back({entry.title, entry.info, entry.path});
  return guides;
}

}  // namespace

void install_print_hooks() {
  print::Hooks hooks;
  hooks.guide_list = listed_guides;
  hooks.guide_name = [] { return NOM_NG(); };
  hooks.memory_ok = [] { return TEST_MEMOR(); };
  print::set_hooks(std::move(hooks));
}

void run_print() {
  install_print_hooks();
  print::IMPRIM_NG();
}

}  // namespace quillor::app
