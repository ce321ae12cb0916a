// Printer ports LPT1-LPT3. Each port is a device path, /dev/lp0-/dev/lp2
// unless the environment variable QUILLOR_LPT1, QUILLOR_LPT2 or
// QUILLOR_LPT3 names another device or a file (how tests and people without
// a parallel port print).
#pragma once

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
// The path of a device name: "LPT1"-"LPT3" or "PRN" (any case) is a port,
// anything else is taken as a path.
std::string printer_device_path(std::string_view name);

// The status byte of port 1-3; none when the port is not 1-3 or its status
// cannot be read. A regular file (or one that printing would create) is
// always ready; a device that does not exist reads as kPrinterMissing; a
// parallel port answers with its status register.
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

// Sends bytes to the selected printer. A failure (no device, no paper, a
// fault) asks the run-time error handler with generic code 25, so that the
// caller can retry; true when every byte went out, false when the handler
// let the output fail softly. A break from the handler passes through.
bool printer_write(std::string_view bytes);

// Releases the device and selects LPT1 (for tests).
void reset_printer();

}  // namespace quillor::platform
