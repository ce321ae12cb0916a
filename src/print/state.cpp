/*
 * Gives access to the single PrintState the module shares, and manages the frames of a walk. Each
 * RECURS_PRI holds a Descent, which lends it the frame of its depth, while begin_walk and
 * begin_checks clear what the last walk or run left.
 */
#include "print/state.h"

#include <utility>

#include "platform/base/state.h"
#include "platform/console/output.h"

namespace quillor::print {

namespace detail {

void begin_walk() { state().lists_walked.clear(); }

namespace {
WalkFrame& frame_at(std::size_t depth) {
  auto& frames = state().frames;
  // Growing the vector moves only the pointers, so the frames that outer entries still refer to
  // stay in place.
  if (frames.size() <= depth) frames.push_back(std::make_unique<WalkFrame>());
  return *frames[depth];
}
}  // namespace

// The frame is taken before the depth goes up: the first entry gets frame 0, an entry it leads to
// frame 1.
Descent::Descent() : frame_(frame_at(state().depth)) { ++state().depth; }

Descent::~Descent() { --state().depth; }

void begin_checks() {
  state().keys_looked.reset();
  state().system_looked.reset();
  state().quiet_until.reset();
  state().clock_reading.reset();
}

}  // namespace detail

Answers& answers() {
  auto& s = detail::state();
  return s.answers ? *s.answers : s.answers.emplace();
}

bool has_answers() { return detail::state().answers.has_value(); }

void set_hooks(Hooks hooks) { detail::state().hooks = std::move(hooks); }

const Hooks& hooks() { return detail::state().hooks; }

std::string export_path() { return detail::state().export_path; }

void set_check_pace(CheckPace pace) { detail::state().pace = std::move(pace); }

void reset_print() {
  auto& s = detail::state();
  // Done before the state is replaced, which would lose the path; an alternate file of another
  // name is left open.
  if (!s.export_path.empty() && platform::alternate_file() == s.export_path) platform::close_alternate();
  s = detail::PrintState{};
}

}  // namespace quillor::print
