// Operations::WriteClearControllerConfigBMIC: sends CLEAR CONTROLLER
// CONFIGURATION (0x6E) as it is, with none of the preparation of
// WriteClearConfiguration. On a controller it clears the whole
// configuration (action 1); on a physical drive it clears the
// configuration data that drive keeps (action 2, the drive's number as
// the drive specifier).
//
// It takes no arguments and tests nothing of the drives or their
// volumes: whatever the drive holds, its configuration data is cleared.
//
// Offered where the controller is healthy and reports that it accepts the
// clear (identify bit 3 of the extra controller flags).

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_CLEAR_CONTROLLER_CONFIG_BMIC_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_CLEAR_CONTROLLER_CONFIG_BMIC_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"
#include "schema/physical_drive.h"

namespace Operations {

class WriteClearControllerConfigBMIC : public Schema::VisitorArrayController,
                                       public Schema::VisitorPhysicalDrive,
                                       public Core::DeviceOperation,
                                       public Core::CapabilityPublisher {
 public:
  WriteClearControllerConfigBMIC() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteClearControllerConfigBMIC() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_CLEAR_CONTROLLER_CONFIG_BMIC_H_
