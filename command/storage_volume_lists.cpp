#include "command/storage_volume_lists.h"

StorageVolumeList::StorageVolumeList(const std::string& deviceAddress) {
  Interface::CommandMod::DiscoverStorageVolumes(deviceAddress, m_volumes);
}

DiskExtentList::DiskExtentList(const std::string& volumeAddress) {
  Core::SysMod::DiscoverDiskExtents(volumeAddress, m_extents);
}
