#include "operations/config/write_remove_array_gaps.h"

#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/filter.h"
#include "operations/config/logical_drive_transform_checks.h"
#include "operations/config/virtual_array_factory.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/transformation_filters.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;

class WriteRemoveGapsFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (!PassArrayTransformationFilters(result, device)) return result;
    const bool gaps = device->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS);
    if (!gaps && !device->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_OK)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK);
      return result;
    }
    if (!gaps) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_NO_GAPS);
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

Core::OperationReturn WriteRemoveArrayGaps::visit(Schema::Array& array) {
  // The model is released on every path out of this scope.
  VirtualArrayFactory::ScopedModel plan(array.GetSelf());
  plan->RemoveGaps();
  return plan->Commit(false);
}

std::string WriteRemoveArrayGaps::nameImpl() const {
  return Interface::ConfigMod::Array::OPERATION_WRITE_REMOVE_ARRAY_GAPS;
}

Common::shared_ptr<Core::Filter> WriteRemoveArrayGaps::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteRemoveGapsFilter());
}

}  // namespace Operations
