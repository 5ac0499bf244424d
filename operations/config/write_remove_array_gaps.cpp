#include "operations/config/write_remove_array_gaps.h"

#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/filter.h"
#include "operations/config/array_layout_filter.h"
#include "operations/config/virtual_array_factory.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;

// The array's logical drives leave gaps between them, and the array is
// otherwise in order.
bool HasGaps(Core::FilterReturn& result, const Common::shared_ptr<Core::Device>& device) {
  const bool gaps = device->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS);
  if (!gaps && !device->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_OK)) {
    result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK);
    return false;
  }
  if (!gaps) {
    result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_NO_GAPS);
    return false;
  }
  return true;
}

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

// `WriteRemoveGapsFilter`: an array whose layout has gaps.
Common::shared_ptr<Core::Filter> WriteRemoveArrayGaps::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new ArrayLayoutFilter(&HasGaps));
}

}  // namespace Operations
