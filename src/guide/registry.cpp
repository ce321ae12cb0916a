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

std::string title_at(file::Handle handle) {
  char field[kTitleSize];
  read_plain(handle, kTitleOffset, field, kTitleSize);
  return title_of(field);
}

// What a failed opening says: a FIFO, a device or a socket put where a
// guide was listed is no Norton Guide, whatever the system would call it.
std::string opening_error(const file::FileCheck& check) {
  return check.not_a_file ? std::string(kNotAGuide) : error_text(file::last_error());
}

// A guide shown is opened for writing as well, for the title repair; one
// that may only be read (a read-only file or medium) is still browsed, and
// only its repair will fail. A guide read for a search or an export is
// opened for reading alone.
file::Handle open_guide_handle(const std::string& path, bool for_writing, file::FileCheck& check, int& write_refusal) {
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

}  // namespace

bool has_signature(const char* bytes) {
  return std::memcmp(bytes, "NG\0\1", 4) == 0 || std::memcmp(bytes, "EH\0\1", 4) == 0;
}

bool opens_read_only(int dos_error) {
  return dos_error == file::dos::kAccessDenied || dos_error == file::dos::kWriteProtected;
}

bool is_guide_file(const std::string& file, std::string& error, std::string& title) {
  file::FileCheck check;
  return is_guide_file(file, error, title, check);
}

// The header alone is read, straight from the file: the probe looks at
// every guide of a folder and needs nothing else.
bool is_guide_file(const std::string& file, std::string& error, std::string& title, file::FileCheck& check) {
  file::Handle handle = file::open_file(file, file::Mode::kRead, check);
  if (handle == file::kNoHandle) {
    error = opening_error(check);
    return false;
  }
  bool result = false;
  char header[kHeaderSize] = {};
  // A failing file says why, rather than passing for a file too short or
  // not a guide, or for a guide without a title.
  if (check.size < kSmallestGuide) {
    error = "Taille de fichier incorrecte";
  } else if (file::read_through(handle, header, kHeaderSize) < 0) {
    error = error_text(file::error(handle));
  } else if (!has_signature(header)) {
    error = kNotAGuide;
  } else {
    title = title_of(header + kTitleOffset);
    result = true;
  }
  file::close(handle);
  return result;
}

bool open_guide(const std::string& file, std::string& error) {
  if (!detail::open_as_guide(registry(), file, error, true)) return false;
  auto& reg = registry();
  if (reg.menu_hook) reg.menu_hook(reg.menus, *reg.header);
  return true;
}

bool open_to_read(const std::string& file, std::string& error) {
  return detail::open_as_guide(registry(), file, error, false);
}

std::string read_title() { return title_at(registry().handle); }

namespace {

// A failed read ends the header there, leaving its code on the handle.
void read_header(detail::Registry& reg) {
  GuideHeader& header = reg.header.emplace();
  header.size = file::seek(reg.handle, 0, file::Whence::kEnd);
  if (header.size < 0) return;
  header.title = title_at(reg.handle);
  char last = 0;
  if (!read_ok(reg.handle) || !read_plain(reg.handle, kTitleEnd, &last, 1)) return;
  header.defect = last == 0 ? "" : "BUG";
  char credits[kCreditsSize];
  if (!read_plain(reg.handle, kCreditsOffset, credits, kCreditsSize)) return;
  header.credits = platform::trim_right(std::string_view(credits, kCreditsSize));
  // The records start here even when the file is shorter than its header.
  file::seek(reg.handle, kHeaderSize, file::Whence::kStart);
}

bool read_items(detail::Registry& reg);

bool read_menus(detail::Registry& reg) {
  reg.menus.clear();
  reg.has_menus = true;
  int n = 0;
  for (;;) {
    int type = read_next_word(reg.handle);
    if (type == record::kMenu) {
      ++n;
      if (!read_items(reg)) return false;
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

bool read_items(detail::Registry& reg) {
  file::Handle h = reg.handle;
  Menu& menu = reg.menus.emplace_back();
  menu.push_back({static_cast<Position>(file::tell(h) - 2), {}});
  file::seek(h, 2, file::Whence::kCurrent);
  int count = read_next_word(h);
  if (!read_ok(h)) return false;
  file::seek(h, 20, file::Whence::kCurrent);
  if (count > kMaxMenuCount) {
    file::seek(h, 1, file::Whence::kCurrent);
    return false;
  }
  // A negative count would walk backwards over the records again.
  if (count < 0) return false;
  for (int k = 2; k <= count; ++k) {
    menu.push_back({read_next_long(h), {}});
    if (!read_ok(h)) return false;
  }
  file::seek(h, 8L * count, file::Whence::kCurrent);
  // Nothing more is asked of the file after a failure, so that its code
  // stays on the handle for last_error_text.
  for (int k = 1; k <= count; ++k)
    if (!read_prompt_name(h, menu[static_cast<std::size_t>(k - 1)])) return false;
  file::seek(h, 1, file::Whence::kCurrent);
  return true;
}

}  // namespace

void read_header(const std::string& /*file*/) { read_header(registry()); }

bool read_menus() { return read_menus(registry()); }

bool read_menu_record(int /*n*/) { return read_items(registry()); }

const MenuList& guide_menus() { return registry().menus; }

namespace detail {

bool open_as_guide(Registry& reg, const std::string& file, std::string& error, bool for_writing) {
  close_guide(reg);
  file::FileCheck check;
  int write_refusal = 0;
  file::Handle handle = open_guide_handle(file, for_writing, check, write_refusal);
  if (handle == file::kNoHandle) {
    error = opening_error(check);
    return false;
  }
  reg.handle = handle;
  reg.path = file;
  reg.write_refusal = write_refusal;
  read_header(reg);
  if (!read_ok(handle) || !read_menus(reg)) {
    error = error_of(reg);  // before closing, which clears the error code
    close_guide(reg);
    return false;
  }
  return true;
}

Position visit_start(const Registry& reg) {
  if (reg.has_menus && !reg.menus.empty() && reg.menus.front().size() >= 2) return reg.menus.front()[1].position;
  return reg.first_entry;
}

void close_guide(Registry& reg) {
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

}  // namespace detail

void close_guide_file() { detail::close_guide(registry()); }

bool is_guide_open() { return registry().handle != file::kNoHandle; }

file::Handle guide_handle() { return registry().handle; }

void set_menu_hook(MenuHook hook) { registry().menu_hook = std::move(hook); }

void reset_guide() {
  close_guide_file();
  registry() = detail::Registry{};
}

GuideHeader* guide_header() {
  auto& reg = registry();
  return reg.header ? &*reg.header : nullptr;
}

bool has_menus() { return registry().has_menus; }

Position first_entry() { return registry().first_entry; }

Position visit_start() { return detail::visit_start(registry()); }

}  // namespace quillor::guide
