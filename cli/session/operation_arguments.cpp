#include "cli/session/operation_arguments.h"

void SetActionArgument(Core::DeviceOperation& operation, Core::DeviceOperation::EnAction action,
                       const std::string& name, const Core::AttributeValue& value) {
  operation.SetArgument(Core::DeviceOperation::Argument(action, Core::Attribute(name, value)));
}

void SetExplicitArgument(Core::DeviceOperation& operation, const std::string& name,
                         const Core::AttributeValue& value) {
  SetActionArgument(operation, Core::DeviceOperation::ACTION_EXPLICIT, name, value);
}

void SetExplicitArgument(const Common::shared_ptr<Core::DeviceOperation>& operation, const std::string& name,
                         const Core::AttributeValue& value) {
  SetExplicitArgument(*operation, name, value);
}
