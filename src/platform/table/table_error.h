// Failures of the table engine as run-time errors: every one reaches the
// handler as an ErrorRecord naming the file and the operation.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/base/error.h"

namespace quillor::table {

// Subsystem name carried by the engine's error records.
inline constexpr std::string_view kSubsystem = "TABLE";

// Generic codes of the table classes that the base layer does not name.
inline constexpr int kNoVariable = 14;  // a field name the table does not have
inline constexpr int kDataWidth = 34;   // a value that does not fit its field
inline constexpr int kNoTable = 35;     // no table in the work area
inline constexpr int kNoOrder = 36;     // a search without a controlling index

// DOS code of a file held exclusively elsewhere.
inline constexpr int kSharingViolation = 32;

// Whether `r` is an opening refused because another program holds the
// table (its lock), rather than another work area of this one.
bool held_by_another_program(const platform::ErrorRecord& r);

// A record of the engine: `generic` is the class (platform::generic::kOpen,
// kRead, kWrite, kCorruption...), `os_code` the DOS code of the file layer
// (0 when none).
platform::ErrorRecord table_error(int generic, std::string_view operation, const std::string& file, int os_code = 0);

// Runs `attempt` under the handler (platform::guarded) with the record
// above, retry and default allowed; true when it finally succeeded. The
// attempt fills the OS code and description of each failure.
bool guarded_file_op(int generic, std::string_view operation, const std::string& file,
                     const std::function<bool(platform::ErrorRecord&)>& attempt);

// A damaged file: hands a corruption record (default allowed, no retry) to
// the handler and answers false, so that callers can write
// `return corrupt("open", path, "...")`.
bool corrupt(std::string_view operation, const std::string& file, std::string_view what);

// A request the engine cannot carry out (a bad argument, a value of the
// wrong type, a table opened read-only...): like corrupt, with `generic`.
bool refuse(int generic, std::string_view operation, const std::string& file, std::string_view what);

}  // namespace quillor::table
