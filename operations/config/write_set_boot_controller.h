// Operations::WriteSetBootController: makes an array controller the
// server's boot controller, the first record of the system ROM's boot
// controller order (sysmod/boot_order.h), adding a record for it first
// when the order has none.
//
// Offered only offline, on a machine whose ROM variables are reached
// through the legacy interface (never EFI), for a controller with a known
// slot, and when the order can be read there. A controller is found in the
// order by (slot, subsystem id): a slot above 255 cannot be held by a
// record and is refused (ATTR_VALUE_STATUS_ARGUMENT_INVALID naming
// ATTR_NAME_SLOT) rather than taken for another slot's low byte.
//
// No parameters.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_SET_BOOT_CONTROLLER_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_SET_BOOT_CONTROLLER_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSetBootController : public Schema::VisitorArrayController,
                               public Core::DeviceOperation,
                               public Core::CapabilityPublisher {
 public:
  WriteSetBootController() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteSetBootController() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_SET_BOOT_CONTROLLER_H_
