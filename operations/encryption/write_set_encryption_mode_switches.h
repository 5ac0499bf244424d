// The mode switches of a controller whose encryption is set up: encryption
// on or off (WriteSetEncryptionModeEnable), mixed plaintext and encrypted
// volumes (WriteSetEncryptionModeMixedVols) and local or remote master key
// management (WriteSetEncryptionModeKeyManager). Each rewrites the
// controller's encryption mode with the one setting it changes and the
// others as the controller reports them, read afresh first.
//
// Two-valued arguments must be exactly their TRUE or FALSE text; any other
// text is refused as invalid before anything is sent. A read of the present
// settings that fails stops the run with nothing sent: guessing them would
// switch encryption off or move key management behind the user's back.
// A local master key name is at most 32 bytes, the width of the
// controller's key field; a longer one is refused, never cut short.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_MODE_SWITCHES_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_MODE_SWITCHES_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSetEncryptionModeEnable : public Schema::VisitorArrayController,
                                     public Core::DeviceOperation,
                                     public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionModeEnable() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionModeMixedVols : public Schema::VisitorArrayController,
                                        public Core::DeviceOperation,
                                        public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionModeMixedVols() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionModeKeyManager : public Schema::VisitorArrayController,
                                         public Core::DeviceOperation,
                                         public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionModeKeyManager() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_MODE_SWITCHES_H_
