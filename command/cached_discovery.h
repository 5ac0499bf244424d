// The command layer's discovery calls: the storage adapters, found once per
// process while the command cache is on, and the physical devices, logical
// devices and storage volumes of a controller, kept in its cache state
// (command/read_cache.h) until that is cleared. Every result is handed out
// as a copy. With the command cache off, or the controller's cache off or
// missing, each call runs the system access layer's enumeration directly.
//
// Also the one forwarding call of the discovery lists that builds an
// address without sending: the controller's own address for a device
// number.
#pragma once

#include <cstdint>
#include <string>

#include "command/read_cache.h"
#include "common/list.h"
#include "common/map.h"
#include "sysmod/storage_adapter_predicate.h"

namespace Interface::CommandMod {

using PhysicalDeviceMap = Common::map<std::uint16_t, AddressList>;
using LogicalDriveMap = Common::map<std::uint16_t, std::string>;

// The first cached call fills the module's adapter lists through its
// predicate and creates a cache state for every array controller in the
// first list; later cached calls get copies whatever their predicate.
void DiscoverStorageAdapters(AddressList& controllers, AddressList& hostBusAdapters, AddressList& third,
                             AddressList& fourth,
                             Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate& predicate);

void DiscoverUnmaskedPhysicalDevices(const std::string& address, PhysicalDeviceMap& devices);
// The same, also telling whether the physical LUN report behind the result
// failed (kept with it in the cache).
void DiscoverUnmaskedPhysicalDevices(const std::string& address, PhysicalDeviceMap& devices, bool& failed);
// The addresses DiscoverUnmaskedPhysicalDevices files under one kind code
// (empty when none), copied alone: the callers that look for one kind of
// device per enclosure need no copy of every drive's address.
void DiscoverUnmaskedPhysicalDevicesOfKind(const std::string& address, std::uint16_t code, AddressList& devices);
void DiscoverLogicalDevices(const std::string& address, AddressList& devices, LogicalDriveMap& drives);
void DiscoverStorageVolumes(const std::string& address, AddressList& volumes);

// Adds the "BMIC:" address of drive number to drives unless it holds the
// number; no cache, no command.
void DiscoverLocalLogicalDrive(const std::string& address, std::uint16_t number, LogicalDriveMap& drives);

bool MakeControllerAddress(const std::string& address, std::uint16_t number, std::uint32_t typeCode,
                           AddressList& addresses);

}  // namespace Interface::CommandMod
