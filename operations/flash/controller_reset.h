// Two controller writes that go with flashing, each one controller
// command without data and without arguments:
//
//   WriteSoftResetArrayController (OPERATION_WRITE_SOFT_RESET_ARRAY_
//       CONTROLLER) sends 0x40: the controller restarts, making a flashed
//       firmware current. The reset itself may cut the command off, so a
//       command that never came back (a low-level error) is a success; a
//       refusal the controller delivered (its command status, CHECK
//       CONDITION) is recorded as the failure it is. Always offered.
//   WriteToggleActiveRomImage (OPERATION_WRITE_TOGGLE_ACTIVE_ROM_IMAGE)
//       sends 0xFC: the controller switches to its other ROM image; a
//       failure is recorded. Offered on controllers that pass the
//       controller-status filter, except those reporting that they have
//       no recovery ROM (ATTR_VALUE_UNAVAILABLE_REASON_RECOVERY_ROM_NOT_
//       SUPPORTED).
//
// Neither waits for the controller afterwards nor reads it again.

#ifndef QMVLK_OPERATIONS_FLASH_CONTROLLER_RESET_H_
#define QMVLK_OPERATIONS_FLASH_CONTROLLER_RESET_H_

#include <string>

#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSoftResetArrayController : public Schema::VisitorArrayController, public Core::DeviceOperation {
 public:
  WriteSoftResetArrayController() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
};

class WriteToggleActiveRomImage : public Schema::VisitorArrayController, public Core::DeviceOperation {
 public:
  WriteToggleActiveRomImage() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_CONTROLLER_RESET_H_
