// What the simulated machine shows of its removable storage: the udev
// links under /dev/disk/by-id/, the disks' block nodes under /dev/, the
// floppy drive /dev/fd0 and the mount table /proc/mounts.
#pragma once

#include <string>
#include <vector>

#include "sim/platform_sections.h"
#include "sim/virtual_files.h"

namespace Sim {

// The /proc/mounts text of mounts: "device mountPoint type rw 0 0" lines,
// the root file system first.
std::string MountsText(const std::vector<MountEntry>& mounts);

// Adds the links and nodes of media, and /proc/mounts for mounts.
void AddRemovableMediaFiles(const RemovableMedia& media, const std::vector<MountEntry>& mounts, VirtualFiles& files);

}  // namespace Sim
