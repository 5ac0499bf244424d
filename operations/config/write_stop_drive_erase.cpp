#include "operations/config/write_stop_drive_erase.h"

#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "operations/config/logical_drive_transform_checks.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"

namespace Operations {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Dev = Interface::NIMBMod::Device;
namespace Why = Interface::ConfigMod::UnavailableOperationReason;

bool IsLogicalDrive(const Core::Device& device) {
  return device.HasAttributeAndIs(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
}

bool IsSanitizePattern(const Core::Device& drive) {
  for (const char* pattern : {PD::ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE, PD::ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE,
                              PD::ATTR_VALUE_ERASE_PATTERN_OVERWRITE, PD::ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN})
    if (drive.HasAttributeAndIs(LD::ATTR_NAME_ERASE_PATTERN, pattern)) return true;
  return false;
}

class WriteStopDriveEraseFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (IsLogicalDrive(*device)) {
      FilterIsNotBackupLogicalDevice backup;
      if (!TakeFilterResult(result, backup, device)) return result;
    }
    if (!DriveEraseStateChange::PassEraseStateFilters(result, device)) return result;
    if (device->HasAttributeAndIs(LD::ATTR_NAME_ERASE_STATUS, LD::ATTR_VALUE_ERASE_STATUS_COMPLETED)) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_COMPLETED);
      return result;
    }
    if (device->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) && IsSanitizePattern(*device)) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_CANNOT_BE_STOPPED);
      result.SetComment("Sanitize erase is running on a Vespra controller.");
      return result;
    }
    if (device->HasAttributeAndIs(PD::ATTR_NAME_SANITIZE_ERASE_RUNNING, PD::ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE)) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_CANNOT_BE_STOPPED);
      result.SetComment("Sanitize erase is running on a non Vespra controller.");
    }
    return result;
  }
};

}  // namespace

std::string WriteStopDriveErase::nameImpl() const {
  return Interface::ConfigMod::LogicalDrive::OPERATION_WRITE_STOP_DRIVE_ERASE;
}

Common::shared_ptr<Core::Filter> WriteStopDriveErase::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteStopDriveEraseFilter());
}

}  // namespace Operations
