#include "platform/console/output.h"

#include "platform/base/state.h"
#include "platform/console/console.h"
#include "platform/base/error.h"
#include "platform/base/file.h"
#include "platform/base/printer.h"

namespace quillor::platform {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kFormFeed = "\f";

struct OutputState {
  bool console = true;
  bool printer = false;
  bool alternate = false;
  file::Handle alternate_handle = file::kNoHandle;
  std::string alternate_name;
  int printer_row = 0;
  int printer_col = 0;
};

OutputState& state() { return module_state<OutputState>(reset_output); }

bool set_flag(bool& flag, bool on) {
  const bool previous = flag;
  flag = on;
  return previous;
}

// The screen scrolls up a row when a new line passes the bottom.
void screen_line_end() {
  int row = con::cursor_row() + 1;
  if (row > con::kLastRow) {
    con::Saved below = con::save({1, 0, con::kLastRow, con::kLastCol});
    below.rect = {0, 0, con::kLastRow - 1, con::kLastCol};
    con::restore(below);
    con::clear({con::kLastRow, 0, con::kLastRow, con::kLastCol});
    row = con::kLastRow;
  }
  con::set_cursor(row, 0);
}

void screen_text(std::string_view text) {
  if (!text.empty()) con::say(con::cursor_row(), con::cursor_col(), text);
}

void alternate_write(std::string_view bytes) {
  OutputState& s = state();
  ErrorRecord record;
  record.generic_code = generic::kWrite;
  record.subsystem = "TERM";
  record.description = "Write error";
  record.operation = "ALTERNATE";
  record.file_name = s.alternate_name;
  record.can_retry = true;
  record.can_default = true;
  long sent = 0;
  guarded(record, [&](ErrorRecord& e) {
    const long start = file::tell(s.alternate_handle);
    const long n =
        file::write(s.alternate_handle, bytes.data() + sent, static_cast<long>(bytes.size()) - sent);
    if (n >= 0) return true;
    e.os_code = file::last_error();
    // What went out before the fault is not written twice by a retry.
    sent += file::tell(s.alternate_handle) - start;
    file::set_last_error(e.os_code);
    return false;
  });
}

// Bytes to the printer and the alternate file, when they are on.
void to_files(std::string_view bytes) {
  OutputState& s = state();
  if (s.printer) printer_write(bytes);
  if (s.alternate && s.alternate_handle != file::kNoHandle) alternate_write(bytes);
}

}  // namespace

bool set_console(bool on) { return set_flag(state().console, on); }
bool set_printer(bool on) { return set_flag(state().printer, on); }
bool set_alternate(bool on) { return set_flag(state().alternate, on); }

bool set_alternate_file(const std::string& path) {
  close_alternate();
  if (path.empty()) return true;
  ErrorRecord record;
  record.generic_code = generic::kCreate;
  record.subsystem = "TERM";
  record.description = "Create error";
  record.operation = "SET ALTERNATE";
  record.file_name = path;
  record.can_retry = true;
  record.can_default = true;
  file::Handle h = file::kNoHandle;
  int code = 0;
  guarded(record, [&](ErrorRecord& e) {
    h = file::create(path);
    e.os_code = code = file::last_error();
    return h != file::kNoHandle;
  });
  if (h == file::kNoHandle) {
    file::set_last_error(code);
    return false;
  }
  state().alternate_handle = h;
  state().alternate_name = path;
  return true;
}

void close_alternate() {
  OutputState& s = state();
  if (s.alternate_handle != file::kNoHandle) file::close(s.alternate_handle);
  s.alternate_handle = file::kNoHandle;
  s.alternate_name.clear();
}

const std::string& alternate_file() { return state().alternate_name; }

void new_line(std::string_view text) {
  OutputState& s = state();
  if (s.console) {
    screen_line_end();
    screen_text(text);
  }
  std::string bytes(kLineEnd);
  bytes += text;
  to_files(bytes);
  if (s.printer) {
    ++s.printer_row;
    s.printer_col = static_cast<int>(text.size());
  }
}

void append(std::string_view text) {
  OutputState& s = state();
  if (s.console) screen_text(text);
  to_files(text);
  if (s.printer) s.printer_col += static_cast<int>(text.size());
}

void form_feed() {
  OutputState& s = state();
  s.printer_row = s.printer_col = 0;
  printer_write(kFormFeed);
}

void print_at(int row, int col, std::string_view text) {
  OutputState& s = state();
  std::string bytes;
  if (row < s.printer_row) {
    bytes += kFormFeed;
    s.printer_row = s.printer_col = 0;
  }
  for (; s.printer_row < row; ++s.printer_row) {
    bytes += kLineEnd;
    s.printer_col = 0;
  }
  if (col < s.printer_col) {
    bytes += '\r';
    s.printer_col = 0;
  }
  if (col > s.printer_col) bytes.append(static_cast<std::size_t>(col - s.printer_col), ' ');
  bytes += text;
  s.printer_col = col + static_cast<int>(text.size());
  printer_write(bytes);
}

int printer_row() { return state().printer_row; }
int printer_col() { return state().printer_col; }

void set_printer_position(int row, int col) {
  state().printer_row = row;
  state().printer_col = col;
}

void reset_output() {
  close_alternate();
  state() = OutputState{};
}

}  // namespace quillor::platform
