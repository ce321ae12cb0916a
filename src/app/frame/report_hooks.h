// What the error report asks of the application: the file handle count.
#pragma once

namespace quillor::app {

void install_report_hooks();

}  // namespace quillor::app
