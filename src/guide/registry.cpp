#include "guide/registry.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "guide/decode.h"
#include "guide/registry_state.h"
#include "platform/base/state.h"
#include "platform/base/strings.h"

namespace quillor::guide {

namespace detail {
Registry& registry() { return platform::module_state<Registry>(reset_guide); }
}  // namespace detail

namespace {

using detail::registry;

constexpr long kSmallestGuide = 513;
constexpr long kTitleOffset = 8;
constexpr long kTitleSize = 40;
constexpr long kTitleEnd = 47;
constexpr long kCreditsOffset = 48;
constexpr long kCreditsSize = 330;
constexpr std::string_view kNotAGuide = "Fichier 'Norton Guide' incorrecte";

// Plain header bytes at `offset`; what the file does not deliver reads as 0.
// False when the file layer failed (its code stays on the handle).
bool read_plain(file::Handle handle, long offset, char* buffer, long n) {
  std::memset(buffer, 0, static_cast<std::size_t>(n));
  return file::seek(handle, offset, file::Whence::kStart) >= 0 && file::read(handle, buffer, n) >= 0;
}

// The title field's bytes without their 0 bytes, trimmed of blanks.
std::string title_of(const char* field) {
  std::string title;
  for (const char* c = field; c < field + kTitleSize; ++c)
    if (*c != 0) title.push_back(*c);
  return platform::trim_both(title);
}

// What a failed opening says: a FIFO, a device or a socket put where a
// guide was listed is no Norton Guide, whatever the system would call it.
std::string opening_error(const file::FileCheck& check) {
  return check.not_a_file ? std::string(kNotAGuide) : LIT_ERROR();
}

// A guide shown is opened for writing as well, for the title repair; one
// that may only be read (a read-only file or medium) is still browsed, and
// only its repair will fail. A guide read for a search or an export is
// opened for reading alone.
file::Handle open_guide(const std::string& path, bool for_writing, file::FileCheck& check, int& write_refusal) {
  file::Handle handle = file::kNoHandle;
  write_refusal = 0;
  if (for_writing) handle = file::open_file(path, file::Mode::kReadWrite, check);
  if (handle != file::kNoHandle || check.not_a_file) return handle;
  if (for_writing) {
    if (!opens_read_only(file::last_error())) return handle;
    write_refusal = file::last_error();
  }
  return file::open_file(path, file::Mode::kRead, check);
}

bool open_as_guide(const std::string& file, std::string& error, bool for_writing) {
  CLOSE_FILE();
  file::FileCheck check;
  int write_refusal = 0;
  file::Handle handle = open_guide(file, for_writing, check, write_refusal);
  if (handle == file::kNoHandle) {
    error = opening_error(check);
    return false;
  }
  auto& reg = registry();
  reg.handle = handle;
  reg.path = file;
  reg.write_refusal = write_refusal;
  LIT_ENTETE(file);
  if (!read_ok(handle) || !LIT_MENUS()) {
    error = LIT_ERROR();  // before closing, which clears the error code
    CLOSE_FILE();
    return false;
  }
  return true;
}

}  // namespace

bool has_signature(const char* bytes) {
  return std::memcmp(bytes, "NG\0\1", 4) == 0 || std::memcmp(bytes, "EH\0\1", 4) == 0;
}

bool opens_read_only(int dos_error) {
  return dos_error == file::dos::kAccessDenied || dos_error == file::dos::kWriteProtected;
}

bool IS_NG(const std::string& file, std::string& error, std::string& title) {
  file::FileCheck check;
  return IS_NG(file, error, title, check);
}

// The header alone is read, straight from the file: the probe looks at
// every guide of a folder and needs nothing else.
bool IS_NG(const std::string& file, std::string& error, std::string& title, file::FileCheck& check) {
  OtherGuide aside;
  auto& reg = registry();
  file::Handle handle = file::open_file(file, file::Mode::kRead, check);
  if (handle == file::kNoHandle) {
    error = opening_error(check);
    return false;
  }
  reg.handle = handle;
  bool result = false;
  char header[kHeaderSize] = {};
  // A failing file says why, rather than passing for a file too short or
  // not a guide, or for a guide without a title.
  if (check.size < kSmallestGuide) {
    error = "Taille de fichier incorrecte";
  } else if (file::read_through(handle, header, kHeaderSize) < 0) {
    error = LIT_ERROR();
  } else if (!has_signature(header)) {
    error = kNotAGuide;
  } else {
    title = title_of(header + kTitleOffset);
    result = true;
  }
  CLOSE_FILE();
  return result;
}

bool LIT_INIT_N(const std::string& file, std::string& error) {
  if (!open_as_guide(file, error, true)) return false;
  auto& reg = registry();
  if (reg.menu_hook) reg.menu_hook(reg.menus, *reg.header);
  return true;
}

bool open_to_read(const std::string& file, std::string& error) { return open_as_guide(file, error, false); }

OtherGuide::OtherGuide() : saved_(std::make_unique<detail::Registry>(std::move(registry()))) {
  registry() = detail::Registry{};
}

OtherGuide::~OtherGuide() {  // NOLINT(bugprone-exception-escape): as said at its declaration
  CLOSE_FILE();
  registry() = std::move(*saved_);
}

std::string LIT_TITRE() {
  char field[kTitleSize];
  read_plain(registry().handle, kTitleOffset, field, kTitleSize);
  return title_of(field);
}

// A failed read ends the header there, leaving its code on the handle.
void LIT_ENTETE(const std::string& /*file*/) {
  auto& reg = registry();
  GuideHeader& header = reg.header.emplace();
  header.size = file::seek(reg.handle, 0, file::Whence::kEnd);
  if (header.size < 0) return;
  header.title = LIT_TITRE();
  char last = 0;
  if (!read_ok(reg.handle) || !read_plain(reg.handle, kTitleEnd, &last, 1)) return;
  header.defect = last == 0 ? "" : "BUG";
  char credits[kCreditsSize];
  if (!read_plain(reg.handle, kCreditsOffset, credits, kCreditsSize)) return;
  header.credits = platform::trim_right(std::string_view(credits, kCreditsSize));
  // The records start here even when the file is shorter than its header.
  file::seek(reg.handle, kHeaderSize, file::Whence::kStart);
}

bool LIT_MENUS() {
  auto& reg = registry();
  reg.menus.clear();
  reg.has_menus = true;
  int n = 0;
  for (;;) {
    int type = LIT_WORD(reg.handle);
    if (type == record::kMenu) {
      if (!LIT_ITEMS(++n)) return false;
      continue;
    }
    if (type != record::kShort && type != record::kLong) return false;
    // A type word read through a failing file is no entry.
    if (!read_ok(reg.handle)) return false;
    // A long entry may follow the menus as a short one does: real guides
    // are laid out that way.
    reg.first_entry = static_cast<Position>(file::tell(reg.handle) - 2);
    if (n == 0) {
      file::seek(reg.handle, -2, file::Whence::kCurrent);
      reg.has_menus = false;
    }
    return true;
  }
}

bool LIT_ITEMS(int /*n*/) {
  auto& reg = registry();
  file::Handle h = reg.handle;
  Menu& menu = reg.menus.emplace_back();
  menu.push_back({static_cast<Position>(file::tell(h) - 2), {}});
  file::seek(h, 2, file::Whence::kCurrent);
  int count = LIT_WORD(h);
  if (!read_ok(h)) return false;
  file::seek(h, 20, file::Whence::kCurrent);
  if (count > kMaxMenuCount) {
    file::seek(h, 1, file::Whence::kCurrent);
    return false;
  }
  // A negative count would walk backwards over the records again.
  if (count < 0) return false;
  for (int k = 2; k <= count; ++k) {
    menu.push_back({LIT_LONG(h), {}});
    if (!read_ok(h)) return false;
  }
  file::seek(h, 8L * count, file::Whence::kCurrent);
  // Nothing more is asked of the file after a failure, so that its code
  // stays on the handle for LIT_ERROR.
  for (int k = 1; k <= count; ++k)
    if (!LIT_NOM(h, menu[static_cast<std::size_t>(k - 1)])) return false;
  file::seek(h, 1, file::Whence::kCurrent);
  return true;
}

const MenuList& TAKE_MENU() { return registry().menus; }

void CLOSE_FILE() {
  auto& reg = registry();
  if (reg.handle != file::kNoHandle) file::close(reg.handle);
  reg.handle = file::kNoHandle;
  reg.path.clear();
  reg.write_refusal = 0;
  reg.contents = std::monostate{};
  reg.spare_lines = {};
  reg.spare_text = {};
  reg.spare_list = {};
  reg.spare_links = {};
  reg.see_also.reset();
  reg.paging.reset();
  reg.menus.clear();
  reg.header.reset();
  reg.visit.reset();
  reg.first_entry = kNone;
}

bool IS_OPEN_NG() { return registry().handle != file::kNoHandle; }

file::Handle TAKE_HANDL() { return registry().handle; }

void set_menu_hook(MenuHook hook) { registry().menu_hook = std::move(hook); }

void reset_guide() {
  CLOSE_FILE();
  registry() = detail::Registry{};
}

GuideHeader* guide_header() {
  auto& reg = registry();
  return reg.header ? &*reg.header : nullptr;
}

bool has_menus() { return registry().has_menus; }

Position first_entry() { return registry().first_entry; }

Position visit_start() {
  const auto& reg = registry();
  if (reg.has_menus && !reg.menus.empty() && reg.menus.front().size() >= 2)
    return reg.menus.front()[1].position;
  return reg.first_entry;
}

}  // namespace quillor::guide
