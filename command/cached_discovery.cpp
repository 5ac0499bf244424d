#include "command/cached_discovery.h"

#include "sysmod/adapter_discovery.h"
#include "sysmod/logical_device_discovery.h"
#include "sysmod/physical_device_discovery.h"
#include "sysmod/storage_volumes.h"

namespace Interface::CommandMod {

namespace {

// The controller's state when both switches let it serve discovery
// results; the caller holds a CacheLock.
_CACHE_STATE* CachingState(const std::string& address) {
  if (!IsCommandCacheEnabled() || !IsControllerCacheEnabled(address)) return nullptr;
  return FindControllerCacheState(address);
}

void CopyUnlessSame(AddressList& to, const AddressList& from) {
  if (&to != &from) to = from;
}

}  // namespace

void DiscoverStorageAdapters(AddressList& controllers, AddressList& hostBusAdapters, AddressList& third,
                             AddressList& fourth,
                             Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate& predicate) {
  CacheLock lock;
  if (!IsCommandCacheEnabled()) {
    Core::SysMod::DiscoverStorageAdapters(controllers, hostBusAdapters, third, fourth, predicate);
    return;
  }
  _MODROOT_CACHE_STATE& state = ModRootCacheState();
  if (!state.adaptersRead) {
    Core::SysMod::DiscoverStorageAdapters(state.arrayControllers, state.adapterList2, state.adapterList3,
                                          state.adapterList4, predicate);
    for (const std::string& address : state.arrayControllers)
      if (IsCommandCacheEnabled()) CreateControllerCacheState(address);
    state.adaptersRead = true;
  }
  CopyUnlessSame(controllers, state.arrayControllers);
  CopyUnlessSame(hostBusAdapters, state.adapterList2);
  CopyUnlessSame(third, state.adapterList3);
  CopyUnlessSame(fourth, state.adapterList4);
}

void DiscoverUnmaskedPhysicalDevices(const std::string& address, PhysicalDeviceMap& devices) {
  CacheLock lock;
  _CACHE_STATE* state = CachingState(address);
  if (state == nullptr) {
    Core::SysMod::DiscoverUnmaskedPhysicalDevices(address, devices);
    return;
  }
  if (!state->physicalDevicesRead) {
    Core::SysMod::DiscoverUnmaskedPhysicalDevices(address, state->physicalDevices);
    state->physicalDevicesRead = true;
  }
  if (&devices != &state->physicalDevices) devices = state->physicalDevices;
}

void DiscoverLogicalDevices(const std::string& address, AddressList& devices, LogicalDriveMap& drives) {
  CacheLock lock;
  _CACHE_STATE* state = CachingState(address);
  if (state == nullptr) {
    Core::SysMod::DiscoverLogicalDevices(address, devices, drives);
    return;
  }
  if (!state->logicalDevicesRead) {
    Core::SysMod::DiscoverLogicalDevices(address, state->logicalDevices, state->logicalDrives);
    state->logicalDevicesRead = true;
  }
  CopyUnlessSame(devices, state->logicalDevices);
  if (&drives != &state->logicalDrives) drives = state->logicalDrives;
}

void DiscoverStorageVolumes(const std::string& address, AddressList& volumes) {
  CacheLock lock;
  _CACHE_STATE* state = CachingState(address);
  if (state == nullptr) {
    Core::SysMod::DiscoverStorageVolumes(address, volumes);
    return;
  }
  if (!state->storageVolumesRead) {
    Core::SysMod::DiscoverStorageVolumes(address, state->storageVolumes);
    state->storageVolumesRead = true;
  }
  CopyUnlessSame(volumes, state->storageVolumes);
}

void DiscoverLocalLogicalDrive(const std::string& address, std::uint16_t number, LogicalDriveMap& drives) {
  if (drives.find(number) != drives.end()) return;
  Core::SysMod::DiscoverLocalLogicalDrives(address, number, drives);
}

bool MakeControllerAddress(const std::string& address, std::uint16_t number, std::uint32_t typeCode,
                           AddressList& addresses) {
  return Core::SysMod::MakeControllerAddress(address, number, typeCode, addresses);
}

}  // namespace Interface::CommandMod
