// DeviceOperationCreatorBase: makes new operation objects of one class.
//
// The operation framework keeps one creator per operation name in a
// process-wide pool (core/operation_registration.h). Enabling an operation
// for a device type asks the creator for the one object that every device
// of that type then lists; registration also calls Create once just to
// learn the operation's name, and drops that object again.
//
//   Core::RegisterDeviceOperation(
//       ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
//       Common::shared_ptr<DeviceOperationCreatorBase>(
//           new DeviceOperationCreator<Operations::ReadArrayControllerInfo>()),
//       true);

#ifndef QMVLK_CORE_DEVICE_OPERATION_CREATOR_H_
#define QMVLK_CORE_DEVICE_OPERATION_CREATOR_H_

#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/device_operation.h"

class DeviceOperationCreatorBase {
 public:
  virtual ~DeviceOperationCreatorBase() = default;
  // A new operation object on every call.
  virtual Common::shared_ptr<Core::DeviceOperation> Create() = 0;
};

// Creates a default-constructed Op on each call.
template <typename Op>
class DeviceOperationCreator : public DeviceOperationCreatorBase {
 public:
  Common::shared_ptr<Core::DeviceOperation> Create() override {
    return Common::shared_ptr<Core::DeviceOperation>(new Op());
  }
};

#endif  // QMVLK_CORE_DEVICE_OPERATION_CREATOR_H_
