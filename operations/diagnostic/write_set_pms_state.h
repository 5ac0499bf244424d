// Operations::WriteSetPMSState: starts (0xA7) or stops (0xA9) a
// controller's performance monitoring, by ATTR_NAME_PMS_STATE. A start the
// controller refuses because monitoring already runs (sense key 5, ASC
// 0x20) carries the failure reason PMS_ALREADY_ENABLED; any other refused
// start ATTR_VALUE_STATUS_NOT_SUPPORTED.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_WRITE_SET_PMS_STATE_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_WRITE_SET_PMS_STATE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSetPMSState : public Schema::VisitorArrayController,
                         public Core::DeviceOperation,
                         public Core::CapabilityPublisher {
 public:
  WriteSetPMSState() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteSetPMSState() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// The availability both performance-monitoring operations share: the
// controller of the device has logical drives (as a signed decimal count
// other than 0); otherwise CONTROLLER_NOT_CONFIGURED. A device without a
// controller is not applicable.
Core::FilterReturn ApplyConfiguredControllerTest(const Common::shared_ptr<Core::Device>& device);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_WRITE_SET_PMS_STATE_H_
