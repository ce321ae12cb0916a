// The error report ERREUR.LOG: written when the user quits from the
// recovery dialog (or memory runs out), appended to the reports before it,
// then the closing box that says where it is.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "diag/handler.h"
#include "platform/base/error.h"
#include "platform/table/areas.h"

namespace quillor::diag {

// Free file handles and the highest handle obtained (the start-up count).
struct HandleFigures {
  int free = 0;
  int highest = 0;
};

// Installed by the application; a missing hook gives empty handle figures.
struct ReportHooks {
  std::function<HandleFigures()> handles;
};

struct ReportState {
  ReportHooks hooks;
};
ReportState& report_state();
void set_report_hooks(ReportHooks hooks);
void reset_report();

// ---- The report ----------------------------------------------------------------------
// The lines of the " Bases de données " section for the work areas in use.
std::vector<std::string> databases_section_lines(const std::vector<table::AreaFacts>& areas);
// The lines of the platform settings, one per setting name.
std::vector<std::string> settings_lines();
// The value of an environment string as the report writes it: the value
// of a variable whose name holds PASS, SECRET, TOKEN, KEY, CREDENTIAL,
// AUTH, COOKIE or SESSION (any case) becomes "********", and so does the
// password of a "scheme://user:password@host" in any other value.
std::string masked(const std::string& environment_string);
// Every line of one report, banner to closing line, without line ends;
// control bytes written as escapes ("\r", "\x1B"...) and the passwords of
// URLs masked, wherever they come from.
std::vector<std::string> report_lines(const platform::ErrorRecord& error, const EntrySnapshot& snapshot);

// Why an ERREUR.LOG already there was not written to.
enum class Refusal {
  kNone,
  kLink,        // the name is a link: what it leads to is not the program's
  kNotAFile,    // a FIFO, a device...
  kOtherOwner,  // another user's file
};

struct ReportOutcome {
  std::string path;      // of ERREUR.LOG
  bool created = false;  // the file was opened or created
  int dos_error = 0;     // the failure: of the opening when not created, else of the first failed write
  Refusal refused = Refusal::kNone;
};
// Writes the report at the end of ERREUR.LOG (created readable by its owner
// only): each line and its CR LF in one write, nothing more after a failed
// write. The program often runs where others may write: an ERREUR.LOG is
// appended to only when it is a regular file of the user's own, never
// through a link, and one made is made new. Never raises an error of its
// own.
ReportOutcome write_report(const platform::ErrorRecord& error, const EntrySnapshot& snapshot);
// The " Quitter " box that names the file and tells how the writing went.
void closing_message(const ReportOutcome& outcome);

}  // namespace quillor::diag
