#include "operations/config/drive_status_rules.h"

#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;

const DriveStatusRule kRules[] = {
    // status                                 new array  array place
    {PD::ATTR_VALUE_STATUS_NOT_SUPPORTED, true, true},
    {PD::ATTR_VALUE_STATUS_FAILED, true, true},
    {PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA, false, true},
    {PD::ATTR_VALUE_STATUS_QUEUED_FOR_ERASE, true, true},
    {PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, true, true},
    {PD::ATTR_VALUE_STATUS_ERASE_COMPLETED, true, true},
    {PD::ATTR_VALUE_STATUS_ERASE_FAILED, true, true},
    {PD::ATTR_VALUE_STATUS_ERASE_ABORTED, true, true},
    {PD::ATTR_VALUE_STATUS_SIZE_NOT_VALID, true, false},
};

}  // namespace

std::span<const DriveStatusRule> DriveStatusRules() { return kRules; }

bool IsDriveStatusRuledOut(const std::string& status, DriveUse use) {
  for (const DriveStatusRule& rule : kRules) {
    if (status != rule.status) continue;
    return use == DriveUse::kNewArray ? rule.rulesOutOfNewArray : rule.rulesOutOfArrayPlace;
  }
  return false;
}

}  // namespace Operations
