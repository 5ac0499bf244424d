#include "report/presenter/member_value_text.h"

#include <cstddef>
#include <string_view>
#include <unordered_map>

#include "common/capacity_text.h"
#include "common/interned_name.h"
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

// How a member's raw value is shown, chosen by the member's name.
enum class MemberRule {
  kBlockSize,        // "n Bytes Per Block"
  kTotalBlocks,      // 512-byte blocks as a size in TB or GB
  kRISSize,          // 512-byte blocks as a size with a binary unit
  kKiB,              // KiB as a size
  kMiB,              // MiB as a size
  kTenthsOfSeconds,  // tenths of a second as whole seconds
  kTimerRemaining,   // seconds at offset 98, minutes at offset 2
  kMinutes,
  kMicroseconds,
  kPercent,
  kCount,            // the number in decimal
  kAddress,          // eight bytes as sixteen digits
  kPortName,         // an address at offset 36
  kConnectionMode,   // "RAID", "HBA", "Mixed" or "Unknown"
};

struct NameHasher {
  std::size_t operator()(std::string_view name) const { return Common::NameHash(name); }
};

// The rules by member name: a table rather than a chain of comparisons, as
// nearly every member of a report is looked up here.
const std::unordered_map<std::string_view, MemberRule, NameHasher>& MemberRules() {
  static const std::unordered_map<std::string_view, MemberRule, NameHasher> rules = {
      {"wBlockSize", MemberRule::kBlockSize},
      {"dwTotalBlocks", MemberRule::kTotalBlocks},
      {"dwRISSize", MemberRule::kRISSize},
      {"dwExpansionMemorySize", MemberRule::kKiB},
      {"wDaughterboardSizeInMB", MemberRule::kMiB},
      {"dwMaximumSafeFullStripeSizeMB", MemberRule::kMiB},
      {"wSurfaceDelay", MemberRule::kTenthsOfSeconds},
      {"dwDuration", MemberRule::kTenthsOfSeconds},
      {"dwElapsed", MemberRule::kTenthsOfSeconds},
      {"wTimerRemaining", MemberRule::kTimerRemaining},
      {"wMNPDelay", MemberRule::kMinutes},
      {"dwMaxCoalesceDelay", MemberRule::kMicroseconds},
      {"bPercentWriteCache", MemberRule::kPercent},
      {"bPercentReadCache", MemberRule::kPercent},
      {"bDefaultPercentReadCache", MemberRule::kPercent},
      {"bDefaultPercentWriteCache", MemberRule::kPercent},
      {"bInitializationPercentageComplete", MemberRule::kPercent},
      {"bSASAddress", MemberRule::kAddress},
      {"bWWID", MemberRule::kAddress},
      {"bWWIDNumber", MemberRule::kAddress},
      {"bPortName", MemberRule::kPortName},
      {"bConnectionMode", MemberRule::kConnectionMode},
      {"bConnectorMode", MemberRule::kConnectionMode},
      // Counts.
      {"bBackedOutWriteDrives", MemberRule::kCount},
      {"bBayCount", MemberRule::kCount},
      {"bBoxIndex", MemberRule::kCount},
      {"bBussesForICL", MemberRule::kCount},
      {"bCacheBatteryCount", MemberRule::kCount},
      {"bConfiguredLogicalDrives", MemberRule::kCount},
      {"bControllerSlotNumber", MemberRule::kCount},
      {"bDrivesPerBus", MemberRule::kCount},
      {"bEnclosureCount", MemberRule::kCount},
      {"bEntrySize", MemberRule::kCount},
      {"bExpanderCount", MemberRule::kCount},
      {"bExternalPortCount", MemberRule::kCount},
      {"bFibreChipCount", MemberRule::kCount},
      {"bInternalPortCount", MemberRule::kCount},
      {"bMaxCoalesceCommands", MemberRule::kCount},
      {"bMaxErrorLogEntries", MemberRule::kCount},
      {"bMemorySizeShiftFactor", MemberRule::kCount},
      {"bMinimumRequestsForImplicitPathChange", MemberRule::kCount},
      {"bPCISlot", MemberRule::kCount},
      {"bPhysicalBay", MemberRule::kCount},
      {"bPhysicalBox", MemberRule::kCount},
      {"bSCSIBus", MemberRule::kCount},
      {"bSCSIChipCount", MemberRule::kCount},
      {"bSCSIID", MemberRule::kCount},
      {"bSCSIInitiatorID", MemberRule::kCount},
      {"bSCSILUN", MemberRule::kCount},
      {"bSCSITargetID", MemberRule::kCount},
      {"bSEPCount", MemberRule::kCount},
      {"bSnapshotRISCounter", MemberRule::kCount},
      {"dwErrorsLogged", MemberRule::kCount},
      {"dwFixedStructureLength", MemberRule::kCount},
      {"dwHotPlugCount", MemberRule::kCount},
      {"dwIRQDeglitchCount", MemberRule::kCount},
      {"dwInitiatorCount", MemberRule::kCount},
      {"dwInterruptCount", MemberRule::kCount},
      {"dwMaximumBlocks", MemberRule::kCount},
      {"dwTotalStructureLength", MemberRule::kCount},
      {"wAlarmCount", MemberRule::kCount},
      {"wBadTargetCount", MemberRule::kCount},
      {"wBatteryCount", MemberRule::kCount},
      {"wBusFaults", MemberRule::kCount},
      {"wDriveRebuildCount", MemberRule::kCount},
      {"wEntryCount", MemberRule::kCount},
      {"wExtendedLogicalUnitCount", MemberRule::kCount},
      {"wFailedBatteries", MemberRule::kCount},
      {"wMaxDriverRequests", MemberRule::kCount},
      {"wMaximumLogicalDevicesSupported", MemberRule::kCount},
      {"wMaximumPhysicalDevicesSupported", MemberRule::kCount},
      {"wMaximumPhysicalDrivesPerLogicalUnit", MemberRule::kCount},
      {"wPHYCount", MemberRule::kCount},
      {"wParityReadErrors", MemberRule::kCount},
      {"wParityWriteErrors", MemberRule::kCount},
      {"wSeekCount", MemberRule::kCount},
      {"wSpinRetries", MemberRule::kCount},
  };
  return rules;
}

// The rule of a member, or null when its name has none. Offsets to other
// parts of a structure are counts too.
const MemberRule* RuleOf(const std::string& name) {
  static const MemberRule kOffsetRule = MemberRule::kCount;
  const auto found = MemberRules().find(name);
  if (found != MemberRules().end()) return &found->second;
  if (StartsWith(name, "dwOffsetTo") || StartsWith(name, "wOffsetTo")) return &kOffsetRule;
  return nullptr;
}

// n units of unitBytes as FormatSizeText writes it (1024-based, whole
// units). The sized members are at most 32 bits wide, so the product fits
// 64 bits.
std::string BinarySize(std::uint64_t n, std::uint64_t unitBytes) {
  return FormatSizeText(n * unitBytes, true, false, false);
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
  const MemberRule* rule = RuleOf(name);
  if (rule == nullptr) return std::string();
  const std::uint64_t n = HexTextToUInt64(raw);
  switch (*rule) {
    case MemberRule::kBlockSize:
      return std::to_string(n) + " Bytes Per Block";
    // The capacity text `VLKSAL_PRIVATE::FormatSizeTBGB` of the 512-byte blocks.
    case MemberRule::kTotalBlocks:
      return Common::FormatSizeTBGB(n * 512);
    case MemberRule::kRISSize: {
      int exponent = 0;
      const std::string number = FormatScaledSize(n * 512, true, exponent, false, true);
      return number + BinaryUnitText(exponent);
    }
    case MemberRule::kKiB:
      return BinarySize(n, 1024);
    case MemberRule::kMiB:
      return BinarySize(n, 1048576);
    case MemberRule::kTimerRemaining:
      if (offset == "2") return std::to_string(n) + " minute(s)";
      if (offset != "98") return std::string();
      [[fallthrough]];
    case MemberRule::kTenthsOfSeconds:
      return std::to_string(n / 10) + " second(s)";
    case MemberRule::kMinutes:
      return std::to_string(n) + " minute(s)";
    case MemberRule::kMicroseconds:
      return std::to_string(n) + " microseconds";
    case MemberRule::kPercent:
      return std::to_string(n) + "%";
    case MemberRule::kCount:
      return std::to_string(n);
    case MemberRule::kPortName:
      if (offset != "36") return std::string();
      [[fallthrough]];
    case MemberRule::kAddress:
      return AddressDigits(raw);
    case MemberRule::kConnectionMode: {
      const std::string d = std::to_string(n);
      if (EqualsAttributeValueText(d, Core::AttributeValue::Of<int>(0))) return "RAID";
      if (EqualsAttributeValueText(d, Core::AttributeValue::Of<int>(1))) return "HBA";
      if (EqualsAttributeValueText(d, Core::AttributeValue::Of<int>(2))) return "Mixed";
      return "Unknown";
    }
  }
  return std::string();
}

}  // namespace VLKSDL_PRIVATE
