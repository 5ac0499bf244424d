// WriteSetEncryptionControllerPasswordSkip: turns on or off the
// controller's skipping of its boot password at boot, bit 1 of the control
// word of its local master-key cache. The visit reads the cache settings
// (page 1), changes that one bit and writes the settings back with the
// retry attempts and interval as read. Argument:
// ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD, its TRUE or FALSE value.
// Offered only under a remote key manager with a boot password set and a
// local key cache that is supported, enabled, persistent and allowed at
// least one retry.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSetEncryptionControllerPasswordSkip : public Schema::VisitorArrayController,
                                                 public Core::DeviceOperation,
                                                 public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionControllerPasswordSkip() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP_H_
