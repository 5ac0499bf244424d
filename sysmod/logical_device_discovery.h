// The logical devices behind a controller, turned from the controller's
// address into device addresses without any knowledge of the device tree:
// the controller's logical units from its extended logical LUN report
// (its own logical drives and the logical devices of external arrays seen
// through it), the address of one logical drive built from its number, and
// the address by which a device number is reached through the controller
// itself.
#pragma once

#include <cstdint>
#include <string>

#include "common/list.h"
#include "common/map.h"

namespace Core::SysMod {

// The board id (field 1) of the controller whose external units report
// their 16-byte identifier with each 4-byte group reversed.
inline constexpr char kWordSwappedIdBoardId[] = "1E5C1601";

using LogicalDriveAddresses = Common::map<std::uint16_t, std::string>;

// Empties both containers, then files each reported unit: external units
// appended to external, local ones stored in local by unit number (a later
// entry replaces an earlier one). Returns the number of units reported, 0
// when the report was not read.
std::uint32_t DiscoverLogicalDevices(const std::string& controllerAddress, Common::list<std::string>& external,
                                     LogicalDriveAddresses& local);

// Adds the "BMIC:" address of drive number; false, with nothing changed,
// when local already holds that number. Sends nothing.
bool DiscoverLocalLogicalDrives(const std::string& controllerAddress, std::uint16_t driveNumber,
                                LogicalDriveAddresses& local);

// Appends the address of device number reached through the controller
// itself; false when the address is not a controller's. The type code is
// not used. Sends nothing.
bool MakeControllerAddress(const std::string& controllerAddress, std::uint16_t deviceNumber, std::uint32_t typeCode,
                           Common::list<std::string>& addresses);

}  // namespace Core::SysMod
