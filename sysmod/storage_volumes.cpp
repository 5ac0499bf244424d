#include "sysmod/storage_volumes.h"

#include "sysmod/nvme_discovery.h"

namespace Core::SysMod {

bool DiscoverStorageVolumes(const std::string& deviceAddress, Common::list<std::string>& volumes) {
  // An NVMe adapter's drives are found as its namespaces: without them the
  // adapter would show no drive at all.
  return DiscoverNvmeVolumes(deviceAddress, volumes);
}

bool DiscoverDiskExtents(const std::string&, Common::list<DiskExtentRecord>&) { return false; }

bool GetStorageVolumeGeometry(const std::string&, StorageVolumeGeometry&) { return true; }

}  // namespace Core::SysMod
