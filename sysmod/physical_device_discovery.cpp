#include "sysmod/physical_device_discovery.h"

#include <vector>

#include "common/debug_log.h"
#include "sysmod/device_address.h"
#include "sysmod/lun_report.h"

namespace Core::SysMod {

namespace {

constexpr std::uint8_t kPhysicalFormat = 2;
constexpr std::size_t kUnitByte = 3;
constexpr std::size_t kTargetByte = 6;
constexpr std::size_t kBusByte = 7;
constexpr std::size_t kDeviceTypeByte = 16;
constexpr std::size_t kDeviceFlagsByte = 17;
constexpr std::uint8_t kSixBits = 0x3F;
constexpr std::uint8_t kTapeFlag = 0x01;

constexpr std::uint8_t kTypeDisk = 1;
constexpr std::uint8_t kTypeDiskAlternate = 2;
constexpr std::uint8_t kTypeExpander = 5;
constexpr std::uint8_t kTypeSep = 6;
constexpr std::uint8_t kTypeExternalController = 7;

struct Classification {
  const char* kind;
  std::uint16_t code;
  std::uint16_t number;
};

Classification Classify(const std::uint8_t* entry) {
  const std::uint8_t type = entry[kDeviceTypeByte];
  const auto bus = static_cast<std::uint16_t>(entry[kBusByte] & kSixBits);
  const auto index = static_cast<std::uint16_t>((bus - 1) * 256 + entry[kTargetByte]);
  switch (type) {
    case kTypeExternalController:
      return {kKindExternalArrayController, kKindCodeExternalArrayController, entry[0]};
    case kTypeDisk:
    case kTypeDiskAlternate:
      if (entry[kDeviceFlagsByte] & kTapeFlag) return {kKindTapeDrive, kKindCodeTapeDrive, index};
      return {kKindPhysicalDrive, kKindCodePhysicalDrive, index};
    case kTypeExpander:
      return {kKindExpander, kKindCodeExpander, index};
    case kTypeSep:
      return {kKindSep, kKindCodeSep, index};
    default:
      return {kKindUnknown, type, index};
  }
}

std::uint32_t DiscoverControllerPhysicalDevices(const std::string& address, const AddressFields& controller,
                                                DeviceAddressLists& result, bool& failed) {
  std::vector<std::uint8_t> entries;
  const std::uint32_t count = ReadLunReport(address, kReportPhysicalLuns, kPhysicalFormat, entries, &failed);
  std::uint32_t found = 0;
  // One set of fields for every entry: each sets the same ones.
  AddressFields fields = UnitFieldsOf(controller);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = entries.data() + i * kLunReportEntrySize;
    // Only the first unit of a device gets an address; external array
    // controllers are listed whatever their unit.
    if (entry[kDeviceTypeByte] != kTypeExternalController && (entry[kUnitByte] & kSixBits) != 0) continue;
    const Classification c = Classify(entry);
    SetUnitProtocolAddress(fields, entry);
    fields[kFieldDeviceKind] = c.kind;
    fields[kFieldDeviceNumber] = std::to_string(c.number);
    result[c.code].push_back(JoinDeviceAddress(fields));
    ++found;
  }
  return found;
}

}  // namespace

std::uint32_t DiscoverUnmaskedPhysicalDevices(const std::string& address, DeviceAddressLists& result) {
  bool failed = false;
  return DiscoverUnmaskedPhysicalDevices(address, result, failed);
}

std::uint32_t DiscoverUnmaskedPhysicalDevices(const std::string& address, DeviceAddressLists& result, bool& failed) {
  failed = false;
  result.clear();
  AddressFields fields;
  ParseDeviceAddress(address, fields);
  Common::DebugLog::PrintfMask(kPhysicalDiscoveryLogCategory, "Entered DiscoverUnmaskedPhysicalDevices");
  std::uint32_t count = 0;
  if (fields[kFieldDeviceKind] != kKindArrayController)
    count = DiscoverCSMIPhysicalDevices(address, result);
  else
    count = DiscoverControllerPhysicalDevices(address, fields, result, failed);
  Common::DebugLog::PrintfMask(kPhysicalDiscoveryLogCategory, "DiscoverUnmaskedPhysicalDevices discovered %d devices",
                               static_cast<int>(count));
  return count;
}

}  // namespace Core::SysMod
