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

// The one sequence of every cached discovery below. It holds the cache's
// lock only to look at and fill the state, never across the discovery
// itself (which may take hundreds of requests and pauses), so other threads
// keep using the cache meanwhile:
// - under the lock, stateOf() names the state that may serve the result
//   (null when the cache serves none); when held(*state), serve(*state)
//   copies the kept result out and that is all;
// - with no state, direct() discovers into the caller's lists, unlocked;
// - else discover(fresh) runs unlocked, and under the lock again
//   keep(*state, fresh) stores the result when a state still serves and
//   holds none yet; last hand(fresh) gives it to the caller.
// A result read while its own state was emptied (or made again, or the
// adapter lists forgotten) is handed over but not kept: the clear came from
// a write to that controller or a cache flush while the result was read, so
// it may show what came before. With a logical drive deleted on another
// thread while the controller's logical units are read, the kept list would
// name the deleted drive to every later discovery until the next clear.
// Another controller's clear meanwhile leaves the result kept.
template <typename Fresh, typename StateOf, typename Held, typename Serve, typename Direct, typename Discover,
          typename Keep, typename Hand>
void ReadThrough(StateOf stateOf, Held held, Serve serve, Direct direct, Discover discover, Keep keep, Hand hand) {
  std::uint64_t started = 0;
  bool caching = false;
  {
    CacheLock lock;
    const auto* state = stateOf();
    caching = state != nullptr;
    if (state != nullptr && held(*state)) {
      serve(*state);
      return;
    }
    started = ReadCache::ListsClock();
  }
  if (!caching) {
    direct();
    return;
  }
  Fresh fresh;
  discover(fresh);
  {
    CacheLock lock;
    auto* state = stateOf();
    if (state != nullptr && !held(*state) && ReadCache::ListsEmptiedAt(*state) <= started) keep(*state, fresh);
  }
  hand(std::move(fresh));
}

// The modroot's state when the cache is on; the caller holds a CacheLock.
_MODROOT_CACHE_STATE* AdapterState() { return IsCommandCacheEnabled() ? &ModRootCacheState() : nullptr; }

}  // namespace

void DiscoverStorageAdapters(AddressList& controllers, AddressList& hostBusAdapters, AddressList& third,
                             AddressList& fourth,
                             Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate& predicate) {
  struct Adapters {
    AddressList controllers, hostBusAdapters, third, fourth;
  };
  ReadThrough<Adapters>(
      AdapterState, [](const _MODROOT_CACHE_STATE& state) { return state.adaptersRead; },
      [&](const _MODROOT_CACHE_STATE& state) {
        CopyUnlessSame(controllers, state.arrayControllers);
        CopyUnlessSame(hostBusAdapters, state.adapterList2);
        CopyUnlessSame(third, state.adapterList3);
        CopyUnlessSame(fourth, state.adapterList4);
      },
      [&] { Core::SysMod::DiscoverStorageAdapters(controllers, hostBusAdapters, third, fourth, predicate); },
      [&](Adapters& fresh) {
        Core::SysMod::DiscoverStorageAdapters(fresh.controllers, fresh.hostBusAdapters, fresh.third, fresh.fourth,
                                              predicate);
      },
      [](_MODROOT_CACHE_STATE& state, const Adapters& fresh) {
        state.arrayControllers = fresh.controllers;
        state.adapterList2 = fresh.hostBusAdapters;
        state.adapterList3 = fresh.third;
        state.adapterList4 = fresh.fourth;
        for (const std::string& address : state.arrayControllers) CreateControllerCacheState(address);
        state.adaptersRead = true;
      },
      [&](Adapters&& fresh) {
        controllers = std::move(fresh.controllers);
        hostBusAdapters = std::move(fresh.hostBusAdapters);
        third = std::move(fresh.third);
        fourth = std::move(fresh.fourth);
      });
}

void DiscoverUnmaskedPhysicalDevices(const std::string& address, PhysicalDeviceMap& devices) {
  bool failed = false;
  DiscoverUnmaskedPhysicalDevices(address, devices, failed);
}

void DiscoverUnmaskedPhysicalDevices(const std::string& address, PhysicalDeviceMap& devices, bool& failed) {
  struct Physical {
    PhysicalDeviceMap devices;
    bool failed = false;
  };
  ReadThrough<Physical>(
      [&] { return CachingState(address); }, [](const _CACHE_STATE& state) { return state.physicalDevicesRead; },
      [&](const _CACHE_STATE& state) {
        if (&devices != &state.physicalDevices) devices = state.physicalDevices;
        failed = state.physicalDevicesFailed;
      },
      [&] { Core::SysMod::DiscoverUnmaskedPhysicalDevices(address, devices, failed); },
      [&](Physical& fresh) { Core::SysMod::DiscoverUnmaskedPhysicalDevices(address, fresh.devices, fresh.failed); },
      [](_CACHE_STATE& state, const Physical& fresh) {
        state.physicalDevices = fresh.devices;
        state.physicalDevicesFailed = fresh.failed;
        state.physicalDevicesRead = true;
      },
      [&](Physical&& fresh) {
        devices = std::move(fresh.devices);
        failed = fresh.failed;
      });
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
  struct Logical {
    AddressList devices;
    LogicalDriveMap drives;
  };
  ReadThrough<Logical>(
      [&] { return CachingState(address); }, [](const _CACHE_STATE& state) { return state.logicalDevicesRead; },
      [&](const _CACHE_STATE& state) {
        CopyUnlessSame(devices, state.logicalDevices);
        if (&drives != &state.logicalDrives) drives = state.logicalDrives;
      },
      [&] { Core::SysMod::DiscoverLogicalDevices(address, devices, drives); },
      [&](Logical& fresh) { Core::SysMod::DiscoverLogicalDevices(address, fresh.devices, fresh.drives); },
      [](_CACHE_STATE& state, const Logical& fresh) {
        state.logicalDevices = fresh.devices;
        state.logicalDrives = fresh.drives;
        state.logicalDevicesRead = true;
      },
      [&](Logical&& fresh) {
        devices = std::move(fresh.devices);
        drives = std::move(fresh.drives);
      });
}

void DiscoverStorageVolumes(const std::string& address, AddressList& volumes) {
  ReadThrough<AddressList>(
      [&] { return CachingState(address); }, [](const _CACHE_STATE& state) { return state.storageVolumesRead; },
      [&](const _CACHE_STATE& state) { CopyUnlessSame(volumes, state.storageVolumes); },
      [&] { Core::SysMod::DiscoverStorageVolumes(address, volumes); },
      [&](AddressList& fresh) { Core::SysMod::DiscoverStorageVolumes(address, fresh); },
      [](_CACHE_STATE& state, const AddressList& fresh) {
        state.storageVolumes = fresh;
        state.storageVolumesRead = true;
      },
      [&](AddressList&& fresh) { volumes = std::move(fresh); });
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
