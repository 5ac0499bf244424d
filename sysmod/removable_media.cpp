#include "sysmod/removable_media.h"

#include <regex.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "sysmod/port/platform_port.h"

namespace VLKCOMMON {

namespace {

namespace Platform = Interface::SysMod::Platform;

constexpr char kDevDirectory[] = "/dev/";
constexpr char kByIdDirectory[] = "/dev/disk/by-id/";
constexpr char kMounts[] = "/proc/mounts";
constexpr char kBootMountPoint[] = "/mnt/bootdevice";
constexpr char kFileSystem[] = "vfat";
constexpr char kFloppyLabel[] = "Floppy Disk Drive";

// The medium is mounted with no mount flags and no options; the second
// mounting form asks for synchronous writes.
constexpr unsigned long kMountFlags = 0;

// The server's own virtual devices, as they appear in USB identity names.
// The last one is left out only on one of the two media numbers.
constexpr const char* kExcludedAlways[] = {"Corvex_Mgmt_SD-CARD", "Corvex_Console_Virtual_Disk",
                                           "Corvex_Virtual_DVD-ROM"};
constexpr char kExcludedOnMedia[] = "Corvex_Mgmt_LUN";
constexpr const char* kMediaNumbers[] = {"Media_0", "Media_1"};

bool Contains(const std::string& text, const char* fragment) { return text.find(fragment) != std::string::npos; }

bool IsExcluded(const std::string& label) {
  for (const char* fragment : kExcludedAlways)
    if (Contains(label, fragment)) return true;
  if (!Contains(label, kExcludedOnMedia)) return false;
  for (const char* media : kMediaNumbers)
    if (Contains(label, media)) return true;
  return false;
}


std::string LastComponent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Lines of /proc/mounts are read at most 511 characters at a time: a
// longer line comes in pieces, and each piece counts as a line.
constexpr std::size_t kMountLinePiece = 511;

// The lines of /proc/mounts split into their blank-separated fields.
std::vector<std::vector<std::string>> MountTable() {
  std::vector<std::vector<std::string>> table;
  std::string text;
  if (Platform::Get().ReadFile(kMounts, text) != 0) return table;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // A piece of 511 characters that ends a line leaves its line end to
    // the next read, an empty line.
    bool cut = false;
    if (end - start >= kMountLinePiece) {
      end = start + kMountLinePiece;
      cut = true;
    }
    std::vector<std::string> fields;
    std::size_t field = start;
    for (std::size_t i = start; i <= end; ++i) {
      if (i == end || text[i] == ' ') {
        fields.push_back(text.substr(field, i - field));
        field = i + 1;
      }
    }
    table.push_back(fields);
    start = cut ? end : end + 1;
  }
  return table;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A fresh directory named after mountPoint; empty when none can be made.
// The fixed, shared name "/tmp/mnt1/" could be a link planted by any local
// user, which mkdir -p accepts and mount follows: a link /tmp/mnt1 -> /etc
// would mount the medium over /etc, and the report would be written there.
// Its missing parents are made first, as mkdir -p makes them; one that
// cannot be made fails the creation that follows.
std::string MakeMountPoint(const std::string& mountPoint) {
  Platform::Port& port = Platform::Get();
  const std::string pattern = WithoutTrailingSlashes(mountPoint) + "XXXXXX";
  const std::size_t last = pattern.rfind('/');
  if (last != std::string::npos && last > 0) MakeDirectories(pattern.substr(0, last));
  std::string made;
  if (port.MakeTemporaryDirectory(pattern, made) != 0) return "";
  return made;
}

}  // namespace

bool MakeDirectories(const std::string& path) {
  Platform::Port& port = Platform::Get();
  bool made = !path.empty();
  for (std::size_t end = 0; made && end != std::string::npos;) {
    end = path.find('/', end + 1);
    const std::string prefix = path.substr(0, end);
    struct stat info {};
    if (port.Stat(prefix, info) == 0) made = S_ISDIR(info.st_mode);
    else made = port.MakeDirectory(prefix, 0777) == 0;
  }
  return made;
}

// The compiled expression lives for one listing, not in one process-wide
// variable replaced at each listing: the names listed are the same.
Common::list<std::string> ListDirectoryMatching(const std::string& directory, const std::string& expression) {
  Common::list<std::string> result;
  regex_t compiled;
  if (regcomp(&compiled, expression.c_str(), REG_NOSUB) != 0) return result;
  std::vector<std::string> names;
  if (Platform::Get().ListDirectory(directory, names) == 0) {
    std::vector<std::string> kept;
    for (const std::string& name : names)
      if (regexec(&compiled, name.c_str(), 0, nullptr, 0) == 0) kept.push_back(name);
    std::sort(kept.begin(), kept.end());
    for (const std::string& name : kept) result.push_back(name);
  }
  regfree(&compiled);
  return result;
}

bool IsBootDevice(const std::string& link) {
  Platform::Port& port = Platform::Get();
  struct stat info {};
  std::string target;
  if (port.Lstat(link, info) != 0 || !S_ISLNK(info.st_mode) || port.ReadLink(link, target) != 0) return false;
  const std::string device = LastComponent(target);
  for (const std::vector<std::string>& fields : MountTable()) {
    if (fields.size() < 2) continue;
    if (fields[1] == kBootMountPoint && LastComponent(fields[0]) == device) return true;
  }
  return false;
}

bool ListRemovableDevices(Common::map<std::string, std::string>& devices) {
  const Common::list<std::string> floppy = ListDirectoryMatching(kDevDirectory, "^fd0$");
  if (!floppy.empty() && *floppy.begin() == "fd0") devices[std::string(kDevDirectory) + "fd0"] = kFloppyLabel;

  bool havePending = false;
  std::string pendingPath, pendingLabel;
  for (const std::string& name : ListDirectoryMatching(kByIdDirectory, "^usb-")) {
    const std::string path = kByIdDirectory + name;
    std::string label = name.substr(4);
    if (IsExcluded(label)) continue;
    std::replace(label.begin(), label.end(), '_', ' ');
    if (!havePending) {
      havePending = true;
    } else if (path.find(pendingPath) != std::string::npos || IsBootDevice(pendingPath)) {
      // The disk is offered through its partitions (a link whose path holds
      // the pending one: "usb-A-part10" replaces "usb-A-part1" too); the
      // boot device never.
    } else {
      devices[pendingPath] = pendingLabel;
    }
    pendingPath = path;
    pendingLabel = label;
  }
  if (havePending && !IsBootDevice(pendingPath)) devices[pendingPath] = pendingLabel;
  return !devices.empty();
}

bool MountRemovableDevice(const std::string& device, std::string& mountPoint, std::string& error) {
  error.clear();
  const std::string made = MakeMountPoint(mountPoint);
  if (made.empty()) {
    error = "ERROR: could not create temporary mount point";
    return false;
  }
  const int rc = Platform::Get().Mount(device, made, kFileSystem, kMountFlags, "");
  // EBUSY is a failure here, not "already mounted": a fresh mount point
  // is never mounted already, so EBUSY means the device is held elsewhere
  // (in use by another mount or a RAID set), and a report written to the
  // empty mount point would land in /tmp while the tool says it is on the
  // medium.
  if (rc != 0) {
    char text[64];
    std::snprintf(text, sizeof text, "ERROR: could not mount device\nerrno=%d\n", -rc);
    error = text;
    return false;
  }
  mountPoint = made;
  return true;
}

bool UnmountRemovableDevice(const std::string& mountPoint) {
  return Platform::Get().Unmount(mountPoint, UMOUNT_NOFOLLOW) == 0;
}

bool MountRemovableDeviceByCommand(const std::string& device, std::string& mountPoint) {
  Platform::Port& port = Platform::Get();
  // Unmounts the device as umount does given the device: its last mount,
  // found under the path its link leads to. The fresh mount point made
  // below is never mounted already, so it needs no unmount of its own.
  std::string resolved;
  if (port.RealPath(device, resolved) != 0) resolved = device;
  std::string last;
  for (const std::vector<std::string>& fields : MountTable())
    if (fields.size() >= 2 && (fields[0] == device || fields[0] == resolved)) last = fields[1];
  if (!last.empty()) port.Unmount(last, UMOUNT_NOFOLLOW);
  const std::string made = MakeMountPoint(mountPoint);
  if (made.empty()) return false;
  if (port.Mount(device, made, kFileSystem, MS_SYNCHRONOUS, "") != 0) return false;
  mountPoint = made;
  return true;
}

}  // namespace VLKCOMMON
