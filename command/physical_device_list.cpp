/*
 * Keeps addresses grouped by type code as the one source, and derives two lazy views from it: a
 * flat copy and a sorted index of pointers for lookup by number. An empty view counts as not
 * built, so clearing one is how a change to the groups gets noticed.
 */
#include "command/physical_device_list.h"

#include <algorithm>

#include "command/device_address_of.h"
#include "sysmod/device_address.h"

PhysicalDeviceList::PhysicalDeviceList(SCSIDevice& device) {
  Interface::CommandMod::DiscoverUnmaskedPhysicalDevices(DeviceAddressOf(device), m_byType, m_reportFailed);
}

// The number index is left out on purpose: its pointers lead into the other object's strings and
// would dangle once that object is gone.
PhysicalDeviceList::PhysicalDeviceList(const PhysicalDeviceList& other)
    : m_byType(other.m_byType), m_all(other.m_all), m_reportFailed(other.m_reportFailed) {}

PhysicalDeviceList& PhysicalDeviceList::operator=(const PhysicalDeviceList& other) {
  if (this != &other) {
    m_byType = other.m_byType;
    m_all = other.m_all;
    // The old entries point at strings the assignment above has just replaced; the next
    // FindByNumber builds new ones.
    m_byNumber.clear();
    m_reportFailed = other.m_reportFailed;
  }
  return *this;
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

// Appends without clearing, so the index must be empty on entry.
void PhysicalDeviceList::BuildNumberIndex() {
  for (const auto& entry : m_byType) {
    for (const std::string& address : entry.second) {
      m_byNumber.emplace_back(static_cast<std::uint16_t>(Core::SysMod::GetAddressNumber(address)), &address);
    }
  }
  // The order of the lists breaks ties, and the last of a number stays.
  std::stable_sort(m_byNumber.begin(), m_byNumber.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Compacts in place: an entry is dropped when its successor has the same number. Addresses a, b,
  // c numbered 3, 5, 3 sort to 3a, 3c, 5b and leave 3c, 5b.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < m_byNumber.size(); ++i) {
    if (i + 1 < m_byNumber.size() && m_byNumber[i + 1].first == m_byNumber[i].first) continue;
    m_byNumber[kept++] = m_byNumber[i];
  }
  m_byNumber.resize(kept);
  m_byNumber.shrink_to_fit();
}

std::string PhysicalDeviceList::FindByNumber(std::uint16_t number) {
  // With no addresses at all the index stays empty, and each call repeats the cheap build.
  if (m_byNumber.empty()) BuildNumberIndex();
  const auto found = std::lower_bound(m_byNumber.begin(), m_byNumber.end(), number,
                                      [](const auto& entry, std::uint16_t n) { return entry.first < n; });
  // lower_bound gives the first entry not below number, which may belong to a higher one, hence
  // the equality check.
  return found == m_byNumber.end() || found->first != number ? std::string() : *found->second;
}

std::string PhysicalDeviceList::ResolveDeviceNumber(SCSIDevice& controller, std::uint16_t number, std::uint8_t code) {
  // Indexing creates the entry for code if it is absent, even when no address is then added.
  Interface::CommandMod::AddressList& list = m_byType[code];
  Interface::CommandMod::MakeControllerAddress(DeviceAddressOf(controller), number, code, list);
  // Both views predate the list change, so they go before the lookup. This also ends any iterator
  // obtained from AllBegin.
  m_all.clear();
  m_byNumber.clear();
  // The lookup spans every type, so the address returned may be filed under a code other than the
  // one passed.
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
