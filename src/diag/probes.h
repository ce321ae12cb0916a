// Probes of the machine the program runs on, in the form the error report,
// the finder and the print form expect. Each answers with what an
// unprivileged process can read of the nearest equivalent on Linux, and
// with its failure answer where there is none (DOS version, conventional
// and expanded memory, diskette types, the video BIOS). None blocks, raises
// or needs privileges.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quillor::diag {

// ---- The program and its directories -------------------------------------

// The full path of the running program, from the kernel; "" when it cannot
// be read.
std::string program_path();
// The current drive: there are no drive letters here, so always "".
std::string current_drive();

// ---- Printers ----------------------------------------------------------------

// Decodes a printer status byte: true when ready; *text* receives "Prête",
// "sans papier...", "non connectée (port abscent)", "non disponible..." or
// "abscente..." (code page 437).
bool decode_printer_status(int status, std::string& text);
// Whether printer *port* (1-3) is ready; *text* receives the state text, or
// "Erreur" for another port or a status that cannot be read.
bool is_printer_ready(int port, std::string& text);
bool is_printer_ready(std::string& text);  // port 1
// The line of a printer box that says where port 1-3 goes, "LPT1 :
// /dev/lp0" or "LPT1 : QUILLOR_LPT1=PATH" (code page 437), cut at the
// front to fit a box.
std::string printer_line(int port);

// ---- Environment, system, machine ---------------------------------------------

// The environment strings of the process ("NAME=value"), in its order.
std::vector<std::string> environment_strings();

// The keyboard toggles: (1) Insert, the program's insert mode; (2) Caps
// Lock, (3) Num Lock, (4) Scroll Lock from the Linux console's keyboard
// flags, all false when the program does not run on a Linux console.
void read_keyboard_toggles(std::array<bool, 4>& flags);

// The machine's equipment: (1) diskette drives, (2) serial ports with a
// known UART, (3) parallel ports that answer (LPT1-3), (4) 1 when the
// processor has a floating-point unit, (5) hard disks: the mounted local
// file systems of disks().
struct Equipment {
  int diskettes = 0;    // 1
  int serial = 0;       // 2
  int parallel = 0;     // 3
  int coprocessor = 0;  // 4
  int hard_disks = 0;   // 5
};
Equipment machine_equipment();

// "PC/AT" on x86 processors (every such machine descends from it),
// "Indéterminé" on others.
std::string machine_type();
// "IBM ou compatible PC", "COMPAQ" or "OLIVETTI" when the firmware's
// vendor name holds one of them, any other vendor name as it is, and
// "Machine inconnue" when the kernel does not tell it.
std::string machine_brand();
// The firmware date as the kernel gives it (mm/dd/yyyy); "?" when unknown.
std::string firmware_date();
// The system's name and release ("Linux 6.1.0"); "" when unknown.
std::string system_name();
// The machine's network name; "" when unknown.
std::string host_name();
// No DOS here: "".
std::string dos_version();
// File sharing and locking are part of the kernel: true.
bool has_file_sharing();
// A mouse among the kernel's input devices.
bool has_mouse();

// The video adapter, mode, active page and page size: no video BIOS here,
// so "Non déterminée" and zeros.
struct VideoInfo {
  std::string adapter;  // 1
  int mode = 0;         // 2
  int page = 0;         // 3
  int page_size = 0;    // 4
};
VideoInfo video_facts();
// One text per diskette drive; no CMOS here: the single text "Non déterminé".
std::vector<std::string> diskette_drive_texts();

// ---- Memory (KB) -----------------------------------------------------------------

// No conventional memory here: 0.
int conventional_memory();
// The machine's memory (all of it lies above the first megabyte); -1 unknown.
long extended_memory();
// No expanded memory manager: -1, the test did not run.
int expanded_memory_code();
// The state text of expanded_memory_code(): -1 "Erreur d'exécution du test...", 0
// "Gestionnaire non activé", 1 "Gestionnaire Activé", 2 "Mémoire
// indisponible (mode NOVCPI)", 3 "Mémoire indisponible (mode NOEMS)".
std::string expanded_memory_text();

struct MemoryFigures {
  long available_kb = -1;  // what the programs can still obtain
  long swap_free_kb = -1;  // free virtual memory (swap)
  long heap_kb = -1;       // what this program holds from its allocator
};
MemoryFigures memory_figures();
// Bytes of memory the programs can still obtain; -1 unknown.
std::int64_t free_memory();

// ---- Disks ----------------------------------------------------------------------------

// A mounted local file system: one on a block device, each device once.
struct Disk {
  std::string device;       // "/dev/vda1"
  std::string mount_point;  // "/home"
};
std::vector<Disk> disks();

struct DriveSpace {
  std::int64_t total = 0;  // 1: bytes
  std::int64_t free = 0;   // 2: bytes available to the program
};
// Drive 0 is the current directory's file system, 3 the first disk of
// disks(), 4 the second...; {0, 0} for any other drive (1 and 2 were the
// diskettes) and for one whose space cannot be read.
DriveSpace drive_space(int drive = 0);
// Four report lines per disk among drives 3 to count + 2 whose total is
// not 0: its mount point, its label without "." ("Aucun" without one), its
// total and its free space.
std::vector<std::string> disk_report_lines(int count);
// Whether two paths lie on the same file system (false when one of them
// cannot be reached).
bool same_file_system(const std::string& a, const std::string& b);

// ---- Where the probes read ------------------------------------------------------------

// The roots of the kernel's files, and the terminal whose keyboard flags
// are read; tests point them at trees of their own.
struct ProbeState {
  std::string proc = "/proc";
  std::string sys = "/sys";
  std::string dev = "/dev";
  int console_fd = 0;
};
ProbeState& probe_state();
void reset_probes();

}  // namespace quillor::diag
