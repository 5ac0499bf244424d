// The operating-system storage volumes of a device and the disk extents of
// a volume. The platform's enumerations report neither volumes nor extents
// (sysmod/storage_volumes.cpp), so both lists stay empty and the discovery
// operations that walk them create nothing.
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
