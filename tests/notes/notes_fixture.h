// What the Post-It tests share: the notes' folder in the program's
// temporary directory (`home`), a fixed today, every run-time error kept
// (and answered with the default), tables of notes written through the
// engine, the table read back by the engine, python3-dbfread, python3-dbf
// and the format checker; the screens kept at the key waits are the
// whole-program fixture's.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "notes/postit.h"
#include "notes/store.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "support/app_fixture.h"

namespace quillor::test {

// Texts in UTF-8, stored in code page 437.
struct NoteSpec {
  std::string title;  // stored centred in 20 columns, as the editor stores it
  platform::Date date;
  std::string text;
};

platform::Date day(int d, int m, int y);

// The operations outside the manager's loop: the table open and the
// manager's state as run_notes sets them (current and top on the last note).
class Session {
 public:
  Session();
  notes::OpenStore store{notes::OpenStore::Missing::kCreate};
};

class NotesTest : public AppTest {
 protected:
  NotesTest();
  ~NotesTest() override;

  // POSTIT.DBF / POSTIT.DBT holding `notes` in this order.
  void write_notes(const std::vector<NoteSpec>& notes);
  // `count` notes titled "NOTE 1", "NOTE 2"..., dated 1, 2... days before
  // today, with the text "texte n".
  void write_numbered(int count);
  // A file of the notes' folder (home, unless a test points it elsewhere).
  std::string file(std::string_view name) const { return notes::notes_dir() + std::string(name); }

  // The table as it stands on disk, checked: xbcheck passes, and both
  // python readers see what the engine sees. Each record as
  // "TITLE|yyyymmdd|text" (title trimmed), in UTF-8.
  std::vector<std::string> stored_notes();

  // Keeps the screen at every wait of the keys queued so far (each key is
  // read at one wait); `also` runs there too.
  void record_all(std::function<void()> also = {}) { record(static_cast<int>(screen.pending()), std::move(also)); }
  // The first kept screen from `from` on that shows `utf8_text`, -1 when none.
  int first_seen(std::string_view utf8_text, int from = 0) const;

  std::vector<platform::ErrorRecord> errors;  // each one fails the test
};

}  // namespace quillor::test
