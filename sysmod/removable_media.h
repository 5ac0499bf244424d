// Removable media: the floppy drive and USB storage devices that a file
// (a diagnostic report) can be saved onto.
//
// ListRemovableDevices offers every candidate by path with a label,
// leaving out the server's own virtual devices and the device the host
// booted from (the one mounted at "/mnt/bootdevice"); a USB disk with
// partitions is offered through its partition links. Mounting makes a
// fresh mount point with mkdtemp and mounts the device's FAT file system
// with mount(2), no flags and no options; unmounting uses umount2(2). The
// mount point stays, after an unmount as after a failed mount, as a mount
// point made by mkdir -p stays. No command is ever run. Everything goes
// through the platform port.
#pragma once

#include <string>

#include "common/list.h"
#include "common/map.h"

namespace VLKCOMMON {

// The names of directory's entries that the POSIX basic regular
// expression matches anywhere, in ascending byte order; empty when the
// directory cannot be read or the expression does not compile.
Common::list<std::string> ListDirectoryMatching(const std::string& directory, const std::string& expression);

// Adds every candidate device (path -> label); true when devices then
// holds at least one entry.
bool ListRemovableDevices(Common::map<std::string, std::string>& devices);

// True when the device that the link under "/dev/disk/by-id/" points to
// is mounted at "/mnt/bootdevice".
bool IsBootDevice(const std::string& link);

// Makes each missing directory along path, parents first, as mkdir -p
// does, and stops at the first that cannot be made; true when every one
// of them is a directory afterwards.
bool MakeDirectories(const std::string& path);

// Mounts device at a new directory named from mountPoint (its path with
// six unique characters added, "/tmp/mnt1" -> "/tmp/mnt1Ab3xYz"), which
// mountPoint then holds. On failure false with error set to
// "ERROR: could not create temporary mount point" or "ERROR: could not
// mount device\nerrno=<n>\n"; a device that is busy is not mounted. A
// failed mount leaves mountPoint unchanged.
bool MountRemovableDevice(const std::string& device, std::string& mountPoint, std::string& error);

// Unmounts mountPoint (a link there is not followed); true on success.
bool UnmountRemovableDevice(const std::string& mountPoint);

// As MountRemovableDevice, after unmounting wherever the device is
// mounted already, and with synchronous writes; true when mounted.
bool MountRemovableDeviceByCommand(const std::string& device, std::string& mountPoint);

}  // namespace VLKCOMMON
