// The logical devices of a controller, as a list in the enumerator's order
// and by logical drive number, filled at construction from the command
// layer's cached discovery. A drive number the controller's report did not
// list is found all the same: its "BMIC:" address is built from the number.
#pragma once

#include <cstdint>
#include <string>

#include "command/cached_discovery.h"
#include "command/protocol_devices.h"

class LogicalDeviceList {
 public:
  explicit LogicalDeviceList(SCSIDevice& controller);

  // The entry for number, or the map's end when even the built address
  // cannot be added.
  Interface::CommandMod::LogicalDriveMap::iterator FindLogicalDrive(std::uint16_t number);

  Interface::CommandMod::AddressList m_addresses;
  Interface::CommandMod::LogicalDriveMap m_byNumber;
  std::string m_controllerAddress;
};
