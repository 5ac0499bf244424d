// Operations::WriteSetInjectFault: asks a controller to inject a firmware
// fault on itself, for fault testing: after the time to the first fault it
// locks up (the default) or loops, with a second time between faults. One
// INJECT FAULT (0xFA) with a 512-byte record: bytes 0-3 the time to the
// first fault (argument ATTR_NAME_INJECT_FAULT_TIME_TO_FIRST_ERROR, default
// 1), 4-7 the time between faults (ATTR_NAME_INJECT_FAULT_TIME_BETWEEN_ERRORS,
// default 0), 8-11 the failure type (ATTR_NAME_INJECT_FAULT_TYPE: 1 infinite
// loop, 2 lockup and any other text), every other byte zero. The times are
// decimal texts; a minus sign wraps to 32 bits, no digit gives 0.
//
// The result is the command's: a controller that refuses or does not
// answer fails the operation with the command's status fields, so a fault
// that was never injected is not reported as injected.
//
// Always available.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_SET_INJECT_FAULT_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_SET_INJECT_FAULT_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSetInjectFault : public Schema::VisitorArrayController,
                            public Core::DeviceOperation,
                            public Core::CapabilityPublisher {
 public:
  WriteSetInjectFault() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteSetInjectFault() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_SET_INJECT_FAULT_H_
