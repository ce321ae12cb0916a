/*
 * Gives the rest of the help its shared state, the paths of its files and its open table. The
 * state is one HelpState, reset by assignment, while the table is looked up by its alias on every
 * call and must already be open, or help_table throws.
 */
#include "platform/base/state.h"

#include <stdexcept>

#include "help/help_impl.h"
#include "platform/base/file.h"
#include "platform/console/console.h"
#include "platform/table/areas.h"

namespace quillor::help {

namespace {
constexpr double kEndHz = 180;
constexpr double kEndTicks = 2;
}  // namespace

HelpState& help_state() { return platform::module_state<HelpState>(reset_help); }

void reset_help() { help_state() = HelpState{}; }

diag::ProgramPlaces help_places() {
  diag::ProgramPlaces places = diag::program_places();
  // The directory is made on first need.
  places.own = diag::program_dir();
  return places;
}

// Without a directory the result is empty, never a bare file name that would point into the
// current directory.
std::string help_path(std::string_view name) {
  const std::string dir = help_places().own;
  return dir.empty() ? std::string() : file::on_disk(dir + std::string(name));
}

table::Table& help_table() {
  table::Table* t = table::table_in(table::area_of(kAlias));
  if (!t) throw std::logic_error("la table d'aide n'est pas ouverte");
  return *t;
}

void end_tone() { con::tone(kEndHz, kEndTicks); }

}  // namespace quillor::help
