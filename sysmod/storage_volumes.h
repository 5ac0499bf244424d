// The operating-system storage volumes of a device and their disk extents
// (partitions). On this platform neither enumeration adds anything and the
// geometry query publishes no value.
#pragma once

#include <cstdint>
#include <string>

#include "common/list.h"

// One disk extent of a storage volume.
struct DiskExtentRecord {
  std::string partitionScheme;  // extents are created only for "GPT"
  std::string extentGuid;
  std::string extentTypeGuid;
  std::uint32_t extentNumber = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::string mountPoint;
};

namespace Core::SysMod {

// Geometry and bus ids of a storage volume; the caller zeroes it and
// publishes only the values whose validity bit is set. Adapter discovery
// calls it `Core::SysMod::StorageVolumeInfo`; storage-volume discovery, which
// lays out its fields, gives this name.
struct StorageVolumeGeometry {
  enum Validity : std::uint16_t {
    kUsableBlocks = 1u << 0,
    kBlockSize = 1u << 1,
    kNativeBlockSize = 1u << 2,
    kCylinders = 1u << 3,
    kHeads = 1u << 4,
    kSectors = 1u << 5,
    kBusId = 1u << 6,
    kTargetId = 1u << 7,
    kLunId = 1u << 8,
  };
  std::uint16_t validity = 0;
  std::uint64_t usableBlocks = 0;
  std::uint64_t blockSize = 0;
  std::uint64_t nativeBlockSize = 0;
  std::uint64_t cylinders = 0;
  std::uint64_t heads = 0;
  std::uint64_t sectors = 0;
  std::uint8_t busId = 0;
  std::uint8_t targetId = 0;
  std::uint8_t lunId = 0;
};

// False, with volumes unchanged.
bool DiscoverStorageVolumes(const std::string& deviceAddress, Common::list<std::string>& volumes);
// False, with extents unchanged.
bool DiscoverDiskExtents(const std::string& volumeAddress, Common::list<DiskExtentRecord>& extents);
// True, with info as the caller set it (`Core::SysMod::GetStorageVolumeInfo`).
bool GetStorageVolumeGeometry(const std::string& volumeAddress, StorageVolumeGeometry& info);

}  // namespace Core::SysMod
