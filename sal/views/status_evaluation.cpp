/*
 * Walks a device tree and files status messages into one summary shared by the whole walk. For
 * each device a rule set is looked up by type and run with a fresh context; the walk then goes to
 * the encryption manager and the children. The overlay function runs such a walk on a summary of
 * its own and reduces it to an icon name. A walk also changes global state, because it registers
 * each child with the device manager.
 */
#include "sal/views/status_evaluation.h"

#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_failed_array_controller.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_non_corvex_physical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/attributes/storagemod_tape_drive.h"
#include "sal/sal_globals.h"
#include "sal/views/sal_categories.h"
#include "sal/views/status_rules.h"

namespace VLKSAL_PRIVATE {

namespace {

namespace SM = Interface::StorageMod;

// The rule set of a device type; null for a type without rules.
const StatusRuleSet* RulesFor(const std::string& type) {
  struct Row {
    const char* type;
    const StatusRuleSet* rules;
  };
  // The table holds addresses of the rule sets, not copies, and the first row with an equal type
  // wins. Both physical drive types share one set. A new device type files no messages of its own
  // until it has a row here.
  static const Row kRows[] = {
      {SM::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, &kControllerStatusRules},
      {SM::Array::ATTR_VALUE_TYPE_ARRAY, &kArrayStatusRules},
      {SM::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE, &kLogicalDriveStatusRules},
      {SM::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, &kPhysicalDriveStatusRules},
      {SM::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN, &kPhysicalDriveStatusRules},
      {SM::NonCorvexPhysicalDrive::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE, &kHostBusAdapterDriveStatusRules},
      {SM::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, &kStorageEnclosureStatusRules},
      {SM::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE, &kTapeDriveStatusRules},
      {SM::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER, &kFailedControllerStatusRules},
  };
  for (const Row& row : kRows) {
    if (type == row.type) return row.rules;
  }
  return nullptr;
}

}  // namespace

// Can be const although it files a message: summary is a reference member, so only the object it
// refers to changes.
void StatusRuleContext::File(const std::string& messageId, int level, int code) const {
  AddStatusMessage(summary, _StatusMessage(deviceId, messageId, level, code));
}

void RunStatusRules(const StatusRuleSet& rules, StatusRuleContext& context) {
  for (std::size_t i = 0; i < rules.count; ++i) {
    const StatusRule& rule = rules.rules[i];
    // A row with a step must be recognised first, since its attribute is null and must not reach
    // the attribute test. Steps receive the context itself, not a copy, so a flag set by one row
    // is seen by the later rows; row order therefore matters.
    if (rule.step != nullptr) {
      rule.step(context);
    } else if (context.device->HasAttributeAndIs(rule.attribute, rule.value)) {
      context.File(rule.messageId, rule.level, rule.code);
    }
  }
}

void EvaluateStatusMessages(const std::string& deviceId, Common::shared_ptr<Core::Device> device,
                            _StatusSummary& summary, bool recurse) {
  if (!device) return;
  const std::string type = device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
  // The id is tested before the type because an encryption manager is evaluated with its
  // controller's device. By type alone the controller's rules would run a second time under the
  // ":EM" id. The return also keeps this call from visiting the controller's children.
  if (HasIdSuffix(deviceId, ":EM")) {
    StatusRuleContext context{deviceId, device, summary, false};
    RunStatusRules(kEncryptionManagerStatusRules, context);
    return;
  }
  // Such an id files nothing and its children are not visited, even with recurse.
  if (HasIdSuffix(deviceId, ":CC")) return;

  // A type without rules is not the end of the walk: its children are still evaluated below. Each
  // context starts with cacheProblem false, so the flag cannot pass from one device to another.
  if (const StatusRuleSet* rules = RulesFor(type)) {
    StatusRuleContext context{deviceId, device, summary, false};
    RunStatusRules(*rules, context);
  }
  if (!recurse) return;

  namespace AC = SM::ArrayController;
  if (type == AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER &&
      device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_SUPPORTED, AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE)) {
    EvaluateStatusMessages(deviceId + ":EM", device, summary, false);
  }
  for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it) {
    const Common::shared_ptr<Core::Device> child = *it;
    if (!child) continue;
    const std::string childId = child->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
    // Registered before its own evaluation, so the child can already be found by id while its
    // rules and those of its subtree run.
    SALGlobals.m_deviceManager.AddDevice(childId, child);
    EvaluateStatusMessages(childId, child, summary, true);
  }
}

bool IsCachedLogicalDriveNotLast(Common::shared_ptr<Core::Device> logicalDrive) {
  namespace LD = SM::LogicalDrive;
  const char* const kDelete = "OPERATION_WRITE_DELETE_LOGICAL_DRIVE";
  if (!logicalDrive) return false;
  if (!logicalDrive->HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN))
    return false;
  // Three conditions must hold together: the delete is not offered, it is listed as unavailable,
  // and the listed entry gives exactly the reason below. A null entry counts as no.
  if (logicalDrive->HasOperation(kDelete)) return false;
  if (!logicalDrive->HasUnavailableOperation(kDelete)) return false;
  const Common::shared_ptr<Core::AttributeSource> entry = logicalDrive->GetUnavailableOperation(kDelete);
  return entry && entry->HasAttributeAndIs("ATTR_NAME_UNAVAILABLE_REASON",
                                           "ATTR_VALUE_UNAVAILABLE_REASON_NOT_LAST_CACHE_LOGICAL_DRIVE_IN_CACHE_ARRAY");
}

std::string GetStatusOverlay(const std::string& deviceId, Common::shared_ptr<Core::Device> device) {
  _StatusSummary summary;
  // A null device files nothing, so the result is then "ICON_OVERLAY_STATUS_OK". With recurse
  // true, one failed drive deep below a controller is enough to mark the controller.
  EvaluateStatusMessages(deviceId, device, summary, true);
  return StatusOverlayOf(summary);
}

}  // namespace VLKSAL_PRIVATE
