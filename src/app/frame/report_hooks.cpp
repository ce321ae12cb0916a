/*
 * Gives the error report a callback that counts file handles when called, so the figures describe
 * that moment.
 */
#include "app/frame/report_hooks.h"

#include "app/frame/main_state.h"
#include "diag/report.h"

namespace quillor::app {

void install_report_hooks() {
  diag::ReportHooks hooks;
  hooks.handles = [] {
    const HandleCount count = count_free_handles();
    return diag::HandleFigures{count.free, count.highest};
  };
  diag::set_report_hooks(std::move(hooks));
}

}  // namespace quillor::app
