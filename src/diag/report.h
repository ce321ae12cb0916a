// The error report ERREUR.LOG: written when the user quits from the
// recovery dialog (or memory runs out), appended to the reports before it,
// then the closing box that says where it is.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "diag/handler.h"
#include "platform/base/date.h"
#include "platform/base/error.h"

namespace quillor::diag {

// ---- What the database section prints ----------------------------------------
// The table engine's work areas as facts, handed over through a hook so
// that this module needs none of the engine's internals.
struct FieldFacts {
  std::string name;
  char type = 'C';  // C, N, D, L, M
  int length = 0;
  int decimals = 0;
};

struct RelationFacts {
  std::string alias;       // of the related area
  std::string expression;  // the relation's key
};

struct AreaFacts {
  std::string alias;
  int area = 0;  // work area number, from 1
  platform::Date last_update;
  long record = 0;   // current record number
  long records = 0;  // record count
  int record_size = 0;  // bytes
  std::vector<FieldFacts> fields;
  std::string index_extension;          // of the index files ("NTX")
  std::vector<std::string> index_keys;  // the key of each open index, in order
  int controlling = 0;                  // 1-based among index_keys; 0: none
  std::string filter;                   // "" when none
  std::vector<RelationFacts> relations;
  bool eof = false;
  bool bof = false;
  bool deleted = false;
  bool found = false;
};

struct DatabaseFacts {
  int current_area = 0;
  std::vector<AreaFacts> areas;  // areas 1, 2, ... up to the first without a table
};

// Free file handles and the highest handle obtained (the start-up count).
struct HandleFigures {
  int free = 0;
  int highest = 0;
};

// Installed by the application; a missing hook gives no table open and
// empty handle figures.
struct ReportHooks {
  std::function<DatabaseFacts()> databases;
  std::function<HandleFigures()> handles;
};

struct ReportState {
  ReportHooks hooks;
  std::string directory;  // where ERREUR.LOG goes, ending with "/"; "": program_dir()
};
ReportState& report_state();
void set_report_hooks(ReportHooks hooks);
void reset_report();

// ---- The report ----------------------------------------------------------------------
// The lines of the " Bases de données " section.
std::vector<std::string> LIT_BASES(const DatabaseFacts& facts);
// The lines of the platform settings, one per setting name.
std::vector<std::string> SET_ENV();
// The value of an environment string as the report writes it: the value
// of a variable whose name holds PASS, SECRET, TOKEN, KEY, CREDENTIAL,
// AUTH, COOKIE or SESSION (any case) becomes "********".
std::string masked(const std::string& environment_string);
// Every line of one report, banner to closing line, without line ends.
std::vector<std::string> report_lines(const platform::ErrorRecord& error, const EntrySnapshot& snapshot);

struct ReportOutcome {
  std::string path;     // of ERREUR.LOG
  bool created = false;  // the file was opened or created
  int dos_error = 0;    // the failure: of the opening when not created, else of the first failed write
};
// Writes the report at the end of ERREUR.LOG (created readable by its owner
// only): each line and its CR LF in one write, nothing more after a failed
// write. Never raises an error of its own.
ReportOutcome write_report(const platform::ErrorRecord& error, const EntrySnapshot& snapshot);
// The " Quitter " box that names the file and tells how the writing went.
void closing_message(const ReportOutcome& outcome);

}  // namespace quillor::diag
