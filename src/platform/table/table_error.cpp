/*
 * Builds the error records of the table engine and passes them to the handler through
 * platform::guarded. table_error fills the common part; guarded_file_op runs a repeatable attempt
 * under it, while refuse, and corrupt through it, report a failure already certain.
 */
#include "platform/table/table_error.h"

namespace quillor::table {

// The description stays empty here, and held_by_another_program relies on that.
platform::ErrorRecord table_error(int generic, std::string_view operation, const std::string& file, int os_code) {
  platform::ErrorRecord r;
  r.severity = 2;
  r.generic_code = generic;
  r.subsystem = std::string(kSubsystem);
  r.operation = std::string(operation);
  r.file_name = file;
  r.os_code = os_code;
  return r;
}

bool guarded_file_op(int generic, std::string_view operation, const std::string& file,
                     const std::function<bool(platform::ErrorRecord&)>& attempt) {
  platform::ErrorRecord r = table_error(generic, operation, file);
  r.can_retry = true;
  r.can_default = true;
  return platform::guarded(std::move(r), attempt).ok;
}

// The claim of another work area carries its own description; the file
// layer's refusal has none.
bool held_by_another_program(const platform::ErrorRecord& r) {
  return r.subsystem == kSubsystem && r.generic_code == platform::generic::kOpen && r.os_code == kSharingViolation &&
         r.description.empty();
}

bool refuse(int generic, std::string_view operation, const std::string& file, std::string_view what) {
  platform::ErrorRecord r = table_error(generic, operation, file);
  r.description = std::string(what);
  r.can_default = true;
  // The attempt fails each time, so the handler is told of the error; its result is dropped
  // because the answer is false in any case.
  platform::guarded(std::move(r), [](platform::ErrorRecord&) { return false; });
  return false;
}

bool corrupt(std::string_view operation, const std::string& file, std::string_view what) {
  return refuse(platform::generic::kCorruption, operation, file, what);
}

}  // namespace quillor::table
