// The one way the command line's handlers hand an operation a value the
// user gave: an argument of the operation naming an attribute and its value,
// with the action that says how the operation is to take it (by default as
// given, explicitly).

#ifndef QMVLK_CLI_SESSION_OPERATION_ARGUMENTS_H_
#define QMVLK_CLI_SESSION_OPERATION_ARGUMENTS_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/attribute_value.h"
#include "core/device.h"
#include "core/device_operation.h"

// Adds the argument name = value with action to operation.
void SetActionArgument(Core::DeviceOperation& operation, Core::DeviceOperation::EnAction action,
                       const std::string& name, const Core::AttributeValue& value);

// Adds the argument name = value to operation, to be taken as given.
void SetExplicitArgument(Core::DeviceOperation& operation, const std::string& name,
                         const Core::AttributeValue& value);
void SetExplicitArgument(const Common::shared_ptr<Core::DeviceOperation>& operation, const std::string& name,
                         const Core::AttributeValue& value);

#endif  // QMVLK_CLI_SESSION_OPERATION_ARGUMENTS_H_
