#include "sysmod/storage_volumes.h"

#include "sysmod/nvme_discovery.h"

namespace Core::SysMod {

bool DiscoverStorageVolumes(const std::string& deviceAddress, Common::list<std::string>& volumes) {
  return DiscoverNvmeVolumes(deviceAddress, volumes);
}

bool DiscoverDiskExtents(const std::string&, Common::list<DiskExtentRecord>&) { return false; }

bool GetStorageVolumeInfo(const std::string&, StorageVolumeInfo&) { return true; }

}  // namespace Core::SysMod
