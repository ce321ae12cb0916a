#include "platform/base/error.h"

#include "platform/base/state.h"

namespace quillor::platform {

namespace {

struct ErrorState {
  ErrorHandler handler = startup_handler;
  Activation* innermost = nullptr;
  int recovery_depth = 0;
};

ErrorState& state() { return module_state<ErrorState>(reset_errors); }

}  // namespace

ErrorHandler set_error_handler(ErrorHandler handler) {
  ErrorHandler previous = std::move(state().handler);
  state().handler = handler ? std::move(handler) : ErrorHandler(startup_handler);
  return previous;
}

const ErrorHandler& error_handler() { return state().handler; }

Answer call_error_handler(ErrorRecord& record) {
  // A copy, so that a handler replacing itself while it runs stays alive.
  const ErrorHandler handler = state().handler;
  return handler(record);
}

Answer startup_handler(ErrorRecord& record) {
  if (record.can_default) return Answer::use_default();
  raise_break(record);
}

Guarded guarded(ErrorRecord record, const std::function<bool(ErrorRecord&)>& attempt) {
  for (;;) {
    if (attempt(record)) return {true, false, {}};
    ++record.tries;
    Answer answer = call_error_handler(record);
    if (answer.kind == Answer::Kind::kRetry && record.can_retry) continue;
    if (answer.kind == Answer::Kind::kSubstitute && record.can_substitute)
      return {false, true, std::move(answer.value)};
    return {false, false, {}};
  }
}

void raise_break(Value value) { throw Break{std::nullopt, std::move(value)}; }

void raise_break(ErrorRecord error) { throw Break{std::move(error), {}}; }

Recovered recover(const std::function<void()>& block) {
  struct Depth {
    Depth() { ++state().recovery_depth; }
    ~Depth() { --state().recovery_depth; }
  } depth;
  try {
    block();
  } catch (Break& b) {
    return {true, std::move(b)};
  }
  return {};
}

int recovery_depth() { return state().recovery_depth; }

Activation::Activation(std::string_view name) : name_(name), outer_(state().innermost) {
  state().innermost = this;
}

Activation::~Activation() { state().innermost = outer_; }

std::vector<ActiveOperation> active_operations() {
  std::vector<ActiveOperation> chain;
  for (const Activation* a = state().innermost; a; a = a->outer_) chain.push_back({a->name_, a->line_});
  return chain;
}

void reset_errors() { state().handler = startup_handler; }

}  // namespace quillor::platform
