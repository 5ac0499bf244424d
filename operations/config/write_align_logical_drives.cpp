#include "operations/config/write_align_logical_drives.h"

#include "common/string_utils.h"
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

// The array holds logical drives out of alignment, and the free space and
// the status to align them. With the shared checks around it in
// ArrayLayoutFilter, this serves as `WriteAlignLogicalDrivesFilter`.
bool CanAlign(Core::FilterReturn& result, const Common::shared_ptr<Core::Device>& device) {
  if (!device->HasAttributeAndIs(A::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES,
                                 A::ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE)) {
    result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NO_UNALIGNED_LOGICAL_DRIVES);
    return false;
  }
  if (!device->HasAttribute(A::ATTR_NAME_FREE_BLOCKS)) {
    result.SetAvailable(false);
    return false;
  }
  if (Common::StringToNumber<unsigned long long>(device->GetValueFor(A::ATTR_NAME_FREE_BLOCKS)) == 0) {
    result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NO_ENOUGH_SPACE_FOR_ALIGNMENT);
    return false;
  }
  if (!device->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_OK)) {
    result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK);
    result.SetComment("The array status is not OK - ATTR_NAME_STATUS != OK");
    return false;
  }
  return true;
}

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
  return Common::shared_ptr<Core::Filter>(new ArrayLayoutFilter(&CanAlign));
}

}  // namespace Operations
