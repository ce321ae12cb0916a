// The disk probes: the mounted local file systems, their labels and space.
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <climits>
#include <cstdlib>
#include <string_view>

#include "diag/probes.h"
#include "diag/sysfiles.h"
#include "platform/base/cp437.h"
#include "platform/base/strings.h"

namespace quillor::diag {

using namespace quillor::literals;

namespace {

// The -1 for any other character doubles as the validity test in unescaped.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The kernel writes blanks and the like in mount paths as "\040"; udev
// writes them in label names as "\x20".
std::string unescaped(std::string_view text) {
  // Both forms take four characters: "\040" gives 0 * 64 + 4 * 8 + 0 = 32, and "\x20" gives 2 * 16
  // + 0 = 32, a blank each time. Adding 3 to the index, plus the loop's own step, passes over the
  // whole escape. An incomplete or malformed escape is copied as it stands.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view rest = text.substr(i);
    if (rest.size() >= 4 && rest[0] == '\\' && rest[1] == 'x' && hex_digit(rest[2]) >= 0 && hex_digit(rest[3]) >= 0) {
      out.push_back(static_cast<char>(hex_digit(rest[2]) * 16 + hex_digit(rest[3])));
      i += 3;
    } else if (rest.size() >= 4 && rest[0] == '\\' && rest[1] >= '0' && rest[1] <= '3' && rest[2] >= '0' &&
               rest[2] <= '7' && rest[3] >= '0' && rest[3] <= '7') {
      // The first digit is at most 3, so the largest value is 3 * 64 + 7 * 8 + 7 = 255 and fits a
      // byte.
      out.push_back(static_cast<char>((rest[1] - '0') * 64 + (rest[2] - '0') * 8 + (rest[3] - '0')));
      i += 3;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Follows symbolic links to the final name; "" when the path cannot be resolved, which label_of
// must rule out before it compares.
std::string real_path(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// A device named under /dev, as found under the probes' device root.
std::string under_dev_root(const std::string& device) { return probe_state().dev + device.substr(4); }

// The names under by-label are links to the devices, so both sides are resolved before the
// comparison; a device that is itself mounted through a link still matches. The device must begin
// with "/dev", as those of disks() do, because under_dev_root cuts off its first four characters.
std::string label_of(const std::string& device) {
  const std::string target = real_path(under_dev_root(device));
  if (target.empty()) return {};
  const std::string dir = probe_state().dev + "/disk/by-label";
  for (const std::string& name : sysfiles::entries(dir, ""))
    if (real_path(dir + "/" + name) == target) return unescaped(name);
  return {};
}

// A label made of dots alone becomes empty and is then reported as "Aucun".
std::string without_dots(std::string text) {
  std::erase(text, '.');
  return text;
}

DriveSpace space_of(const std::string& path) {
  struct statvfs fs {};
  if (::statvfs(path.c_str(), &fs) != 0) return {};
  // statvfs counts blocks in units of f_frsize; f_bsize stands in when that is 0. f_bavail leaves
  // out the blocks reserved for privileged processes, so free space can be less than total minus
  // used.
  const auto unit = static_cast<std::int64_t>(fs.f_frsize ? fs.f_frsize : fs.f_bsize);
  return {static_cast<std::int64_t>(fs.f_blocks) * unit, static_cast<std::int64_t>(fs.f_bavail) * unit};
}

}  // namespace

std::vector<Disk> disks() {
  std::vector<Disk> out;
  const std::string mounts = sysfiles::read(probe_state().proc + "/self/mounts");
  for (std::string_view line : sysfiles::lines(mounts)) {
    // Blanks inside a field are escaped in this file, so the line is split first and the fields
    // unescaped afterwards; the other way round, a mount point with a blank would be cut.
    const auto first = line.find(' ');
    if (first == std::string_view::npos) continue;
    const auto second = line.find(' ', first + 1);
    const std::string device = unescaped(line.substr(0, first));
    // Only file systems on a block device are local disks; the network
    // ones, which could make a space query wait, are never asked.
    if (device.rfind("/dev/", 0) != 0) continue;
    // The first mount of a device wins, which fixes the order that drive numbers refer to.
    bool seen = false;
    for (const Disk& d : out) seen = seen || d.device == device;
    if (seen) continue;  // the same device bound at another place
    out.push_back({device, unescaped(line.substr(first + 1, second - first - 1))});
  }
  return out;
}

DriveSpace drive_space(int drive) {
  if (drive == 0) return space_of(".");
  // This also catches negative numbers, so the subtraction below cannot go under 0 before the
  // conversion to an unsigned index.
  if (drive < 3) return {};
  const std::vector<Disk> all = disks();
  const auto index = static_cast<std::size_t>(drive - 3);
  return index < all.size() ? space_of(all[index].mount_point) : DriveSpace{};
}

std::vector<std::string> disk_report_lines(int count) {
  std::vector<std::string> lines;
  // The mount list is read once for the whole report; calling drive_space for each drive would
  // read it again every time. With a count of 2 the loop visits drives 3 and 4, indexes 0 and 1.
  const std::vector<Disk> all = disks();
  for (int drive = 3; drive <= count + 2; ++drive) {
    const auto index = static_cast<std::size_t>(drive - 3);
    if (index >= all.size()) break;
    const Disk& disk = all[index];
    const DriveSpace space = space_of(disk.mount_point);
    // A failed space query also gives a total of 0, so such a disk is left out too.
    if (space.total == 0) continue;
    const std::string label = without_dots(label_of(disk.device));
    lines.push_back(std::string("     + Unité de Disque          : "_cp) + disk.mount_point);
    lines.push_back("          -> Label du volume    : " + (label.empty() ? std::string("Aucun") : label));
    lines.push_back("          -> Espace total       : " + platform::picture_groups(space.total) + " octets");
    lines.push_back("          -> Espace libre       : " + platform::picture_groups(space.free) + " octets");
  }
  return lines;
}

bool same_file_system(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  // Both stat calls must succeed before the device numbers are compared: two failures would leave
  // two zeroed structures, which would look equal.
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

}  // namespace quillor::diag
