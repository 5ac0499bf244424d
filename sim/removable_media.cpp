#include "sim/removable_media.h"

namespace Sim {

namespace {

constexpr char kByIdDirectory[] = "/dev/disk/by-id/";
constexpr unsigned kFirstDiskMinor = 200;

}  // namespace

std::string MountsText(const std::vector<MountEntry>& mounts) {
  std::string text = "/dev/root / ext4 rw,relatime 0 0\n";
  for (const MountEntry& m : mounts) text += m.device + " " + m.mountPoint + " " + m.type + " rw 0 0\n";
  return text;
}

void AddRemovableMediaFiles(const RemovableMedia& media, const std::vector<MountEntry>& mounts, VirtualFiles& files) {
  unsigned minor = kFirstDiskMinor;
  files.AddDirectory("/tmp");  // where mount points are made
  files.AddDirectory(kByIdDirectory);
  for (const DiskLink& link : media.byId) {
    files.AddLink(kByIdDirectory + link.name, "../../" + link.device);
    if (files.Find("/dev/" + link.device) == nullptr)
      files.AddDeviceNode("/dev/" + link.device, VirtualFiles::Kind::kBlockDevice, minor++);
  }
  if (media.floppy) files.AddDeviceNode("/dev/fd0", VirtualFiles::Kind::kBlockDevice, minor++);
  files.AddTextFile("/proc/mounts", MountsText(mounts));
}

}  // namespace Sim
