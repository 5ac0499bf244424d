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
// The same, also telling in failed whether the controller's physical LUN
// report failed (a request that did not go through, or was answered with
// a command status or a SCSI status other than good), which leaves the
// result empty like a report that lists nothing. Told apart because the
// drives the controller knows are then reached at the controller's own
// address, whose answers are the controller's: the caller marks the failed
// read, so that a show of those drives does not end as a success. Always
// false for an address walked through CSMI.
std::uint32_t DiscoverUnmaskedPhysicalDevices(const std::string& address, DeviceAddressLists& result, bool& failed);

}  // namespace Core::SysMod
