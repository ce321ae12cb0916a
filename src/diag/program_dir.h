// The program's directory: where the program writes its own files (help
// tables, POSTIT.*, ERREUR.LOG), and where it finds the files delivered
// with it.
//
// A program run from where it was built (or unpacked) keeps its files
// beside itself when it may write there. An installed program (P/bin/quillor
// next to P/share/quillor/) and one whose directory is read-only keep them
// in the user's data folder, $XDG_DATA_HOME/quillor (~/.local/share/quillor
// by default), so that it never writes into a system directory and each
// user has files of his own.
#pragma once

#include <string>

namespace quillor::diag {

// Each ends with "/"; "" when unknown. The current directory is not among
// them: the program never leaves it, and what needs it asks for it.
struct ProgramPlaces {
  std::string own;        // where the program writes its own files
  std::string delivered;  // where the files delivered with it lie
  std::string program;    // where the program's file is, where guides are also looked for
};

// The places of a program started from `executable` (a full path), with
// `data_home` the value of XDG_DATA_HOME and `home` the user's home
// directory. Nothing is created.
ProgramPlaces places_for(const std::string& executable, const std::string& data_home, const std::string& home);
// The running program's places, found from program_path and the environment.
ProgramPlaces find_program_places();

// The places every module reads: set once at start-up (tests set their
// own); until they are, those of the running program, found once.
void set_program_places(ProgramPlaces places);
const ProgramPlaces& program_places();
void reset_places();

// The directory where the program writes, made when it is missing; ""
// when it cannot be made or the program's path is unknown (callers then
// write nothing rather than into the current directory).
std::string program_dir();

// The path in the program's directory of the delivered file `name`, copied
// there on first use from where it was delivered. A copy already there is
// the user's and is never replaced. "" when the file was not delivered or
// cannot be copied.
std::string delivered_file(const std::string& name);
std::string delivered_file(const ProgramPlaces& places, const std::string& name);

}  // namespace quillor::diag
