#include "platform/base/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/base/error.h"
#include "platform/base/file.h"
#include "platform/base/state.h"

namespace quillor::platform {

namespace {

constexpr int kOutOfPaper = 28;  // the DOS code the lp driver's ENOSPC stands for

struct PrinterState {
  std::string name = "LPT1";
  int fd = -1;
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

std::optional<int> character_device_status(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENXIO || errno == ENODEV || errno == ENOENT) return kPrinterMissing;
    if (errno == EBUSY) return kPrinterBusy;
    return std::nullopt;
  }
  int reg = 0;
  const bool answered = ::ioctl(fd, LPGETSTATUS, &reg) == 0;
  ::close(fd);
  // A device without a status register (a pipe, /dev/null) takes what it
  // is sent.
  return answered ? bios_status(reg) : kPrinterReady;
}

int open_device(const std::string& path) {
  int flags = O_WRONLY | O_CLOEXEC;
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

int printer_dos_error(int errno_value) {
  return errno_value == ENOSPC ? kOutOfPaper : file::dos_error(errno_value, true);
}

}  // namespace

std::string printer_path(int port) {
  if (port < 1 || port > 3) return {};
  const std::string var = "QUILLOR_LPT" + std::to_string(port);
  const char* redirected = std::getenv(var.c_str());
  if (redirected && *redirected) return redirected;
  return "/dev/lp" + std::to_string(port - 1);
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
  if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return character_device_status(path);
  return std::nullopt;
}

void select_printer(std::string_view name) {
  release_printer();
  state().name = std::string(name);
}

const std::string& selected_printer() { return state().name; }

void release_printer() {
  if (state().fd >= 0) ::close(state().fd);
  state().fd = -1;
}

bool printer_write(std::string_view bytes) {
  std::size_t sent = 0;
  ErrorRecord record;
  record.generic_code = generic::kPrinter;
  record.subsystem = "PRINTER";
  record.description = "Printer error";
  record.operation = "PRINT";
  record.file_name = printer_device_path(state().name);
  record.can_retry = true;
  record.can_default = true;
  auto attempt = [&](ErrorRecord& e) {
    PrinterState& s = state();
    if (s.fd < 0) s.fd = open_device(e.file_name);
    if (s.fd < 0) {
      e.os_code = printer_dos_error(errno);
      return false;
    }
    while (sent < bytes.size()) {
      const ssize_t n = ::write(s.fd, bytes.data() + sent, bytes.size() - sent);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        e.os_code = printer_dos_error(n == 0 ? ENOSPC : errno);
        // A device that failed is opened afresh on the retry.
        release_printer();
        return false;
      }
      sent += static_cast<std::size_t>(n);
    }
    return true;
  };
  return guarded(record, attempt).ok;
}

void reset_printer() {
  release_printer();
  state() = PrinterState{};
}

}  // namespace quillor::platform
