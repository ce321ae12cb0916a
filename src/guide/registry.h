// The one open guide: probing, opening, header and menu records, and the
// registry that holds everything known about the guide until it is closed.
//
// Failures are logical results; LIT_ERROR turns the file layer's error code
// into the French text shown to the user.
#pragma once

#include <memory>
#include <string>

#include "guide/types.h"
#include "platform/base/file.h"

namespace quillor::guide {

namespace detail {
struct Registry;
}

// Whether `file` is a guide (size above 512 bytes, one of the two
// signatures); on success `title` receives its title, otherwise `error` the
// reason. The probe runs aside (OtherGuide): a guide open meanwhile stays
// open, its record on screen untouched.
bool IS_NG(const std::string& file, std::string& error, std::string& title);
// The same, giving also what the opening saw of the file (its size and
// date, or that it is no file at all), so that a caller listing guides
// needs no look of its own at each one.
bool IS_NG(const std::string& file, std::string& error, std::string& title, file::FileCheck& check);

// Opens `file` as the open guide (closing one still open), reads its header
// and menus and hands them to the menu hook. On failure `error` receives the
// message and no guide is left open. A guide that may only be read opens
// for reading: only the title repair needs to write.
bool LIT_INIT_N(const std::string& file, std::string& error);
// Whether the first four bytes of a file are one of the two signatures.
bool has_signature(const char* bytes);
// Whether a guide that could not be opened for writing with this DOS error
// is opened for reading instead: a read-only file (5) or medium (19).
bool opens_read_only(int dos_error);
// LIT_INIT_N for reading only and without the menu hook: a guide read for
// a search or an export, whose menus do not go on the bar.
bool open_to_read(const std::string& file, std::string& error);

// While it lives, the guide module works on another guide: the open one
// (its handle, record on screen, menus, visit and menu hook) is put aside
// untouched and an empty registry takes its place, in which the openings,
// the probe, the readers and CLOSE_FILE act on the other guide. The
// destructor closes that one and gives the open guide back as it was.
class OtherGuide {
 public:
  OtherGuide();
  // Closing and moving the registry back throw nothing; clang-tidy sees the
  // allocation of the registry on its first use, done by the constructor.
  ~OtherGuide();  // NOLINT(bugprone-exception-escape)
  OtherGuide(const OtherGuide&) = delete;
  OtherGuide& operator=(const OtherGuide&) = delete;

 private:
  std::unique_ptr<detail::Registry> saved_;
};

// The title of the guide in the handle slot: the 40 title bytes without
// their 0 bytes, trimmed of blanks.
std::string LIT_TITRE();
// Builds the header of the guide in the handle slot; the position is 378
// afterwards, unless a read failed: the handle's error (file::error) then
// tells, and the header holds what was read before. `file` is not used.
void LIT_ENTETE(const std::string& file);
// Reads the menu records from the current position.
bool LIT_MENUS();
// Reads the menu record whose type word was just read, as menu `n`.
bool LIT_ITEMS(int n);

const MenuList& TAKE_MENU();
// Closes the guide, when one is held, and empties the registry.
void CLOSE_FILE();
bool IS_OPEN_NG();
file::Handle TAKE_HANDL();
// The text for the error code of the last operation on the open guide (of
// the failed opening when none is open); "Données incorrectes" when there
// is none (the data itself is bad).
std::string LIT_ERROR();
// The text for one DOS error code.
std::string error_text(int code);

// The application's menu bar builder, called by every successful opening.
void set_menu_hook(MenuHook hook);
// Back to a program just started: the guide closed, no menu hook.
void reset_guide();

// The header of the open guide, or nullptr; the title repair changes its
// title in place.
GuideHeader* guide_header();
// Whether the guide read last has menu records.
bool has_menus();
// Where the first entry after the menu records starts (kNone when closed).
Position first_entry();
// Where a visit starts: the first prompt's target of the first menu, or the
// first entry when the guide has no menus or its first menu no prompt.
Position visit_start();

}  // namespace quillor::guide
