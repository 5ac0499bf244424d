#include "command/cached_discovery.h"

#include <utility>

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

// Each cached discovery below holds the cache's lock only to look at and
// fill the state, never across the discovery itself (which may take
// hundreds of requests and pauses), so other threads keep using the cache
// meanwhile. A result is kept only when nothing emptied any state while it
// was read (the generation is unchanged): a write that went out during the
// discovery may have made it stale.

void DiscoverStorageAdapters(AddressList& controllers, AddressList& hostBusAdapters, AddressList& third,
                             AddressList& fourth,
                             Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate& predicate) {
  std::uint64_t generation = 0;
  bool caching = false;
  {
    CacheLock lock;
    caching = IsCommandCacheEnabled();
    const _MODROOT_CACHE_STATE& state = ModRootCacheState();
    if (caching && state.adaptersRead) {
      CopyUnlessSame(controllers, state.arrayControllers);
      CopyUnlessSame(hostBusAdapters, state.adapterList2);
      CopyUnlessSame(third, state.adapterList3);
      CopyUnlessSame(fourth, state.adapterList4);
      return;
    }
    generation = ReadCache::Generation();
  }
  if (!caching) {
    Core::SysMod::DiscoverStorageAdapters(controllers, hostBusAdapters, third, fourth, predicate);
    return;
  }
  AddressList freshControllers, freshAdapters, freshThird, freshFourth;
  Core::SysMod::DiscoverStorageAdapters(freshControllers, freshAdapters, freshThird, freshFourth, predicate);
  {
    CacheLock lock;
    _MODROOT_CACHE_STATE& state = ModRootCacheState();
    if (IsCommandCacheEnabled() && !state.adaptersRead && generation == ReadCache::Generation()) {
      state.arrayControllers = freshControllers;
      state.adapterList2 = freshAdapters;
      state.adapterList3 = freshThird;
      state.adapterList4 = freshFourth;
      for (const std::string& address : state.arrayControllers) CreateControllerCacheState(address);
      state.adaptersRead = true;
    }
  }
  controllers = std::move(freshControllers);
  hostBusAdapters = std::move(freshAdapters);
  third = std::move(freshThird);
  fourth = std::move(freshFourth);
}

void DiscoverUnmaskedPhysicalDevices(const std::string& address, PhysicalDeviceMap& devices) {
  std::uint64_t generation = 0;
  bool caching = false;
  {
    CacheLock lock;
    const _CACHE_STATE* state = CachingState(address);
    caching = state != nullptr;
    if (state != nullptr && state->physicalDevicesRead) {
      if (&devices != &state->physicalDevices) devices = state->physicalDevices;
      return;
    }
    generation = ReadCache::Generation();
  }
  if (!caching) {
    Core::SysMod::DiscoverUnmaskedPhysicalDevices(address, devices);
    return;
  }
  PhysicalDeviceMap fresh;
  Core::SysMod::DiscoverUnmaskedPhysicalDevices(address, fresh);
  {
    CacheLock lock;
    _CACHE_STATE* state = CachingState(address);
    if (state != nullptr && !state->physicalDevicesRead && generation == ReadCache::Generation()) {
      state->physicalDevices = fresh;
      state->physicalDevicesRead = true;
    }
  }
  devices = std::move(fresh);
}

void DiscoverUnmaskedPhysicalDevicesOfKind(const std::string& address, std::uint16_t code, AddressList& devices) {
  {
    CacheLock lock;
    const _CACHE_STATE* state = CachingState(address);
    if (state != nullptr && state->physicalDevicesRead) {
      const auto found = state->physicalDevices.find(code);
      devices = found == state->physicalDevices.end() ? AddressList() : found->second;
      return;
    }
  }
  PhysicalDeviceMap all;
  DiscoverUnmaskedPhysicalDevices(address, all);
  const auto found = all.find(code);
  devices = found == all.end() ? AddressList() : std::move(found->second);
}

void DiscoverLogicalDevices(const std::string& address, AddressList& devices, LogicalDriveMap& drives) {
  std::uint64_t generation = 0;
  bool caching = false;
  {
    CacheLock lock;
    const _CACHE_STATE* state = CachingState(address);
    caching = state != nullptr;
    if (state != nullptr && state->logicalDevicesRead) {
      CopyUnlessSame(devices, state->logicalDevices);
      if (&drives != &state->logicalDrives) drives = state->logicalDrives;
      return;
    }
    generation = ReadCache::Generation();
  }
  if (!caching) {
    Core::SysMod::DiscoverLogicalDevices(address, devices, drives);
    return;
  }
  AddressList freshDevices;
  LogicalDriveMap freshDrives;
  Core::SysMod::DiscoverLogicalDevices(address, freshDevices, freshDrives);
  {
    CacheLock lock;
    _CACHE_STATE* state = CachingState(address);
    if (state != nullptr && !state->logicalDevicesRead && generation == ReadCache::Generation()) {
      state->logicalDevices = freshDevices;
      state->logicalDrives = freshDrives;
      state->logicalDevicesRead = true;
    }
  }
  devices = std::move(freshDevices);
  drives = std::move(freshDrives);
}

void DiscoverStorageVolumes(const std::string& address, AddressList& volumes) {
  std::uint64_t generation = 0;
  bool caching = false;
  {
    CacheLock lock;
    const _CACHE_STATE* state = CachingState(address);
    caching = state != nullptr;
    if (state != nullptr && state->storageVolumesRead) {
      CopyUnlessSame(volumes, state->storageVolumes);
      return;
    }
    generation = ReadCache::Generation();
  }
  if (!caching) {
    Core::SysMod::DiscoverStorageVolumes(address, volumes);
    return;
  }
  AddressList fresh;
  Core::SysMod::DiscoverStorageVolumes(address, fresh);
  {
    CacheLock lock;
    _CACHE_STATE* state = CachingState(address);
    if (state != nullptr && !state->storageVolumesRead && generation == ReadCache::Generation()) {
      state->storageVolumes = fresh;
      state->storageVolumesRead = true;
    }
  }
  volumes = std::move(fresh);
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
