// Operations::WriteManageControllerParameters: the rebuild and expand
// priorities, the POST prompt timeout, the physical-drive write cache, the
// right physical drives, the search for missing spares at boot, the
// surface analysis delay and the parallel surface scan count of one array
// controller.
//
// The first six live in the controller parameter block and change in one
// sense-modify-set cycle (controller_parameter_block.h); the surface
// settings go with SET SURFACE ANALYSIS DELAY after it. Any subset of the
// arguments may be given; with none only the sense is sent.
//
// The argument texts are not checked here (the callers check them against
// the capability tree): a text outside a table takes the encoding of any
// other text, and numbers are cut to their field or capped at their limit.
// The capability tree offers the values
// with the controller's current ones marked; the operation publishes
// nothing, so a caller re-reads the controller to see what it wrote.
//
// Availability: the controller in good status, not locked for a missing
// encryption boot password, and configured with logical drives unless it
// can switch its right physical drives.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_CONTROLLER_PARAMETERS_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_CONTROLLER_PARAMETERS_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteManageControllerParameters : public Schema::VisitorArrayController,
                                        public Core::DeviceOperation,
                                        public Core::CapabilityPublisher {
 public:
  WriteManageControllerParameters() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteManageControllerParameters() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // The next run sends the values in force again, after a configuration
  // change: a byte that already stands for its value stays as the
  // controller holds it (a range of bytes reads as one value, and the byte
  // written for a value need not be the held one: on a rapid-rebuild
  // controller holding rebuild byte 0x20, which reads as rapid low, "array
  // A delete forced" would send 0x40, a rebuild priority no one set). Holds
  // for that run only.
  void SetResendingValuesInForce(bool resending) { m_resending = resending; }

 private:
  bool m_resending = false;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_CONTROLLER_PARAMETERS_H_
