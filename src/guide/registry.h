// The one open guide: probing, opening, header and menu records, and the
// registry that holds everything known about the guide until it is closed.
//
// Failures are logical results; last_error_text turns the file layer's error code
// into the French text shown to the user.
#pragma once

#include <string>

#include "guide/types.h"
#include "platform/base/file.h"

namespace quillor::guide {

// Whether `file` is a guide (size above 512 bytes, one of the two
// signatures); on success `title` receives its title, otherwise `error` the
// reason. The probe reads the header straight from the file: a guide open
// meanwhile stays open, its record on screen untouched.
bool is_guide_file(const std::string& file, std::string& error, std::string& title);
// The same, giving also what the opening saw of the file (its size and
// date, or that it is no file at all), so that a caller listing guides
// needs no look of its own at each one.
bool is_guide_file(const std::string& file, std::string& error, std::string& title, file::FileCheck& check);

// Opens `file` as the open guide (closing one still open), reads its header
// and menus and hands them to the menu hook. On failure `error` receives the
// message and no guide is left open. A guide that may only be read opens
// for reading: only the title repair needs to write.
bool open_guide(const std::string& file, std::string& error);
// Whether the first four bytes of a file are one of the two signatures.
bool has_signature(const char* bytes);
// Whether a guide that could not be opened for writing with this DOS error
// is opened for reading instead: a read-only file (5) or medium (19).
bool opens_read_only(int dos_error);
// open_guide for reading only and without the menu hook: a guide read for
// an export, whose menus do not go on the bar (a guide read beside the one
// on screen is a Guide, guide_file.h).
bool open_to_read(const std::string& file, std::string& error);

// The title of the guide in the handle slot: the 40 title bytes without
// their 0 bytes, trimmed of blanks.
std::string read_title();
// Builds the header of the guide in the handle slot; the position is 378
// afterwards, unless a read failed: the handle's error (file::error) then
// tells, and the header holds what was read before. `file` is not used.
void read_header(const std::string& file);
// Reads the menu records from the current position.
bool read_menus();
// Reads the menu record whose type word was just read, as menu `n`.
bool read_menu_record(int n);

const MenuList& guide_menus();
// Closes the guide, when one is held, and empties the registry.
void close_guide_file();
bool is_guide_open();
file::Handle guide_handle();
// The text for the error code of the last operation on the open guide (of
// the failed opening when none is open); "Données incorrectes" when there
// is none (the data itself is bad).
std::string last_error_text();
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
