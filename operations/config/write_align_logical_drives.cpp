#include "operations/config/write_align_logical_drives.h"

#include "common/string_utils.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/filter.h"
#include "operations/config/virtual_array_factory.h"
#include "operations/config/logical_drive_transform_checks.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/transformation_filters.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;

class WriteAlignLogicalDrivesFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (!PassArrayTransformationFilters(result, device)) return result;
    if (!device->HasAttributeAndIs(A::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES,
                                   A::ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NO_UNALIGNED_LOGICAL_DRIVES);
      return result;
    }
    if (!device->HasAttribute(A::ATTR_NAME_FREE_BLOCKS)) {
      result.SetAvailable(false);
      return result;
    }
    if (Common::StringToNumber<unsigned long long>(device->GetValueFor(A::ATTR_NAME_FREE_BLOCKS)) == 0) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NO_ENOUGH_SPACE_FOR_ALIGNMENT);
      return result;
    }
    if (!device->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_OK)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK);
      result.SetComment("The array status is not OK - ATTR_NAME_STATUS != OK");
      return result;
    }
    FilterArrayLDStatus logicalDrives;
    if (!TakeFilterResult(result, logicalDrives, device)) return result;
    FilterArrayLDTransformStatus transforms;
    TakeFilterResult(result, transforms, device);
    return result;
  }
};

}  // namespace

Core::OperationReturn WriteAlignLogicalDrives::visit(Schema::Array& array) {
  // The model is released on every path out of this scope.
  VirtualArrayFactory::ScopedModel plan(array.GetSelf());
  plan->AlignLogicalDrives();
  return plan->Commit(false);
}

std::string WriteAlignLogicalDrives::nameImpl() const {
  return Interface::ConfigMod::Array::OPERATION_WRITE_ALIGN_LOGICAL_DRIVES;
}

Common::shared_ptr<Core::Filter> WriteAlignLogicalDrives::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteAlignLogicalDrivesFilter());
}

}  // namespace Operations
