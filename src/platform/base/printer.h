// Printer ports LPT1-LPT3. Each port is a device path, /dev/lp0-/dev/lp2
// unless the environment variable QUILLOR_LPT1, QUILLOR_LPT2 or
// QUILLOR_LPT3 names another device or a file (how tests and people without
// a parallel port print).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillor::platform {

// Status bytes as the PC printer BIOS gives them.
inline constexpr int kPrinterReady = 0x90;    // not busy, selected
inline constexpr int kPrinterMissing = 0x02;  // no printer on the port
inline constexpr int kPrinterBusy = 0x10;     // selected, busy

// The path of port 1-3; "" for any other port.
std::string printer_path(int port);
// Where port 1-3 goes, as the user would set it: "QUILLOR_LPT1=PATH"
// when the variable names it, the device path otherwise; "" for any other
// port.
std::string printer_setting(int port);
// The path of a device name: "LPT1"-"LPT3" or "PRN" (any case) is a port,
// anything else is taken as a path.
std::string printer_device_path(std::string_view name);

// The status byte of port 1-3; none when the port is not 1-3 or its status
// cannot be read. A regular file (or one that printing would create) is
// always ready; a device that does not exist reads as kPrinterMissing; a
// parallel port answers with its status register. A pipe is ready while it
// has a reader: the probe keeps it open for writing until reset_printer or
// the end of the program, so that its reader does not take the probe for
// the end of its input.
std::optional<int> printer_status(int port);
std::optional<int> device_status(const std::string& path);
// The BIOS status byte for a parallel port's status register: the BIOS
// inverts the acknowledge and error lines and drops the low bits.
int bios_status(int status_register);

// The device that printer output goes to ("LPT1" until changed). Selecting
// or releasing closes the device; it opens again on the next write.
void select_printer(std::string_view name);
const std::string& selected_printer();
void release_printer();

// Sends bytes to the selected printer, in blocks of 64 KB: what is held
// back goes out when a block is full, with printer_flush, and when the
// device is released or another one selected. A failure (no device, no
// paper, a fault, a device that took nothing for kPrinterPatience seconds)
// asks the run-time error handler with generic code 25, so that the
// caller can retry; true when every byte went out, false when the handler
// let the output fail softly (what was held back is then dropped). A
// break from the handler passes through, dropping it too.
bool printer_write(std::string_view bytes);
bool printer_flush();

// Writes never block: a device that takes no data is waited for in short
// turns, and after this long without progress the write fails with the
// subsystem code kPrinterSilent (no DOS code).
inline constexpr double kPrinterPatience = 30.0;
inline constexpr int kPrinterSilent = 1;
// A shorter patience for tests; 0 or less puts kPrinterPatience back.
void set_printer_patience(double seconds);
// Runs between two turns of waiting for a device that takes no data, so
// that the program can look at the keyboard (it may break).
void set_printer_wait(std::function<void()> turn);

// Releases the device (sending what is held back), closes the pipes the
// probe kept open and selects LPT1, with the waits as they are at start
// (for tests).
void reset_printer();

}  // namespace quillor::platform
