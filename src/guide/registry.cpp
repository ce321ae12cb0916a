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

// Plain header bytes at `offset`; what the file does not deliver reads as 0.
// False when the file layer failed (its code stays on the handle).
bool read_plain(file::Handle handle, long offset, char* buffer, long n) {
  std::memset(buffer, 0, static_cast<std::size_t>(n));
  return file::seek(handle, offset, file::Whence::kStart) >= 0 && file::read(handle, buffer, n) >= 0;
}

bool has_signature(const char* bytes) {
  return std::memcmp(bytes, "NG\0\1", 4) == 0 || std::memcmp(bytes, "EH\0\1", 4) == 0;
}

// The guide is opened for writing as well, for the title repair; a guide
// that may only be read (a read-only file or medium) is still browsed, and
// only its repair will fail.
file::Handle open_guide(const std::string& path, bool for_writing) {
  file::Handle handle = file::kNoHandle;
  if (for_writing) handle = file::open(path, file::Mode::kReadWrite);
  if (handle == file::kNoHandle && (!for_writing || opens_read_only(file::last_error())))
    handle = file::open(path, file::Mode::kRead);
  return handle;
}

bool open_as_guide(const std::string& file, std::string& error, bool for_writing) {
  CLOSE_FILE();
  file::Handle handle = open_guide(file, for_writing);
  if (handle == file::kNoHandle) {
    error = LIT_ERROR();
    return false;
  }
  auto& reg = registry();
  reg.handle = handle;
  LIT_ENTETE(file);
  if (!read_ok(handle) || !LIT_MENUS()) {
    error = LIT_ERROR();  // before closing, which clears the error code
    CLOSE_FILE();
    return false;
  }
  return true;
}

}  // namespace

bool opens_read_only(int dos_error) {
  return dos_error == file::dos::kAccessDenied || dos_error == file::dos::kWriteProtected;
}

bool IS_NG(const std::string& file, std::string& error, std::string& title) {
  OtherGuide aside;
  auto& reg = registry();
  file::Handle handle = file::open(file, file::Mode::kRead);
  if (handle == file::kNoHandle) {
    error = LIT_ERROR();
    return false;
  }
  reg.handle = handle;
  bool result = false;
  long size = file::size(handle);
  char signature[4];
  // A failing file says why, rather than passing for a file too short or
  // not a guide, or for a guide without a title.
  if (size >= 0 && size < kSmallestGuide) {
    error = "Taille de fichier incorrecte";
  } else if (size < 0 || !read_plain(handle, 0, signature, 4)) {
    error = LIT_ERROR();
  } else if (!has_signature(signature)) {
    error = "Fichier 'Norton Guide' incorrecte";
  } else {
    title = LIT_TITRE();
    result = read_ok(handle);
    if (!result) error = LIT_ERROR();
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

OtherGuide::~OtherGuide() {
  CLOSE_FILE();
  registry() = std::move(*saved_);
}

std::string LIT_TITRE() {
  char field[kTitleSize];
  read_plain(registry().handle, kTitleOffset, field, kTitleSize);
  std::string title;
  for (char c : field)
    if (c != 0) title.push_back(c);
  return platform::trim_both(title);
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
