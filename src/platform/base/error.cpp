#include "platform/base/error.h"

#include <array>
#include <cstdlib>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <typeinfo>
#include <variant>

#if defined(__GLIBCXX__)
#include <cxxabi.h>
#endif

#include "platform/base/file.h"
#include "platform/base/state.h"

namespace quillor::platform {

namespace {

// The chain as it stood when an exception began to unwind it, kept in
// fixed storage: it is taken inside destructors, where nothing may throw
// (a std::bad_alloc may be the very exception unwinding).
struct FaultChain {
  std::array<ActiveOperation, 64> ops{};
  std::size_t count = 0;
  bool taken = false;
};

struct ErrorState {
  ErrorHandler handler = default_or_break;
  Activation* innermost = nullptr;
  int recovery_depth = 0;
  FaultChain fault;
};

ErrorState& state() { return module_state<ErrorState>(reset_errors); }

struct Kind {
  int generic;
  const char* subsystem;
};

// The class of a standard exception; the most derived types first.
Kind kind_of_current() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return {generic::kMemory, "std::bad_alloc"};
  } catch (const std::out_of_range&) {
    return {2, "std::out_of_range"};  // "Accès tableau"
  } catch (const std::length_error&) {
    return {3, "std::length_error"};  // "Dépassement de chaîne"
  } catch (const std::invalid_argument&) {
    return {generic::kArgument, "std::invalid_argument"};
  } catch (const std::domain_error&) {
    return {6, "std::domain_error"};  // "Problème numérique"
  } catch (const std::overflow_error&) {
    return {4, "std::overflow_error"};  // "Dépassement numérique"
  } catch (const std::underflow_error&) {
    return {4, "std::underflow_error"};
  } catch (const std::range_error&) {
    return {6, "std::range_error"};
  } catch (const std::bad_function_call&) {
    return {12, "std::bad_function_call"};  // "Fonction non définie"
  } catch (const std::bad_variant_access&) {
    return {generic::kDataType, "std::bad_variant_access"};
  } catch (const std::bad_optional_access&) {
    return {generic::kDataType, "std::bad_optional_access"};
  } catch (const std::bad_cast&) {
    return {generic::kDataType, "std::bad_cast"};
  } catch (...) {
    return {generic::kInternal, ""};
  }
}

// The exception's type as C++ spells it, for the report's subsystem line.
std::string type_name(const std::type_info& type) {
#if defined(__GLIBCXX__)
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  if (name) {
    std::string out(name);
    std::free(name);
    return out;
  }
#endif
  return type.name();
}

int os_code_of(const std::system_error& e) {
  const std::error_category& category = e.code().category();
  if (category != std::generic_category() && category != std::system_category()) return 0;
  return file::dos_error(e.code().value());
}

void describe_current(ErrorRecord& r) {
  try {
    throw;
  } catch (const std::system_error& e) {
    r.description = e.what();
    r.os_code = os_code_of(e);
    if (r.subsystem.empty()) r.subsystem = type_name(typeid(e));
  } catch (const std::exception& e) {
    r.description = e.what();
    if (r.subsystem.empty()) r.subsystem = type_name(typeid(e));
  } catch (...) {
  }
}

// The record of the exception being handled (inside a catch block only).
ErrorRecord exception_record() {
  ErrorRecord r;
  r.severity = 2;
  const Kind kind = kind_of_current();
  r.generic_code = kind.generic;
  r.subsystem = kind.subsystem;
  describe_current(r);
  r.tries = 1;
  const FaultChain& fault = state().fault;
  if (fault.taken) r.chain.assign(fault.ops.begin(), fault.ops.begin() + static_cast<long>(fault.count));
  else r.chain = active_operations();
  if (!r.chain.empty()) r.operation = std::string(r.chain.front().name);
  return r;
}

}  // namespace

ErrorHandler set_error_handler(ErrorHandler handler) {
  ErrorHandler previous = std::move(state().handler);
  state().handler = handler ? std::move(handler) : ErrorHandler(default_or_break);
  return previous;
}

const ErrorHandler& error_handler() { return state().handler; }

Answer call_error_handler(ErrorRecord& record) {
  // A copy, so that a handler replacing itself while it runs stays alive.
  const ErrorHandler handler = state().handler;
  return handler(record);
}

Answer default_or_break(ErrorRecord& record) {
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

void end_program(int code) {
  ProgramEnd end;
  end.code = code;
  throw end;
}

Recovered recover(const std::function<void()>& block) {
  struct Depth {
    Depth() { ++state().recovery_depth; }
    ~Depth() { --state().recovery_depth; }
  } depth;
  ErrorRecord record;
  try {
    block();
    return {};
  } catch (Break& b) {
    state().fault.taken = false;
    return {true, std::move(b)};
  } catch (const PassesRecovery&) {
    throw;
#if defined(__GLIBCXX__)
  } catch (abi::__forced_unwind&) {
    throw;  // a cancelled thread must finish unwinding
#endif
  } catch (...) {
    record = exception_record();
    state().fault.taken = false;
  }
  // Outside the catch block, so that the exception is gone before the
  // handler draws its dialog.
  try {
    call_error_handler(record);
  } catch (Break& b) {
    return {true, std::move(b)};
  }
  return {true, Break{std::move(record), {}}};
}

int recovery_depth() { return state().recovery_depth; }

Activation::Activation(std::string_view name)
    : name_(name), outer_(state().innermost), exceptions_at_start_(std::uncaught_exceptions()) {
  state().innermost = this;
  // A new operation began: an earlier unwinding was dealt with.
  state().fault.taken = false;
}

Activation::~Activation() {
  ErrorState& s = state();
  if (std::uncaught_exceptions() > exceptions_at_start_) {
    // The innermost operation that an exception leaves records the chain;
    // the outer ones it leaves next find it taken.
    if (!s.fault.taken) {
      s.fault.taken = true;
      s.fault.count = 0;
      for (const Activation* a = this; a && s.fault.count < s.fault.ops.size(); a = a->outer_)
        s.fault.ops[s.fault.count++] = {a->name_, a->line_};
    }
  } else {
    s.fault.taken = false;
  }
  s.innermost = outer_;
}

std::vector<ActiveOperation> active_operations() {
  std::vector<ActiveOperation> chain;
  for (const Activation* a = state().innermost; a; a = a->outer_) chain.push_back({a->name_, a->line_});
  return chain;
}

void reset_errors() {
  state().handler = default_or_break;
  state().fault.taken = false;
}

}  // namespace quillor::platform
