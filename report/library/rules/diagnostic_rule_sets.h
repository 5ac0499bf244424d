// The diagnostic rule sets of the device families, the tables they run and
// the steps of the rules that build their texts or read more than one
// device's attributes. RuleSetsFor (diagnostic_messages.h) chooses the
// rule sets by device type.

#ifndef QMVLK_REPORT_LIBRARY_RULES_DIAGNOSTIC_RULE_SETS_H_
#define QMVLK_REPORT_LIBRARY_RULES_DIAGNOSTIC_RULE_SETS_H_

#include "report/library/rules/rule_rows.h"

namespace VLKSDL_PRIVATE {

// Rule sets, one per table family, in the order a device type runs them.
void ControllerStateAndCacheRules(const Common::shared_ptr<Core::Device>& device, MessageLists& lists);
void ControllerConfigurationRules(const Common::shared_ptr<Core::Device>& device, MessageLists& lists);
void FailedControllerRules(const Common::shared_ptr<Core::Device>& device, MessageLists& lists);
void StorageEnclosureRules(const Common::shared_ptr<Core::Device>& device, MessageLists& lists);
void ArrayRules(const Common::shared_ptr<Core::Device>& device, MessageLists& lists);
void LogicalDriveRules(const Common::shared_ptr<Core::Device>& device, MessageLists& lists);
void PhysicalDriveRules(const Common::shared_ptr<Core::Device>& device, MessageLists& lists);

// Controller state and cache (controller_state_rule_table.cpp).
extern const RuleTable kControllerStateAndCacheTable;
extern const RuleTable kCacheStateTable;
extern const RuleTable kControllerStateTable;
extern const char* const kNoEligibleLogicalDriveMessage;
void CacheStateRules(const Common::shared_ptr<Core::Device>& device, MessageLists& lists);
void ControllerStateRules(const Common::shared_ptr<Core::Device>& device, MessageLists& lists);
// Warns, outside HBA mode, when the controller has drives but its cache
// serves none of its data or split-mirror primary logical drives.
void EligibleDriveCountRule(const Common::shared_ptr<Core::Device>& device, MessageLists& lists);

// Controller configuration and encryption
// (controller_configuration_rule_table.cpp).
extern const RuleTable kControllerConfigurationTable;
extern const RuleTable kDisabledConfigurationTable;
extern const char* const kDisabledConfigurationPrefix;
void DisabledConfigurationRule(const Common::shared_ptr<Core::Device>& device, MessageLists& lists);

// Failed controllers, enclosures and arrays (enclosure_array_rule_table.cpp).
extern const RuleTable kStorageEnclosureTable;
extern const RuleTable kArrayTable;
extern const char* const kLockupMessageHead;
extern const char* const kLockupMessageTail;

// Logical drives (logical_drive_rule_table.cpp).
extern const RuleTable kLogicalDriveTable;
extern const RuleTable kLogicalDriveEraseTable;
extern const char* const kHiddenLogicalDriveMessage;
extern const char* const kUnalignedLogicalDriveMessage;
void LogicalDriveEraseRule(const Common::shared_ptr<Core::Device>& device, MessageLists& lists);
void HiddenLogicalDriveRule(const Common::shared_ptr<Core::Device>& device, MessageLists& lists);
void LogicalDriveAlignmentRule(const Common::shared_ptr<Core::Device>& device, MessageLists& lists);

// Physical drives (physical_drive_rule_table.cpp).
extern const RuleTable kPhysicalDriveTable;
extern const RuleTable kPhysicalDriveEraseTable;
extern const RuleTable kUnsupportedDriveTable;
extern const char* const kFirmwareUpdateMessage;
extern const char* const kMinimumFirmwarePart;
void PhysicalDriveEraseRule(const Common::shared_ptr<Core::Device>& device, MessageLists& lists);
void UnsupportedDriveRule(const Common::shared_ptr<Core::Device>& device, MessageLists& lists);
void FirmwareUpdateRule(const Common::shared_ptr<Core::Device>& device, MessageLists& lists);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_LIBRARY_RULES_DIAGNOSTIC_RULE_SETS_H_
