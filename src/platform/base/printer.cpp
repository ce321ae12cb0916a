#include "platform/base/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/file.h"
#include "platform/base/state.h"

namespace quillor::platform {

namespace {

constexpr int kOutOfPaper = 28;  // the DOS code the lp driver's ENOSPC stands for
constexpr std::size_t kBlock = 64 * 1024;
// One turn of waiting for a device that takes no data: short enough for
// the keyboard to be looked at often.
constexpr double kWaitTurn = 0.05;

// A pipe standing for a printer, held open for writing by the probe.
struct ProbedPipe {
  dev_t device = 0;
  ino_t inode = 0;
  int fd = -1;
};

struct PrinterState {
  std::string name = "LPT1";
  std::vector<ProbedPipe> probed_pipes;
  int fd = -1;
  std::string pending;  // written, not sent yet
  double patience = kPrinterPatience;
  std::function<void()> wait_turn;
};

PrinterState& state() { return module_state<PrinterState>(reset_printer); }

bool is_device_path(const std::string& path) { return path.rfind("/dev/", 0) == 0; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

bool parent_exists(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return true;
  struct stat st {};
  return ::stat(slash == 0 ? "/" : path.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The status of a device opened for writing without waiting; false when
// it cannot be opened, `status` then set from the reason when it is one.
bool open_for_status(const std::string& path, int& fd, std::optional<int>& status) {
  fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) return true;
  if (errno == ENXIO || errno == ENODEV || errno == ENOENT) status = kPrinterMissing;
  else if (errno == EBUSY) status = kPrinterBusy;
  else status = std::nullopt;
  return false;
}

std::optional<int> character_device_status(const std::string& path) {
  int fd = -1;
  std::optional<int> status;
  if (!open_for_status(path, fd, status)) return status;
  int reg = 0;
  const bool answered = ::ioctl(fd, LPGETSTATUS, &reg) == 0;
  ::close(fd);
  // A device without a status register (/dev/null) takes what it is sent.
  return answered ? bios_status(reg) : kPrinterReady;
}

// Whether a pipe has a reader can only be learnt by opening it for
// writing, and the close that followed would be the end of the reader's
// input (a plain `cat lpt > out` leaves at once). The descriptor is kept
// for the run instead: the reader sees its end when the program ends.
std::optional<int> pipe_status(const std::string& path, const struct stat& st) {
  std::vector<ProbedPipe>& kept = state().probed_pipes;
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->device != st.st_dev || it->inode != st.st_ino) continue;
    pollfd writer{it->fd, POLLOUT, 0};
    ::poll(&writer, 1, 0);
    if (!(writer.revents & POLLERR)) return kPrinterReady;
    ::close(it->fd);  // its reader has gone: asked afresh
    kept.erase(it);
    break;
  }
  int fd = -1;
  std::optional<int> status;
  if (!open_for_status(path, fd, status)) return status;
  kept.push_back({st.st_dev, st.st_ino, fd});
  return kPrinterReady;
}

void close_probed_pipes() {
  for (const ProbedPipe& p : state().probed_pipes) ::close(p.fd);
  state().probed_pipes.clear();
}

int open_device(const std::string& path) {
  // Non-blocking: a device or a pipe that takes no data is waited for in
  // turns (send), never inside a write.
  int flags = O_WRONLY | O_CLOEXEC | O_NONBLOCK;
  // Never create a file in /dev for a port without a device.
  if (!is_device_path(path)) flags |= O_CREAT | O_APPEND;
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) {
    // A parallel port reports a fault instead of waiting for it to clear.
    int abort_on_error = 1;
    ::ioctl(fd, LPABORT, abort_on_error);
  }
  return fd;
}

// A printer that says it is full has no paper left; a file or a pipe
// standing for the printer fails as the file layer says.
int printer_dos_error(int errno_value, int fd) {
  struct stat st {};
  if (errno_value == ENOSPC && fd >= 0 && ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode)) return kOutOfPaper;
  return file::dos_error(errno_value, true);
}

double seconds_now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One turn of waiting for a device that takes no data, at most `left`
// seconds; gives the time the program's turn spent (a question put to the
// user is no silence of the printer).
double wait_a_turn(int fd, double left) {
  PrinterState& s = state();
  double asked = 0;
  if (s.wait_turn) {
    const double start = seconds_now();
    s.wait_turn();
    asked = seconds_now() - start;
  }
  pollfd ready{fd, POLLOUT, 0};
  ::poll(&ready, 1, static_cast<int>(std::min(kWaitTurn, left) * 1000) + 1);
  return asked;
}

// Sends bytes[sent...] to `fd`, moving `sent` on; false with the failure
// in `e` when the device fails or takes nothing for the patience allowed.
bool send(int fd, std::string_view bytes, std::size_t& sent, ErrorRecord& e) {
  const double patience = state().patience;
  double progress = seconds_now();
  while (sent < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      progress = seconds_now();
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const double waited = seconds_now() - progress;
      if (waited >= patience) {
        e.subsystem_code = kPrinterSilent;
        e.os_code = 0;
        return false;
      }
      progress += wait_a_turn(fd, patience - waited);
    } else if (n == 0 || errno != EINTR) {
      e.subsystem_code = 0;
      e.os_code = printer_dos_error(n == 0 ? ENOSPC : errno, fd);
      return false;
    }
  }
  return true;
}

}  // namespace

namespace {

std::string printer_variable(int port) { return "QUILLOR_LPT" + std::to_string(port); }

// The variable's value, or nullptr when it is unset or empty.
const char* redirection(int port) {
  const char* value = std::getenv(printer_variable(port).c_str());
  return value && *value ? value : nullptr;
}

}  // namespace

std::string printer_path(int port) {
  if (port < 1 || port > 3) return {};
  if (const char* redirected = redirection(port)) return redirected;
  return "/dev/lp" + std::to_string(port - 1);
}

std::string printer_setting(int port) {
  if (port < 1 || port > 3) return {};
  if (const char* redirected = redirection(port)) return printer_variable(port) + "=" + redirected;
  return printer_path(port);
}

std::string printer_device_path(std::string_view name) {
  if (same_nocase(name, "PRN")) return printer_path(1);
  if (name.size() == 4 && same_nocase(name.substr(0, 3), "LPT") && name[3] >= '1' && name[3] <= '3')
    return printer_path(name[3] - '0');
  return std::string(name);
}

int bios_status(int status_register) { return (status_register & 0xF8) ^ 0x48; }

std::optional<int> printer_status(int port) {
  if (port < 1 || port > 3) return std::nullopt;
  return device_status(printer_path(port));
}

std::optional<int> device_status(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return std::nullopt;
    // A file that printing will create is ready; a missing device is not.
    return !is_device_path(path) && parent_exists(path) ? kPrinterReady : kPrinterMissing;
  }
  if (S_ISREG(st.st_mode)) return kPrinterReady;
  if (S_ISFIFO(st.st_mode)) return pipe_status(path, st);
  if (S_ISCHR(st.st_mode)) return character_device_status(path);
  return std::nullopt;
}

void select_printer(std::string_view name) {
  release_printer();
  state().name = std::string(name);
}

const std::string& selected_printer() { return state().name; }

void release_printer() {
  printer_flush();
  if (state().fd >= 0) ::close(state().fd);
  state().fd = -1;
}

bool printer_write(std::string_view bytes) {
  std::string& pending = state().pending;
  pending.append(bytes);
  return pending.size() < kBlock || printer_flush();
}

bool printer_flush() {
  PrinterState& s = state();
  if (s.pending.empty()) return true;
  // Sent or given up, what is held back is gone afterwards: a break from
  // the handler (the user stopped) must not leave it to go out later.
  std::string bytes;
  std::swap(bytes, s.pending);
  std::size_t sent = 0;
  ErrorRecord record;
  record.generic_code = generic::kPrinter;
  record.subsystem = "PRINTER";
  record.description = "Printer error";
  record.operation = "PRINT";
  record.file_name = printer_device_path(s.name);
  record.can_retry = true;
  record.can_default = true;
  auto attempt = [&](ErrorRecord& e) {
    PrinterState& now = state();
    if (now.fd < 0) now.fd = open_device(e.file_name);
    if (now.fd < 0) {
      e.subsystem_code = 0;
      e.os_code = printer_dos_error(errno, -1);
      return false;
    }
    if (send(now.fd, bytes, sent, e)) return true;
    // A device that failed is opened afresh on the retry; one that only
    // stopped taking data is kept, with what it has not taken yet.
    if (e.subsystem_code != kPrinterSilent) {
      ::close(now.fd);
      now.fd = -1;
    }
    return false;
  };
  const bool ok = guarded(record, attempt).ok;
  // The emptied buffer goes back, its room kept for the next block.
  bytes.clear();
  if (state().pending.empty()) std::swap(bytes, state().pending);
  return ok;
}

void set_printer_patience(double seconds) { state().patience = seconds > 0 ? seconds : kPrinterPatience; }

void set_printer_wait(std::function<void()> turn) { state().wait_turn = std::move(turn); }

void reset_printer() {
  release_printer();
  close_probed_pipes();
  state() = PrinterState{};
}

}  // namespace quillor::platform
