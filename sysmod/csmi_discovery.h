// The devices behind a SAS host bus adapter, found by walking its SAS
// topology through the CSMI control node: the adapter's phy report, then
// depth first the SMP REPORT GENERAL and DISCOVER functions of every
// expander, and an INQUIRY through the SSP pass-through for every end
// device. Each device is recorded once, by SAS address, and becomes a
// device address of transport mode 2 with "CSMI:" protocol addresses.
#pragma once

#include <cstdint>
#include <string>

#include "common/list.h"
#include "common/map.h"
#include "sysmod/csmi_pass_through.h"

namespace Core::SysMod {

inline constexpr std::uint32_t kCsmiDiscoveryLogCategory = 8;
// Pause before each expander phy's DISCOVER.
inline constexpr std::uint32_t kCsmiDiscoverPauseMs = 50;

#pragma pack(push, 1)
// One device found. Kind codes: 0x10 direct-access end device, 0x1D
// enclosure services, 0x20 edge and 0x30 fan-out expander (an expander's
// attached device type shifted into the high nibble).
struct CSMIPhysicalDeviceInfo {
  std::uint8_t kind;
  std::uint8_t phy;  // the adapter phy through which it is reached
  std::uint8_t sasAddress[8];
  std::uint8_t parentPhy;  // 0 on an adapter phy
  std::uint8_t parentSasAddress[8];
  std::uint8_t attachedPhy;  // adapter phy index or parent expander phy
};
#pragma pack(pop)
static_assert(sizeof(CSMIPhysicalDeviceInfo) == 20);
static_assert(offsetof(CSMIPhysicalDeviceInfo, parentPhy) == 10);
static_assert(offsetof(CSMIPhysicalDeviceInfo, attachedPhy) == 19);

inline constexpr std::uint8_t kCsmiKindDirectAccess = 0x10;
inline constexpr std::uint8_t kCsmiKindEnclosure = 0x1D;

using CSMIDeviceRecords = Common::map<std::uint64_t, CSMIPhysicalDeviceInfo>;
using DeviceAddressLists = Common::map<std::uint16_t, Common::list<std::string>>;

// An expander as the SMP pass-through names it.
struct SMPTarget {
  std::uint8_t phy = 0;
  std::uint8_t port = 0;
  std::uint8_t sasAddress[8] = {};
  std::uint8_t numberOfPhys = 0;
};

// Walks the adapter named by adapterAddress; result gets, per device type
// code, the addresses found. Returns the number of addresses.
std::uint32_t DiscoverCSMIPhysicalDevices(const std::string& adapterAddress, DeviceAddressLists& result);

// The steps of the walk, on the adapter's open node.
bool CSMIReportGeneral(CSMIContext& context, DeviceNode& node, SMPTarget& target);
bool CSMIDiscoverPhy(CSMIContext& context, DeviceNode& node, const SMPTarget& target, CSMIDeviceRecords& records,
                     std::uint8_t phy);
void AddCSMIEndDevice(CSMIContext& context, DeviceNode& node, const CSMIPhyEntity& entity, bool hasParent,
                      const CSMITarget& parent, CSMIDeviceRecords& records, std::uint8_t phy);
void AddCSMIExpander(CSMIContext& context, DeviceNode& node, const CSMIPhyEntity& entity, bool hasParent,
                     const CSMITarget& parent, CSMIDeviceRecords& records, std::uint8_t phy);

// The SAS address bytes read as a little-endian number.
std::uint64_t GetCSMIDeviceKey(const CSMIPhysicalDeviceInfo& record);

}  // namespace Core::SysMod
