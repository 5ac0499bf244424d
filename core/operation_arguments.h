// The one way a caller hands an operation a value: an argument of the
// operation naming an attribute and its value, with the action that says how
// the operation is to take it (by default as given, explicitly). Every layer
// above the device model that fills in an operation's arguments goes through
// these.

#ifndef QMVLK_CORE_OPERATION_ARGUMENTS_H_
#define QMVLK_CORE_OPERATION_ARGUMENTS_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/attribute_value.h"
#include "core/device_operation.h"

namespace Core {

// Adds the argument name = value with action to operation.
void SetActionArgument(DeviceOperation& operation, DeviceOperation::EnAction action, const std::string& name,
                       const AttributeValue& value);

// Adds the argument name = value to operation, to be taken as given.
void SetExplicitArgument(DeviceOperation& operation, const std::string& name, const AttributeValue& value);
void SetExplicitArgument(const Common::shared_ptr<DeviceOperation>& operation, const std::string& name,
                         const AttributeValue& value);

}  // namespace Core

#endif  // QMVLK_CORE_OPERATION_ARGUMENTS_H_
