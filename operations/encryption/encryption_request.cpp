#include "operations/encryption/encryption_request.h"

#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/nimbmod_operation_return.h"

namespace Operations::EncryptionDetail {

bool FitsField(const std::string& text, std::size_t width, Core::OperationReturn& result) {
  if (text.size() <= width) return true;
  if (result.IsSuccess())
    FailWithReason(result, Interface::ConfigMod::ArrayController::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT);
  return false;
}

void FailWithReason(Core::OperationReturn& result, const char* reason) {
  result = Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
  result.SetAttribute(Core::Attribute(Interface::NIMBMod::OperationReturn::ATTR_NAME_OPERATION_FAILURE_REASON, reason));
}

bool HasController(Schema::ArrayController* controller, Core::OperationReturn& result) {
  if (controller != nullptr) return true;
  if (result.IsSuccess()) result = Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
  return false;
}

}  // namespace Operations::EncryptionDetail
