#include "operations/config/sep_support_filter.h"

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_sep.h"

namespace Operations {

Core::FilterReturn SEPSupportFilter::Apply(Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result;
  if (m_onlySeps && (!device || device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE) !=
                                    Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP))
    return result;
  // A write is offered only to a SEP that keeps its setting: anything else,
  // no device included, is not applicable.
  const Schema::SEP* sep = dynamic_cast<const Schema::SEP*>(device.get());
  if (sep != nullptr && m_supports(*sep)) return result;
  result.SetUnavailableReason(Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
  return result;
}

}  // namespace Operations
