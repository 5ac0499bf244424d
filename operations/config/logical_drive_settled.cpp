#include "operations/config/logical_drive_settled.h"

#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "operations/framework/filter_support.h"

namespace Operations {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
using FilterSupport::Is;

}  // namespace

void RefuseUnsettledLogicalDrive(Core::FilterReturn& result, const Common::shared_ptr<Core::Device>& drive) {
  if (result.IsAvailable() && Is(drive, LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_NOT_CONFIGURED))
    result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_CONFIGURED);
  if (result.IsAvailable() && Is(drive, LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS))
    result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING);
}

}  // namespace Operations
