#include "core/operation_arguments.h"

#include "core/device.h"

namespace Core {

void SetActionArgument(DeviceOperation& operation, DeviceOperation::EnAction action, const std::string& name,
                       const AttributeValue& value) {
  operation.SetArgument(DeviceOperation::Argument(action, Attribute(name, value)));
}

void SetExplicitArgument(DeviceOperation& operation, const std::string& name, const AttributeValue& value) {
  SetActionArgument(operation, DeviceOperation::ACTION_EXPLICIT, name, value);
}

void SetExplicitArgument(const Common::shared_ptr<DeviceOperation>& operation, const std::string& name,
                         const AttributeValue& value) {
  SetExplicitArgument(*operation, name, value);
}

}  // namespace Core
