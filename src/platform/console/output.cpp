#include "platform/console/output.h"

#include <utility>

#include "platform/base/error.h"
#include "platform/base/file.h"
#include "platform/base/printer.h"
#include "platform/base/state.h"
#include "platform/console/console.h"

namespace quillor::platform {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kFormFeed = "\f";
constexpr std::size_t kBlock = 64 * 1024;

struct OutputState {
  bool console = true;
  bool printer = false;
  bool alternate = false;
  file::Handle alternate_handle = file::kNoHandle;
  std::string alternate_name;
  std::string alternate_pending;  // written, not sent to the file yet
  bool failed = false;            // a write was let fail since clear_output_failure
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

// Sends the bytes held back for the alternate file; they are gone
// afterwards whichever way the handler answered a failure.
void alternate_flush() {
  OutputState& s = state();
  if (s.alternate_pending.empty() || s.alternate_handle == file::kNoHandle) return;
  std::string bytes;
  std::swap(bytes, s.alternate_pending);
  ErrorRecord record;
  record.generic_code = generic::kWrite;
  record.subsystem = "TERM";
  record.description = "Write error";
  record.operation = "ALTERNATE";
  record.file_name = s.alternate_name;
  record.can_retry = true;
  record.can_default = true;
  long sent = 0;
  const bool ok = guarded(record, [&](ErrorRecord& e) {
                    const long start = file::tell(s.alternate_handle);
                    const long n =
                        file::write(s.alternate_handle, bytes.data() + sent, static_cast<long>(bytes.size()) - sent);
                    if (n >= 0) return true;
                    e.os_code = file::error(s.alternate_handle);
                    // What went out before the fault is not written twice by a retry.
                    sent += file::tell(s.alternate_handle) - start;
                    file::set_last_error(e.os_code);
                    return false;
                  }).ok;
  if (!ok) s.failed = true;
  // The emptied buffer goes back, its room kept for the next block.
  bytes.clear();
  if (s.alternate_pending.empty()) std::swap(bytes, s.alternate_pending);
}

void to_printer(std::string_view bytes) {
  if (!printer_write(bytes)) state().failed = true;
}

// Bytes to the printer and the alternate file, when they are on (`more`
// after `bytes`); each holds them back until it has a block to send.
void to_files(OutputState& s, std::string_view bytes, std::string_view more = {}) {
  if (s.printer) {
    to_printer(bytes);
    if (!more.empty()) to_printer(more);
  }
  if (s.alternate && s.alternate_handle != file::kNoHandle) {
    s.alternate_pending.append(bytes).append(more);
    if (s.alternate_pending.size() >= kBlock) alternate_flush();
  }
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
    h = file::create_new(path);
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
  alternate_flush();
  if (s.alternate_handle != file::kNoHandle) file::close(s.alternate_handle);
  s.alternate_handle = file::kNoHandle;
  s.alternate_name.clear();
}

const std::string& alternate_file() { return state().alternate_name; }

bool alternate_still_there() {
  const OutputState& s = state();
  return s.alternate_handle != file::kNoHandle && file::same_file(s.alternate_handle, s.alternate_name);
}

void flush_output() {
  alternate_flush();
  if (!printer_flush()) state().failed = true;
}

bool output_failed() { return state().failed; }

void clear_output_failure() { state().failed = false; }

void new_line(std::string_view text) {
  OutputState& s = state();
  if (s.console) {
    screen_line_end();
    screen_text(text);
  }
  to_files(s, kLineEnd, text);
  if (s.printer) {
    ++s.printer_row;
    s.printer_col = static_cast<int>(text.size());
  }
}

void append(std::string_view text) {
  OutputState& s = state();
  if (s.console) screen_text(text);
  to_files(s, text);
  if (s.printer) s.printer_col += static_cast<int>(text.size());
}

// A page goes out whole at its eject, so that a printout still comes out
// page by page.
void form_feed() {
  OutputState& s = state();
  s.printer_row = s.printer_col = 0;
  to_printer(kFormFeed);
  if (!printer_flush()) s.failed = true;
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
  to_printer(bytes);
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
