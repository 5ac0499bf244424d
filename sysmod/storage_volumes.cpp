/*
 * Both discoveries return false and the geometry query returns true, yet a zeroed record keeps
 * validity 0, so nothing is published.
 */
#include "sysmod/storage_volumes.h"

namespace Core::SysMod {

bool DiscoverStorageVolumes(const std::string&, Common::list<std::string>&) { return false; }

bool DiscoverDiskExtents(const std::string&, Common::list<DiskExtentRecord>&) { return false; }

bool GetStorageVolumeGeometry(const std::string&, StorageVolumeGeometry&) { return true; }

}  // namespace Core::SysMod
