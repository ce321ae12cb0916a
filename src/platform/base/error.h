// Run-time errors: the record a failing operation hands to the one global
// handler, the handler's answers, breaks to recovery points, and the chain
// of active operations that the error report lists.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/value.h"

namespace quillor::platform {

// Generic codes of the error classes the program raises itself.
namespace generic {
inline constexpr int kArgument = 1;
inline constexpr int kZeroDivision = 5;
inline constexpr int kCreate = 20;
inline constexpr int kOpen = 21;
inline constexpr int kClose = 22;
inline constexpr int kRead = 23;
inline constexpr int kWrite = 24;
inline constexpr int kPrinter = 25;
inline constexpr int kUnsupported = 30;
inline constexpr int kCorruption = 32;
inline constexpr int kDataType = 33;
inline constexpr int kSharing = 37;
inline constexpr int kLock = 38;
inline constexpr int kReadOnly = 39;
// Beyond the classes of the xBase run-time: a C++ exception that reached a
// recovery point, memory (std::bad_alloc) or any other kind.
inline constexpr int kMemory = 41;
inline constexpr int kInternal = 42;
}  // namespace generic

struct ActiveOperation {
  std::string_view name;
  int line = 0;
};

struct ErrorRecord {
  int severity = 2;         // 0 and 1 warn, 2 and above are errors
  int generic_code = 0;     // class of the error, 1-40
  std::string subsystem;    // the layer that raised it, may be empty
  int subsystem_code = 0;   // that layer's own number, may be 0
  std::string description;  // the layer's own words, may be empty
  std::string operation;    // the failed operation, may be empty
  std::string file_name;    // the file involved, may be empty
  std::vector<Value> arguments;
  int os_code = 0;  // DOS extended error code, 0 when none
  bool can_retry = false;
  bool can_default = false;
  bool can_substitute = false;
  int tries = 0;  // attempts made so far, 1 at the first failure
  std::string class_name = "ERROR";
  // The operations active when the error happened, innermost first, when
  // they are no longer active (an exception unwound them before the
  // handler ran); empty: the handler reads active_operations().
  std::vector<ActiveOperation> chain;
};

// What the handler tells the failing operation to do.
struct Answer {
  enum class Kind { kRetry, kDefault, kSubstitute };
  Kind kind = Kind::kDefault;
  Value value;  // for kSubstitute

  static Answer retry() { return {Kind::kRetry, {}}; }
  static Answer use_default() { return {Kind::kDefault, {}}; }
  static Answer substitute(Value v) { return {Kind::kSubstitute, std::move(v)}; }
};

using ErrorHandler = std::function<Answer(ErrorRecord&)>;

// Installs `handler` and returns the one it replaces, so that a caller can
// put its own in front and restore the previous one afterwards. An empty
// handler puts default_or_break back.
ErrorHandler set_error_handler(ErrorHandler handler);
const ErrorHandler& error_handler();

// Puts a handler in front for the length of a scope and the one it replaced
// back when the scope is left, a break unwinding through it included.
class KeepErrorHandler {
 public:
  explicit KeepErrorHandler(ErrorHandler handler) : previous_(set_error_handler(std::move(handler))) {}
  ~KeepErrorHandler() { set_error_handler(std::move(previous_)); }
  KeepErrorHandler(const KeepErrorHandler&) = delete;
  KeepErrorHandler& operator=(const KeepErrorHandler&) = delete;

 private:
  ErrorHandler previous_;
};
// Asks the handler in force about `record`.
Answer call_error_handler(ErrorRecord& record);

// The answer when no handler is installed, as in the libraries' own tests
// (the program installs its handler before anything runs): an error that
// can default fails softly, any other one breaks, so that nothing fails
// unnoticed and nothing waits for an answer that no one can give.
Answer default_or_break(ErrorRecord& record);

// How an operation guarded by the handler ended.
struct Guarded {
  bool ok = false;  // the attempt finally succeeded
  bool substituted = false;
  Value value;  // the handler's substitute
};

// Runs `attempt` until it succeeds or the handler gives up on it. On each
// failure `attempt` fills the record's details (OS code, description) and
// returns false; tries then goes up by one and the handler is asked. A
// retry answered for an error that cannot be retried counts as the default.
Guarded guarded(ErrorRecord record, const std::function<bool(ErrorRecord&)>& attempt);

// A break unwinds to the innermost recovery point. It is not a
// std::exception, so that no general catch on the way can swallow it.
struct Break {
  std::optional<ErrorRecord> error;  // the error that caused it, if any
  Value value;                       // the value it carries
};

[[noreturn]] void raise_break(Value value = {});
[[noreturn]] void raise_break(ErrorRecord error);

// Exceptions that pass every recovery point: the end of the program, and
// the test harness's own stops.
struct PassesRecovery {};

// The end of the program with its exit code, from wherever it is decided;
// the entry point returns the code once everything above has unwound.
struct ProgramEnd : PassesRecovery {
  int code = 0;
};
[[noreturn]] void end_program(int code);

struct Recovered {
  bool broke = false;  // a break arrived and ended the block
  Break caught;
};

// Runs `block` as a recovery point: a break raised inside it, not caught by
// an inner point, ends the block and is handed back. Any other exception
// (but a PassesRecovery) that leaves the block becomes an error record for
// the handler: the generic code of its kind (kMemory for std::bad_alloc,
// kArgument, kDataType...), its text as the description, its type as the
// subsystem, the DOS code of a system error, and the operation in which it
// was thrown with the chain then active; nothing can be retried or
// defaulted, the operation being gone. The point then answers as for a
// break carrying that record.
Recovered recover(const std::function<void()>& block);
int recovery_depth();

// A mark for one active operation; the chain of marks is read innermost
// first for the error report. `name` must outlive the mark (a literal).
class Activation {
 public:
  explicit Activation(std::string_view name);
  ~Activation();
  Activation(const Activation&) = delete;
  Activation& operator=(const Activation&) = delete;

  void line(int n) { line_ = n; }

 private:
  friend std::vector<ActiveOperation> active_operations();
  std::string_view name_;
  int line_ = 0;
  Activation* outer_;
  int exceptions_at_start_;  // exceptions in flight when the operation began
};

std::vector<ActiveOperation> active_operations();  // innermost first

// Puts default_or_break back (for tests).
void reset_errors();

}  // namespace quillor::platform
