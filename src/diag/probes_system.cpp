// The probes of the environment, the system and the machine's equipment.
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <sys/utsname.h>

#include <cstring>
#include <string_view>

#include "diag/probes.h"
#include "diag/sysfiles.h"
#include "platform/base/cp437.h"
#include "platform/base/french.h"
#include "platform/base/printer.h"
#include "platform/console/console.h"

extern char** environ;

namespace quillor::diag {

using namespace quillor::literals;

namespace {

std::string dmi(const char* name) { return sysfiles::first_line(probe_state().sys + "/class/dmi/id/" + name); }

// Firmware texts are meant to be ASCII; anything else would not read in
// the report's code page.
std::string printable(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
  return out;
}

int serial_ports() {
  const std::string dir = probe_state().sys + "/class/tty";
  int count = 0;
  for (const std::string& name : sysfiles::entries(dir, "ttyS")) {
    // The kernel lists every possible port; type 0 means no UART behind it.
    const std::string type = sysfiles::first_line(dir + "/" + name + "/type");
    // An empty type, as well as type 0, leaves the port out of the count.
    if (!type.empty() && type != "0") ++count;
  }
  return count;
}

int parallel_ports() {
  int count = 0;
  for (int port = 1; port <= 3; ++port) {
    const std::optional<int> status = platform::printer_status(port);
    // A port counts as present even when its printer is busy or out of paper; no status at all, or
    // kPrinterMissing, leaves it out.
    if (status && *status != platform::kPrinterMissing) ++count;
  }
  return count;
}

bool has_fpu() {
  const std::string cpuinfo = sysfiles::read(probe_state().proc + "/cpuinfo");
  // x86 kernels list processor features under "flags", ARM ones under "Features". Whole words are
  // looked for because a name such as "fphp" also contains "fp". One matching line is enough,
  // though the file repeats them for each processor.
  for (std::string_view line : sysfiles::lines(cpuinfo)) {
    if (line.rfind("flags", 0) == 0 && sysfiles::has_word(line, "fpu")) return true;
    if (line.rfind("Features", 0) == 0 && (sysfiles::has_word(line, "fp") || sysfiles::has_word(line, "vfp")))
      return true;
  }
  return false;
}

bool uname_of(utsname& u) { return ::uname(&u) == 0; }

}  // namespace

std::vector<std::string> environment_strings() {
  std::vector<std::string> out;
  // The array ends with a null pointer, and environ itself can be null once the environment has
  // been cleared, so both are tested.
  for (char** e = environ; e && *e; ++e) out.emplace_back(*e);
  return out;
}

void read_keyboard_toggles(std::array<bool, 4>& flags) {
  // All four are set before the query, so that a failure leaves Insert right and the three locks
  // false.
  flags = {con::settings().insert, false, false, false};
  char kb = 0;
  // Answers on a Linux virtual console only; elsewhere the call fails at once.
  if (::ioctl(probe_state().console_fd, KDGKBLED, &kb) != 0) return;
  // The kernel's bits run in another order than the array: Scroll Lock 1, Num Lock 2, Caps Lock 4.
  // A value of 6 therefore sets flags[1] and flags[2].
  flags[1] = (kb & K_CAPSLOCK) != 0;
  flags[2] = (kb & K_NUMLOCK) != 0;
  flags[3] = (kb & K_SCROLLLOCK) != 0;
}

Equipment machine_equipment() {
  Equipment e;
  e.diskettes = static_cast<int>(sysfiles::entries(probe_state().sys + "/block", "fd").size());
  e.serial = serial_ports();
  e.parallel = parallel_ports();
  e.coprocessor = has_fpu() ? 1 : 0;
  // This is the length of the same list that disk_report_lines walks, so it can serve as its
  // count: two disks mean drives 3 and 4.
  e.hard_disks = static_cast<int>(disks().size());
  return e;
}

std::string machine_type() {
  utsname u{};
  if (uname_of(u)) {
    const std::string_view machine = u.machine;
    // The second test accepts "i386" to "i686": four characters, an "i", any character, then "86".
    if (machine == "x86_64" || (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86")) return "PC/AT";
  }
  return std::string("Indéterminé"_cp);
}

std::string machine_brand() {
  std::string vendor = printable(dmi("sys_vendor"));
  if (vendor.empty()) return "Machine inconnue";
  // The search runs on an upper-case copy, so "Compaq" is found too, while an unlisted vendor is
  // returned in its own spelling. The first match wins: a name holding both IBM and COMPAQ counts
  // as IBM.
  const std::string upper = french::upper(vendor);
  if (upper.find("IBM") != std::string::npos) return "IBM ou compatible PC";
  if (upper.find("COMPAQ") != std::string::npos) return "COMPAQ";
  if (upper.find("OLIVETTI") != std::string::npos) return "OLIVETTI";
  return vendor;
}

std::string firmware_date() {
  const std::string date = printable(dmi("bios_date"));
  return date.empty() ? "?" : date;
}

std::string system_name() {
  utsname u{};
  if (!uname_of(u)) return {};
  return printable(std::string(u.sysname) + " " + u.release);
}

std::string host_name() {
  utsname u{};
  return uname_of(u) ? printable(u.nodename) : std::string();
}

std::string dos_version() { return {}; }

bool has_file_sharing() { return true; }

bool has_mouse() {
  const std::string devices = sysfiles::read(probe_state().proc + "/bus/input/devices");
  for (std::string_view line : sysfiles::lines(devices)) {
    if (line.rfind("H: Handlers=", 0) != 0) continue;
    // Removes the 12 characters of "H: Handlers=", which leaves names such as "mouse0 event3".
    line.remove_prefix(12);
    // A hit counts at the start of a name only, so "mouse0" is accepted and "xmouse0" is not;
    // after a rejected hit the search resumes one character further on.
    for (std::size_t at = line.find("mouse"); at != std::string_view::npos; at = line.find("mouse", at + 1))
      if (at == 0 || line[at - 1] == ' ') return true;
  }
  return false;
}

VideoInfo video_facts() { return {std::string("Non déterminée"_cp), 0, 0, 0}; }

std::vector<std::string> diskette_drive_texts() { return {std::string("Non déterminé"_cp)}; }

}  // namespace quillor::diag
