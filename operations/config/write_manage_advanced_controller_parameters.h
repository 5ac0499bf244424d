// Operations::WriteManageAdvancedControllerParameters: the performance
// tuning of one array controller: RAID 1 write buffering, the surface
// analysis inconsistency event notification, degraded performance
// optimization, elevator sort, the inconsistency repair policy, the queue
// depth, firmware request coalescing, failing drives with SMART errors,
// the flexible latency scheduler (FLS) and the monitor-and-performance
// (MNP) delay.
//
// All but the MNP delay change in one sense-modify-set cycle of the
// controller parameter block (controller_parameter_block.h), the set sent
// only when an argument was given; the MNP delay follows with SET MNP
// DELAY. The argument texts are not checked here: a value outside its
// table takes the setting's off, automatic or default encoding, and an MNP
// delay that is negative or past 1440 minutes is sent as 1440.
//
// The capability tree (advanced_parameter_capabilities.cpp) groups the
// tuning values into the default, video-on-demand and custom performance
// profiles; the visit reads only the individual parameters.
//
// Availability: the controller in good status, configured with logical
// drives, and supporting VOD tuning or FLS.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteManageAdvancedControllerParameters : public Schema::VisitorArrayController,
                                                public Core::DeviceOperation,
                                                public Core::CapabilityPublisher {
 public:
  WriteManageAdvancedControllerParameters() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteManageAdvancedControllerParameters() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // The largest MNP delay, in minutes.
  static constexpr unsigned kMaxMnpDelay = 1440;

  // The next run sends the values in force again, after a configuration
  // change: a byte that already stands for its value stays as the
  // controller holds it (a range of bytes reads as one value, and the byte
  // written for a value need not be the held one: an elevator byte of 2
  // reads as disabled, and "array A delete forced" would send 1, a byte no
  // one set). Holds for that run only.
  void SetResendingValuesInForce(bool resending) { m_resending = resending; }

 private:
  bool m_resending = false;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS_H_
