// Putting a table's new files (a packed or sorted copy, its memo file and
// its indexes) in place of the old ones, so that a program stopped at any
// point - killed, out of disk, or failing on a write - leaves the next
// opening of the table either the old files or the new ones, all of them
// whole and matching.
//
// How:
// 1. The caller writes every new file under a name of its own (TEMPHELP.DBF,
//    HELP.DBF$, HELPIND.NTX$...) and hands each one to the disk (sync).
//    Stopped here, the old table is untouched; the new files are leftovers
//    that the next rewrite overwrites.
// 2. The intent file (the table's name with the extension RPL, beside it)
//    lists each new name with the name it is to take, and ends with the
//    line "FIN". It is written, synced, and its directory synced: from
//    this moment on the replacement is decided. An intent without its last
//    line was never decided: it is removed with the new files it lists.
// 3. Each old file is erased and the new one renamed to its name, in the
//    order of the list. The directory is synced, then the intent removed
//    and the directory synced again.
// Every opening (and creation) of a table first looks for its intent file
// and, when one is there, does step 3 for each entry whose new name still
// exists: after that the table is the new one, whatever point the stop
// came at. A file named in the intent that is found under neither name is
// reported and the intent left in place, so nothing is opened half-done.
#pragma once

#include <string>
#include <vector>

namespace quillor::table {

struct Renaming {
  std::string from;  // the new file, under its temporary name
  std::string to;    // the name it takes
};

enum class Replaced {
  kDone,         // the new files are in place
  kNotDecided,   // failed before the intent was safe: the old files
                 // stand and the new ones are erased
  kLeftPending,  // decided but not finished: the next opening finishes it
};

// Steps 2 and 3 for the table at `table_path` (the file itself, not a link
// to it: the new files and the intent stand beside it, so that the renames
// stay on its file system and a link to it stays a link); the files were
// written and synced by the caller (step 1). The new files are erased when the
// replacement is not decided.
Replaced replace_files(const std::string& table_path, const std::vector<Renaming>& files);

// The new files of a replacement being written: erased when the object
// goes before keep() was called, so that a failure or a break on the way
// (the user's "Stopper" on a full disk) leaves none of them behind.
class WorkFiles {
 public:
  explicit WorkFiles(std::vector<std::string> names) : names_(std::move(names)) {}
  ~WorkFiles();
  WorkFiles(const WorkFiles&) = delete;
  WorkFiles& operator=(const WorkFiles&) = delete;
  void keep() { names_.clear(); }

 private:
  std::vector<std::string> names_;
};

// Finishes (or drops, when it was never decided) a replacement left by an
// interrupted run, beside the file `table_path` leads to; true when the
// table's files are in a state to open.
bool finish_pending_replacement(const std::string& table_path);

// The intent file of a table.
std::string intent_path(const std::string& table_path);

// The files of a table as its owner names them, so that what an
// interrupted run left can be told from what is the table.
struct TableFiles {
  std::string table;                     // the .DBF
  std::vector<std::string> indexes;      // the .NTX files kept beside it
  std::vector<std::string> work_tables;  // the copies its owner writes (TEMPHELP.DBF)
};

// Which of a table's files are there once nothing of an interrupted run
// is left pending.
struct Presence {
  bool settled = false;  // false: a pending replacement could not be settled (the handler was told)
  bool table = false;
  bool memo = false;
  bool whole() const { return settled && table && memo; }
  bool none() const { return settled && !table && !memo; }
};

// The one way to ask whether a table is there: a replacement left pending
// is finished or undone first, then the work files no intent names any
// more (the table's, its memo file's and its indexes' work names, each
// work table with its memo file, written by a run that stopped before its
// intent) are removed unless the table is held elsewhere, then the table
// and its memo file are looked for. A complete copy waiting to take the table's place
// is therefore never taken for a missing table.
Presence settle_table(const TableFiles& files);

}  // namespace quillor::table
