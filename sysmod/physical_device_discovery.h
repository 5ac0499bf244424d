// The physical devices behind a controller or host bus adapter, filed by
// device type code. For a family controller ("ARRAY_CONTROLLER") they come
// from its physical LUN report (format 2): drives, tape drives, expanders,
// enclosure processors and external array controllers, one address for the
// first unit of each device; any other address is walked through CSMI.
#pragma once

#include <cstdint>
#include <string>

#include "sysmod/csmi_discovery.h"

namespace Core::SysMod {

inline constexpr std::uint32_t kPhysicalDiscoveryLogCategory = 8;

// Empties result, then fills it; returns the number of addresses.
std::uint32_t DiscoverUnmaskedPhysicalDevices(const std::string& address, DeviceAddressLists& result);

}  // namespace Core::SysMod
