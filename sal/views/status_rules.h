// The rule sets of the status evaluation, one per kind of device. A rule
// set is a table run in order; each row either tests one attribute for one
// text and files its message when it holds, or names a step that decides
// and files its own message (rules that read other attributes, other
// devices or earlier rules). Every rule that holds files its message; no
// rule stops the others.
//
// The rows are data (status_rule_tables.cpp); the steps are in
// controller_status_rules.cpp, volume_status_rules.cpp and
// device_status_rules.cpp.

#ifndef QMVLK_SAL_VIEWS_STATUS_RULES_H_
#define QMVLK_SAL_VIEWS_STATUS_RULES_H_

#include <cstddef>
#include <string>

#include "core/device.h"
#include "sal/views/status_messages.h"

namespace VLKSAL_PRIVATE {

// What a step sees: the evaluated id and device, the summary, and the one
// flag a controller evaluation carries from rule to rule.
struct StatusRuleContext {
  const std::string& deviceId;
  const Common::shared_ptr<Core::Device>& device;
  _StatusSummary& summary;
  bool cacheProblem;

  void File(const std::string& messageId, int level, int code) const;
};

// Whether the evaluated device's attribute name holds value.
inline bool Is(const StatusRuleContext& context, const char* name, const char* value) {
  return context.device->HasAttributeAndIs(name, value);
}

typedef void (*StatusRuleStep)(StatusRuleContext& context);

struct StatusRule {
  const char* attribute;  // tested to equal value; null for a step
  const char* value;
  const char* messageId;
  int level;
  int code;
  StatusRuleStep step;
};

struct StatusRuleSet {
  const StatusRule* rules;
  std::size_t count;
};

// Runs the rules in order on context's device.
void RunStatusRules(const StatusRuleSet& rules, StatusRuleContext& context);

// The rule sets.
extern const StatusRuleSet kControllerStatusRules;
extern const StatusRuleSet kArrayStatusRules;
extern const StatusRuleSet kLogicalDriveStatusRules;
extern const StatusRuleSet kPhysicalDriveStatusRules;
extern const StatusRuleSet kHostBusAdapterDriveStatusRules;
extern const StatusRuleSet kStorageEnclosureStatusRules;
extern const StatusRuleSet kTapeDriveStatusRules;
extern const StatusRuleSet kFailedControllerStatusRules;
extern const StatusRuleSet kEncryptionManagerStatusRules;

// The text id of a tape drive working in KTVM (CD-ROM emulation) mode.
inline const char* const STR_MSG_TAPE_DRIVE_KTVM_MODE = "STR_MSG_TAPE_DRIVE_KTVM_MODE";

// Controller steps.
void ControllerLockRule(StatusRuleContext& context);
void ZephcacheEnabledRule(StatusRuleContext& context);
void CacheNotInstalledRule(StatusRuleContext& context);
void CacheProblemRule(StatusRuleContext& context);
void CacheErrorDetectedRule(StatusRuleContext& context);
void CacheNotConfiguredRule(StatusRuleContext& context);
void HbaModeRules(StatusRuleContext& context);
void PortModeChangedRule(StatusRuleContext& context);

// Array and logical-drive steps.
void SplitMirrorRule(StatusRuleContext& context);
void ParityRebuildRules(StatusRuleContext& context);
void ExpansionRule(StatusRuleContext& context);
void CacheVolumeRules(StatusRuleContext& context);

// Physical-drive, failed-controller and encryption-manager steps.
void NativeSectorRule(StatusRuleContext& context);
void EraseRules(StatusRuleContext& context);
void FirmwareUpdateRule(StatusRuleContext& context);
void LockupRule(StatusRuleContext& context);
void EncryptionDisabledRule(StatusRuleContext& context);
void LockedVolumesRule(StatusRuleContext& context);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_STATUS_RULES_H_
