#include "sysmod/logical_device_discovery.h"

#include <vector>

#include "common/bytes.h"
#include "sysmod/device_address.h"
#include "sysmod/lun_report.h"

namespace Core::SysMod {

namespace {

constexpr std::uint8_t kExtendedFormat = 1;
constexpr std::size_t kIdentifierOffset = 8;
constexpr std::size_t kIdentifierBytes = 16;
constexpr std::size_t kExternalFlag = 4;
constexpr char kKindLocalLogicalDrive[] = "LOCAL_LOGICAL_DRIVE";

// Writes the entry's identifier into text.
void SetIdentifierText(std::string& text, const std::uint8_t* entry, bool swapWords) {
  const std::uint8_t* id = entry + kIdentifierOffset;
  text.clear();
  if (!swapWords) {
    Common::AppendHexBytes(text, id, kIdentifierBytes);
    return;
  }
  std::uint8_t swapped[kIdentifierBytes];
  for (std::size_t i = 0; i < kIdentifierBytes; ++i) swapped[i] = id[(i / 4) * 4 + 3 - i % 4];
  Common::AppendHexBytes(text, swapped, kIdentifierBytes);
}

}  // namespace

std::uint32_t DiscoverLogicalDevices(const std::string& controllerAddress, Common::list<std::string>& external,
                                     LogicalDriveAddresses& local) {
  external.clear();
  local.clear();
  AddressFields controller;
  ParseDeviceAddress(controllerAddress, controller);
  const auto mode = static_cast<std::int16_t>(ReadDecimal(controller[kFieldTransportMode]));
  const std::uint8_t operationCode = mode == kModeAacRawSrb ? kReportLogicalLunsAac : kReportLogicalLuns;

  std::vector<std::uint8_t> entries;
  const std::uint32_t count = ReadLunReport(controllerAddress, operationCode, kExtendedFormat, entries);
  const bool swapWords = controller[kFieldBoardId] == kWordSwappedIdBoardId;
  std::uint32_t reported = 0;
  // One set of fields for every entry: each sets the same ones.
  AddressFields fields = UnitFieldsOf(controller);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = entries.data() + i * kLunReportEntrySize;
    // An all-zero entry is the controller's own LUN, never a unit of it.
    if (IsEmptyLunEntry(entry)) continue;
    ++reported;
    const bool isExternal = entry[kExternalFlag] == 1;
    const auto unit = static_cast<std::uint16_t>(entry[0] | (entry[1] << 8));
    SetUnitProtocolAddress(fields, entry);
    fields[kFieldDeviceNumber] = std::to_string(unit);
    SetIdentifierText(fields[kFieldLogicalDeviceId], entry, isExternal && swapWords);
    fields[kFieldDeviceKind] = isExternal ? kKindExternalLogicalDevice : kKindLocalLogicalDevice;
    if (isExternal)
      external.push_back(JoinDeviceAddress(fields));
    else
      local[unit] = JoinDeviceAddress(fields);
  }
  return reported;
}

bool DiscoverLocalLogicalDrives(const std::string& controllerAddress, std::uint16_t driveNumber,
                                LogicalDriveAddresses& local) {
  if (local.find(driveNumber) != local.end()) return false;
  AddressFields controller;
  ParseDeviceAddress(controllerAddress, controller);
  AddressFields fields;
  fields[kFieldAdapterKey] = controller[kFieldAdapterKey];
  fields[kFieldNodePath] = controller[kFieldNodePath];
  fields[kFieldTransportMode] = std::to_string(kModeBmicLogicalDrive);
  fields[kFieldProtocolAddress] = kPrefixBmic + std::to_string(driveNumber);
  fields[kFieldSecondAddress] = controller[kFieldProtocolAddress];
  fields[kFieldDeviceKind] = kKindLocalLogicalDrive;
  fields[kFieldDeviceNumber] = std::to_string(driveNumber);
  local[driveNumber] = JoinDeviceAddress(fields);
  return true;
}

bool MakeControllerAddress(const std::string& controllerAddress, std::uint16_t deviceNumber, std::uint32_t,
                           Common::list<std::string>& addresses) {
  AddressFields controller;
  ParseDeviceAddress(controllerAddress, controller);
  if (controller[kFieldDeviceKind] != kKindArrayController) return false;
  AddressFields fields;
  fields[kFieldAdapterKey] = controller[kFieldAdapterKey];
  fields[kFieldNodePath] = controller[kFieldNodePath];
  fields[kFieldTransportMode] = std::to_string(kModeControllerSelf);
  // The controller itself, written with its digits: an empty "KVSI:" is
  // refused by the send.
  fields[kFieldProtocolAddress] = kControllerSelfAddress;
  fields[kFieldDeviceNumber] = std::to_string(deviceNumber);
  addresses.push_back(JoinDeviceAddress(fields));
  return true;
}

}  // namespace Core::SysMod
