// The notes' table: POSTIT.DBF and its memo file POSTIT.DBT, opened
// exclusively under the alias POST in a work area of its own.
#pragma once

#include <string>
#include <vector>

#include "platform/base/date.h"
#include "platform/table/replace.h"
#include "platform/table/table.h"

namespace quillor::notes {

inline constexpr int kTitleWidth = 20;

std::string table_path();       // POSTIT.DBF in the notes' folder
std::string memo_path();        // POSTIT.DBT
std::string work_table_path();  // TEMPIT.DBF, the sorted copy
// The files an interrupted run may have left beside the table.
table::TableFiles table_files();

// The table open for the manager or the reminder, for the life of the
// object: the work area selected before is selected again at the end.
class OpenStore {
 public:
  enum class Missing {
    kCreate,  // a pair of missing files becomes a new empty table
    kSkip,    // nothing is opened, nothing said (the reminder)
  };
  explicit OpenStore(Missing missing);
  ~OpenStore();
  OpenStore(const OpenStore&) = delete;
  OpenStore& operator=(const OpenStore&) = delete;

  bool ok() const { return state_ok_; }
  // Closes the table and selects the area of before; a failure goes to the
  // handler, whose break passes. The destructor closes what is still open
  // quietly, for a way out by a break.
  void close();

 private:
  bool state_ok_ = false;
};

// The open table, nullptr when there is none (or it was lost by a failed
// rewrite whose error the handler has shown).
table::Table* notes_table();
// Records in the table, and the notes the manager works on (at most 99).
int stored_count();
int note_count();

std::string title_of(int note);  // as stored: centred in 20 columns
platform::Date date_of(int note);
std::string text_of(int note);
bool set_title(int note, const std::string& title);
bool set_date(int note, platform::Date date);
// The byte 0x1A would end the memo early in every reader: it is stored as
// a blank.
bool set_text(int note, const std::string& text);
// Appends an empty note dated today; its number, 0 when it failed.
int append_note();
// Removes the part files of exports a stopped run left unfinished.
void remove_unfinished_exports();
// Neither a title nor a text.
bool is_blank(int note);
// Deletes the notes (numbers in any order) and packs the table, in one
// replacement: stopped anywhere, all of them are gone or none.
bool delete_notes(const std::vector<int>& notes);

}  // namespace quillor::notes
