// The rule sets of the device families and the steps whose text or test
// a table row cannot hold: texts built from attribute values, the count of
// a controller's eligible logical drives, a negated test, and the
// alignment of a logical drive against its array.

#include "report/library/rules/diagnostic_rule_sets.h"

#include <cstdint>
#include <string>

#include "common/string_utils.h"
#include "sal/controller_cache_eligibility.h"

namespace VLKSDL_PRIVATE {

void ControllerStateAndCacheRules(const Common::shared_ptr<Core::Device>& device, MessageLists& lists) {
  RunRuleTable(kControllerStateAndCacheTable, device, lists);
}

void ControllerConfigurationRules(const Common::shared_ptr<Core::Device>& device, MessageLists& lists) {
  RunRuleTable(kControllerConfigurationTable, device, lists);
}

void StorageEnclosureRules(const Common::shared_ptr<Core::Device>& device, MessageLists& lists) {
  RunRuleTable(kStorageEnclosureTable, device, lists);
}

void ArrayRules(const Common::shared_ptr<Core::Device>& device, MessageLists& lists) {
  RunRuleTable(kArrayTable, device, lists);
}

void LogicalDriveRules(const Common::shared_ptr<Core::Device>& device, MessageLists& lists) {
  RunRuleTable(kLogicalDriveTable, device, lists);
}

void PhysicalDriveRules(const Common::shared_ptr<Core::Device>& device, MessageLists& lists) {
  RunRuleTable(kPhysicalDriveTable, device, lists);
}

void CacheStateRules(const Common::shared_ptr<Core::Device>& device, MessageLists& lists) {
  RunRuleTable(kCacheStateTable, device, lists);
}

void ControllerStateRules(const Common::shared_ptr<Core::Device>& device, MessageLists& lists) {
  RunRuleTable(kControllerStateTable, device, lists);
}

void EligibleDriveCountRule(const Common::shared_ptr<Core::Device>& device, MessageLists& lists) {
  if (VLKSAL_PRIVATE::CacheServesNoEligibleLogicalDrive(device))
    AddRuleMessage(lists, RuleSeverity::kWarning, kNoEligibleLogicalDriveMessage);
}

void DisabledConfigurationRule(const Common::shared_ptr<Core::Device>& device, MessageLists& lists) {
  const RuleRow* reason = FirstHoldingRow(kDisabledConfigurationTable, device);
  if (reason == nullptr || reason->message == nullptr) return;
  std::string text(kDisabledConfigurationPrefix);
  text.append(reason->message);
  AddRuleMessage(lists, RuleSeverity::kWarning, text);
}

// A locked-up controller always gets its message; its lock-up code, when
// its low 16 bits are not 0, is shown as four hexadecimal digits.
void FailedControllerRules(const Common::shared_ptr<Core::Device>& device, MessageLists& lists) {
  static const char kCode[] = "ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE";
  std::string text(kLockupMessageHead);
  if (device->HasAttribute(kCode)) {
    const std::uint16_t code = static_cast<std::uint16_t>(Common::StringToNumber(device->GetValueFor(kCode)));
    if (code != 0) {
      text.append(" (code: ");
      text.append(Common::WordToHexString(code));
      text.append("h)");
    }
  }
  text.append(kLockupMessageTail);
  AddRuleMessage(lists, RuleSeverity::kCritical, text);
}

void LogicalDriveEraseRule(const Common::shared_ptr<Core::Device>& device, MessageLists& lists) {
  RunRuleTable(kLogicalDriveEraseTable, device, lists);
}

// A caching volume is hidden by design and gets no message.
void HiddenLogicalDriveRule(const Common::shared_ptr<Core::Device>& device, MessageLists& lists) {
  if (device->HasAttributeAndIs("ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE") &&
      !device->HasAttributeAndIs("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE")) {
    AddRuleMessage(lists, RuleSeverity::kInfo, kHiddenLogicalDriveMessage);
  }
}

// The data offset counts 512-byte blocks and the array's alignment size
// bytes: the drive is aligned when its offset is a whole number of
// alignment units. A drive without a parent, or an array without an
// alignment size of at least one block, is never told.
void LogicalDriveAlignmentRule(const Common::shared_ptr<Core::Device>& device, MessageLists& lists) {
  static const char kAlignment[] = "ATTR_NAME_ALIGNMENT_SIZE";
  static const char kOffset[] = "ATTR_NAME_DATA_OFFSET";
  if (!device->HasParent()) return;
  const Common::shared_ptr<Core::Device> array = device->GetParent();
  if (!array || !array->HasAttribute(kAlignment) || !device->HasAttribute(kOffset)) return;
  const std::uint64_t alignment = Common::StringToNumber<std::uint64_t>(array->GetValueFor(kAlignment));
  const std::uint64_t offset = Common::StringToNumber<std::uint64_t>(device->GetValueFor(kOffset));
  const std::uint64_t blocks = alignment >> 9;
  if (blocks == 0) return;
  if (offset % blocks != 0) AddRuleMessage(lists, RuleSeverity::kWarning, kUnalignedLogicalDriveMessage);
}

void PhysicalDriveEraseRule(const Common::shared_ptr<Core::Device>& device, MessageLists& lists) {
  RunRuleTable(kPhysicalDriveEraseTable, device, lists);
}

void UnsupportedDriveRule(const Common::shared_ptr<Core::Device>& device, MessageLists& lists) {
  RunRuleTable(kUnsupportedDriveTable, device, lists);
}

// The drive's model and, when known, the lowest firmware revision that
// mends it, as the drive reports them.
void FirmwareUpdateRule(const Common::shared_ptr<Core::Device>& device, MessageLists& lists) {
  static const char kMinimum[] = "ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION";
  std::string text(kFirmwareUpdateMessage);
  text.append(device->GetValueFor("ATTR_NAME_DRIVE_MODEL"));
  if (device->HasAttribute(kMinimum)) {
    text.append(kMinimumFirmwarePart);
    text.append(device->GetValueFor(kMinimum));
  }
  AddRuleMessage(lists, RuleSeverity::kWarning, text);
}

}  // namespace VLKSDL_PRIVATE
