// One row of an operation set: device type T offers operation Op.
//
// The operation sets register their rows at start-up, each row in the same
// steps: the type is made known with its registry list (the first list
// registered for a type name stays), a creator of Op is handed to the
// registration, and the set's own reference to the creator is dropped. A
// creator that the pool kept lives on there; one that was not pooled (its
// operation name was pooled already, or the pair was recorded before) is
// destroyed right away.
//
//   Operations::RegisterCreatorRow<Schema::ArrayController,
//                                  Operations::DiscoverArrays>(
//       ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, false);
//
// With enable set the pair is enabled at once; otherwise it waits for
// Core::EnableDeviceOperation. Operations are enabled in call order, and
// that order is the order in which re-enumeration runs a type's operations.

#ifndef QMVLK_OPERATIONS_FRAMEWORK_CREATOR_UNIT_H_
#define QMVLK_OPERATIONS_FRAMEWORK_CREATOR_UNIT_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device_operation_creator.h"
#include "core/operation_registration.h"
#include "core/operation_registry.h"

namespace Operations {

template <typename DeviceT, typename Op>
void RegisterCreatorRow(const std::string& typeName, bool enable) {
  Core::RegisterDeviceType(typeName,
                           &DeviceOperationRegistry<DeviceT>::sm_operations);
  Common::shared_ptr<DeviceOperationCreatorBase> creator(
      new DeviceOperationCreator<Op>());
  Core::RegisterDeviceOperation(typeName, creator, enable);
}

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_CREATOR_UNIT_H_
