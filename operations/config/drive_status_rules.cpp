#include "operations/config/drive_status_rules.h"

#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;

const DriveStatusRule kRules[] = {
    // status                                 new array  array place  candidate
    {PD::ATTR_VALUE_STATUS_NOT_SUPPORTED, true, true, true},
    {PD::ATTR_VALUE_STATUS_FAILED, true, true, false},
    {PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA, false, true, false},
    {PD::ATTR_VALUE_STATUS_QUEUED_FOR_ERASE, true, true, true},
    {PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, true, true, true},
    {PD::ATTR_VALUE_STATUS_ERASE_COMPLETED, true, true, true},
    {PD::ATTR_VALUE_STATUS_ERASE_FAILED, true, true, true},
    {PD::ATTR_VALUE_STATUS_ERASE_ABORTED, true, true, true},
    {PD::ATTR_VALUE_STATUS_SIZE_NOT_VALID, true, false, false},
};

}  // namespace

std::span<const DriveStatusRule> DriveStatusRules() { return kRules; }

bool IsDriveStatusRuledOut(const std::string& status, DriveUse use) {
  for (const DriveStatusRule& rule : kRules) {
    if (status != rule.status) continue;
    switch (use) {
      case DriveUse::kNewArray:
        return rule.rulesOutOfNewArray;
      case DriveUse::kArrayPlace:
        return rule.rulesOutOfArrayPlace;
      case DriveUse::kTransformationCandidate:
        break;
    }
    return rule.rulesOutOfCandidate;
  }
  return false;
}

std::string WeighedDriveStatus(const Core::Device& drive) {
  if (drive.HasAttribute(PD::ATTR_NAME_STATUS) && drive.GetValueFor(PD::ATTR_NAME_STATUS).empty())
    return PD::ATTR_VALUE_STATUS_FAILED;
  return drive.GetValueFor(PD::ATTR_NAME_STATUS);
}

}  // namespace Operations
