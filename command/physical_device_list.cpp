#include "command/physical_device_list.h"

#include "command/device_address_of.h"
#include "sysmod/device_address.h"

PhysicalDeviceList::PhysicalDeviceList(SCSIDevice& device) {
  Interface::CommandMod::DiscoverUnmaskedPhysicalDevices(DeviceAddressOf(device), m_byType);
}

std::uint32_t PhysicalDeviceList::Count(std::uint8_t code) {
  const auto found = m_byType.find(code);
  return found == m_byType.end() ? 0 : static_cast<std::uint32_t>(found->second.size());
}

Interface::CommandMod::AddressList::iterator PhysicalDeviceList::Begin(std::uint8_t code) {
  return m_byType[code].begin();
}

Interface::CommandMod::AddressList::iterator PhysicalDeviceList::End(std::uint8_t code) { return m_byType[code].end(); }

void PhysicalDeviceList::BuildFlatList() {
  if (!m_all.empty()) return;
  for (auto& entry : m_byType)
    for (const std::string& address : entry.second) m_all.push_back(address);
}

Interface::CommandMod::AddressList::iterator PhysicalDeviceList::AllBegin() {
  BuildFlatList();
  return m_all.begin();
}

Interface::CommandMod::AddressList::iterator PhysicalDeviceList::AllEnd() { return m_all.end(); }

std::string PhysicalDeviceList::FindByNumber(std::uint16_t number) {
  if (m_byNumber.empty()) {
    BuildFlatList();
    for (const std::string& address : m_all)
      m_byNumber[static_cast<std::uint16_t>(Core::SysMod::GetAddressNumber(address))] = address;
  }
  const auto found = m_byNumber.find(number);
  return found == m_byNumber.end() ? std::string() : found->second;
}

std::string PhysicalDeviceList::ResolveDeviceNumber(SCSIDevice& controller, std::uint16_t number, std::uint8_t code) {
  Interface::CommandMod::AddressList& list = m_byType[code];
  Interface::CommandMod::MakeControllerAddress(DeviceAddressOf(controller), number, code, list);
  m_all.clear();
  m_byNumber.clear();
  return FindByNumber(number);
}

std::uint8_t PhysicalDeviceList::GetDeviceType(const std::string& address) {
  return Core::SysMod::GetDeviceKind(address);
}

std::int32_t PhysicalDeviceList::GetAddressField1(const std::string& address) {
  return Core::SysMod::GetCSMIPort21(address);
}

std::int32_t PhysicalDeviceList::GetAddressField2(const std::string& address) {
  return Core::SysMod::GetCSMIPort24(address);
}

std::string PhysicalDeviceList::GetParentAddress(const std::string& address) {
  return Core::SysMod::GetProtocolAddressText(address);
}

std::string PhysicalDeviceList::GetPortAddress(const std::string& address) {
  return Core::SysMod::GetCSMISASAddressText24(address);
}

void PhysicalDeviceList::GetLunAddress(const std::string& address, std::uint8_t* lun) {
  Core::SysMod::GetLunAddress(address, lun);
}
