/*
 * Offers the operation for a drive only once its erase has completed, by putting one test of the
 * erase status after the checks of DriveEraseStateChange, the base class that carries out the
 * change.
 */
#include "operations/config/write_enable_erased_drive.h"

#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"

namespace Operations {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace Why = Interface::ConfigMod::UnavailableOperationReason;

class WriteEnableErasedDriveFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    // The shared checks run first, and their refusal is returned as it stands, so the reason below
    // cannot replace it.
    if (!DriveEraseStateChange::PassEraseStateFilters(result, device)) return result;
    // A drive that has no erase status at all is refused here too.
    if (!device->HasAttributeAndIs(LD::ATTR_NAME_ERASE_STATUS, LD::ATTR_VALUE_ERASE_STATUS_COMPLETED))
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_YET_COMPLETED);
    return result;
  }
};

}  // namespace

std::string WriteEnableErasedDrive::nameImpl() const {
  return Interface::ConfigMod::LogicalDrive::OPERATION_WRITE_ENABLE_ERASED_DRIVE;
}

Common::shared_ptr<Core::Filter> WriteEnableErasedDrive::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteEnableErasedDriveFilter());
}

}  // namespace Operations
