#include "report/presenter/member_value_text.h"

#include <set>

#include "report/presenter/block_bytes.h"
#include "common/capacity_text.h"
#include "report/presenter/size_time_text.h"

namespace VLKSDL_PRIVATE {

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Members whose raw value is a count, shown in decimal.
bool IsCountMember(const std::string& name) {
  static const std::set<std::string> kCounts = {
      "bBackedOutWriteDrives",
      "bBayCount",
      "bBoxIndex",
      "bBussesForICL",
      "bCacheBatteryCount",
      "bConfiguredLogicalDrives",
      "bControllerSlotNumber",
      "bDrivesPerBus",
      "bEnclosureCount",
      "bEntrySize",
      "bExpanderCount",
      "bExternalPortCount",
      "bFibreChipCount",
      "bInternalPortCount",
      "bMaxCoalesceCommands",
      "bMaxErrorLogEntries",
      "bMemorySizeShiftFactor",
      "bMinimumRequestsForImplicitPathChange",
      "bPCISlot",
      "bPhysicalBay",
      "bPhysicalBox",
      "bSCSIBus",
      "bSCSIChipCount",
      "bSCSIID",
      "bSCSIInitiatorID",
      "bSCSILUN",
      "bSCSITargetID",
      "bSEPCount",
      "bSnapshotRISCounter",
      "dwErrorsLogged",
      "dwFixedStructureLength",
      "dwHotPlugCount",
      "dwIRQDeglitchCount",
      "dwInitiatorCount",
      "dwInterruptCount",
      "dwMaximumBlocks",
      "dwTotalStructureLength",
      "wAlarmCount",
      "wBadTargetCount",
      "wBatteryCount",
      "wBusFaults",
      "wDriveRebuildCount",
      "wEntryCount",
      "wExtendedLogicalUnitCount",
      "wFailedBatteries",
      "wMaxDriverRequests",
      "wMaximumLogicalDevicesSupported",
      "wMaximumPhysicalDevicesSupported",
      "wMaximumPhysicalDrivesPerLogicalUnit",
      "wPHYCount",
      "wParityReadErrors",
      "wParityWriteErrors",
      "wSeekCount",
      "wSpinRetries",
  };
  return kCounts.count(name) != 0;
}

// n units of unitBytes as FormatSizeText writes it (1024-based, whole
// units); a product past 64 bits is no size and leaves the member without
// a readable value.
std::string BinarySize(std::uint64_t n, std::uint64_t unitBytes) {
  std::uint64_t bytes = 0;
  if (!BlocksToBytes(n, unitBytes, bytes)) return std::string();
  return FormatSizeText(bytes, true, false, false);
}

// The eight bytes of a list "0x01 0x02 ... 0x08" as sixteen digits.
std::string AddressDigits(const std::string& raw) {
  if (raw.size() < 39) return std::string();
  std::string digits;
  for (std::string::size_type at = 2; at <= 37; at += 5) digits += raw.substr(at, 2);
  return digits;
}

}  // namespace

std::uint64_t HexTextToUInt64(const std::string& text) {
  std::string::size_type at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) at += 2;
  std::uint64_t value = 0;
  for (; at < text.size() && HexDigit(text[at]) >= 0; ++at)
    value = value * 16 + static_cast<unsigned>(HexDigit(text[at]));
  return value;
}

std::string HexTextToDecimalText(const std::string& text) { return std::to_string(HexTextToUInt64(text)); }

bool EqualsAttributeValueText(const std::string& text, const Core::AttributeValue& value) {
  return text == value.GetText();
}

std::string FormatStructureMemberValue(const std::string& name, const std::string& raw, const std::string& offset) {
  const std::uint64_t n = HexTextToUInt64(raw);
  const std::string d = HexTextToDecimalText(raw);
  if (name == "wBlockSize") return d + " Bytes Per Block";
  if (name == "dwTotalBlocks") {
    std::uint64_t bytes = 0;
    return BlocksToBytes(n, 512, bytes) ? Common::FormatSizeTBGB(bytes) : std::string();
  }
  if (name == "dwRISSize") {
    std::uint64_t bytes = 0;
    if (!BlocksToBytes(n, 512, bytes)) return std::string();
    int exponent = 0;
    const std::string number = FormatScaledSize(bytes, true, exponent, false, true);
    return number + BinaryUnitText(exponent);
  }
  if (name == "dwExpansionMemorySize") return BinarySize(n, 1024);
  if (name == "wDaughterboardSizeInMB" || name == "dwMaximumSafeFullStripeSizeMB") return BinarySize(n, 1048576);
  if (name == "wSurfaceDelay" || name == "dwDuration" || name == "dwElapsed" ||
      (name == "wTimerRemaining" && offset == "98")) {
    // Counted in tenths of a second.
    return std::to_string(n / 10) + " second(s)";
  }
  if (name == "wMNPDelay" || (name == "wTimerRemaining" && offset == "2")) return d + " minute(s)";
  if (name == "dwMaxCoalesceDelay") return d + " microseconds";
  if (name == "bPercentWriteCache" || name == "bPercentReadCache" || name == "bDefaultPercentReadCache" ||
      name == "bDefaultPercentWriteCache" || name == "bInitializationPercentageComplete") {
    return d + "%";
  }
  if (StartsWith(name, "dwOffsetTo") || StartsWith(name, "wOffsetTo") || IsCountMember(name)) return d;
  if (name == "bSASAddress" || name == "bWWID" || name == "bWWIDNumber" || (name == "bPortName" && offset == "36")) {
    return AddressDigits(raw);
  }
  if (name == "bConnectionMode" || name == "bConnectorMode") {
    if (EqualsAttributeValueText(d, Core::AttributeValue::Of<int>(0))) return "RAID";
    if (EqualsAttributeValueText(d, Core::AttributeValue::Of<int>(1))) return "HBA";
    if (EqualsAttributeValueText(d, Core::AttributeValue::Of<int>(2))) return "Mixed";
    return "Unknown";
  }
  return std::string();
}

}  // namespace VLKSDL_PRIVATE
