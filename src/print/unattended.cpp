// The export of a whole guide where there is no screen (the command
// line): the engine's own walk and layout, its lines handed to a sink.
#include <optional>
#include <string>

#include "guide/registry.h"
#include "platform/base/error.h"
#include "print/print.h"
#include "print/sections.h"
#include "print/state.h"

namespace quillor::print {

bool export_whole_guide(const std::string& guide_name, const LineSink& sink) {
  detail::PrintState& s = detail::state();
  const std::optional<Answers> kept_answers = s.answers;
  const Hooks kept_hooks = s.hooks;
  Answers& a = s.answers.emplace();
  a.destination = Destination::kFile;
  a.raw_chars = a.whole_guide = true;
  a.page = a.page_targets = a.menu = a.header = a.guide_list = false;
  s.hooks.guide_name = [&guide_name] { return guide_name; };
  s.sink = &sink;
  bool ok = false;
  platform::Recovered run = platform::recover([&] {
    detail::banner();
    ok = guide::is_guide_open() && detail::guide_section();
  });
  s.sink = nullptr;
  s.answers = kept_answers;
  s.hooks = kept_hooks;
  return ok && !run.broke;
}

}  // namespace quillor::print
