#include "operations/config/write_enable_erased_drive.h"

#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/device_association.h"
#include "operations/config/write_stop_drive_erase.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Dev = Interface::NIMBMod::Device;
namespace Why = Interface::ConfigMod::UnavailableOperationReason;

class WriteEnableErasedDriveFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (device->HasAssociation(A::ASSOCIATION_DATA_DRIVE)) {
      const Common::shared_ptr<Core::DeviceAssociation> arrays = device->GetAssociation(A::ASSOCIATION_DATA_DRIVE);
      for (auto it = arrays->Begin(); it != arrays->End(); ++it) {
        if (!*it || !(*it)->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY)) continue;
        if ((*it)->HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN) ||
            (*it)->HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP)) {
          result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE);
          return result;
        }
      }
    }
    FilterControllerStatus status;
    if (!TakeFilterResult(result, status, device)) return result;
    if (!device->HasAttribute(LD::ATTR_NAME_ERASE_STATUS))
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_RUNNING);
    else if (!device->HasAttributeAndIs(LD::ATTR_NAME_ERASE_STATUS, LD::ATTR_VALUE_ERASE_STATUS_COMPLETED))
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_YET_COMPLETED);
    return result;
  }
};

}  // namespace

Core::OperationReturn WriteEnableErasedDrive::visit(Schema::LogicalDrive& drive) {
  Core::OperationReturn result;
  return UpdateDriveEraseState(result, drive, drive);
}

Core::OperationReturn WriteEnableErasedDrive::visit(Schema::PhysicalDrive& drive) {
  Core::OperationReturn result;
  return UpdateDriveEraseState(result, drive, drive);
}

std::string WriteEnableErasedDrive::nameImpl() const {
  return Interface::ConfigMod::LogicalDrive::OPERATION_WRITE_ENABLE_ERASED_DRIVE;
}

Common::shared_ptr<Core::Filter> WriteEnableErasedDrive::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteEnableErasedDriveFilter());
}

}  // namespace Operations
