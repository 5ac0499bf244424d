#include "command/logical_device_list.h"

#include "command/device_address_of.h"

LogicalDeviceList::LogicalDeviceList(SCSIDevice& controller) : m_controllerAddress(DeviceAddressOf(controller)) {
  Interface::CommandMod::DiscoverLogicalDevices(m_controllerAddress, m_addresses, m_byNumber);
}

Interface::CommandMod::LogicalDriveMap::iterator LogicalDeviceList::FindLogicalDrive(std::uint16_t number) {
  auto found = m_byNumber.find(number);
  if (found != m_byNumber.end()) return found;
  Interface::CommandMod::DiscoverLocalLogicalDrive(m_controllerAddress, number, m_byNumber);
  return m_byNumber.find(number);
}
