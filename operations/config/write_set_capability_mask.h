// WriteSetCapabilityMask: the module root's write that sets the
// process-wide capability flags (core/global_capability_mask.h).
//
// Each argument (action ACTION_EXPLICIT) names one flag by its attribute
// name and gives its ENABLE or DISABLE value; arguments apply in the order
// they were set. Another value leaves the flag as it is. An argument with
// another action or an unknown name ends the run with
// ATTR_VALUE_STATUS_ARGUMENT_INVALID (and an empty argument name); flags
// set by earlier arguments stay set.
//
// Always available on the root; its capabilities list the thirteen flags,
// the ENABLE value first, current as the flags stand when listed.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_SET_CAPABILITY_MASK_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_SET_CAPABILITY_MASK_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "core/mod_root.h"

namespace Operations {

class WriteSetCapabilityMask : public Schema::VisitorModRoot,
                               public Core::DeviceOperation,
                               public Core::CapabilityPublisher {
 public:
  WriteSetCapabilityMask() : Core::DeviceOperation(kMaskOnDemand) {}

  Core::OperationReturn visit(Schema::ModRoot& root) override;
  using Core::DeviceOperation::visit;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(
      Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_SET_CAPABILITY_MASK_H_
