// WriteSetEncryptionSetServerName: stores a key server name of up to 64
// bytes in the controller's encryption settings (one encryption command,
// function 11, sent without a credential). ATTR_NAME_ENCRYPTION_SERVER_NAME
// is required; a longer name is refused and nothing is sent. Available on
// any controller that supports encryption and passed its self-test. No
// command of the command line runs it.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_SET_SERVER_NAME_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_SET_SERVER_NAME_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSetEncryptionSetServerName : public Schema::VisitorArrayController,
                                        public Core::DeviceOperation,
                                        public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionSetServerName() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_SET_SERVER_NAME_H_
