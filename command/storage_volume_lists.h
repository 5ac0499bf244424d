// The operating-system storage volumes of a device and the disk extents of
// a volume. The only volumes reported are an NVMe adapter's namespaces
// (sysmod/storage_volumes.cpp); no extents are reported, so that list stays
// empty and the discovery operation that walks it creates nothing.
#pragma once

#include <cstdint>
#include <string>

#include "command/cached_discovery.h"
#include "sysmod/storage_volumes.h"

class StorageVolumeList {
 public:
  explicit StorageVolumeList(const std::string& deviceAddress);

  Interface::CommandMod::AddressList m_volumes;
};

class DiskExtentList {
 public:
  explicit DiskExtentList(const std::string& volumeAddress);

  std::uint32_t Count() const { return static_cast<std::uint32_t>(m_extents.size()); }
  Common::list<DiskExtentRecord>::iterator Begin() { return m_extents.begin(); }
  Common::list<DiskExtentRecord>::iterator End() { return m_extents.end(); }

 private:
  Common::list<DiskExtentRecord> m_extents;
};
