// What the error report asks of the application: the file handle count
// (and, once the table engine's work areas exist, their facts).
#pragma once

namespace quillor::app {

void install_report_hooks();

}  // namespace quillor::app
