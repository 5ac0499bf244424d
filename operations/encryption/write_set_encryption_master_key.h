// The master key name of a controller whose encryption is set up, changed
// without touching its mode: WriteSetEncryptionModeKeyName (the
// "setmasterkey" command and "modify masterkey=") and WriteSetEncryptionKEK
// (the graphical client). Under local key management the name is the
// controller's local master key; under a remote key manager it names the
// key the controller fetches, and the operation polls the retrieval state
// (up to Encryption::kKekPolls reads, Encryption::kKekPollMilliseconds
// apart) until the key is retrieved or refused.
//
// The key mode is read from the controller before anything is sent; a
// read that fails stops the run with nothing sent, since guessing the mode
// would send the name to the wrong key. A name that is empty or longer
// than its mode's key field (32 bytes local, 64 remote) is refused, never
// cut short; the published limits say the same.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_MASTER_KEY_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_MASTER_KEY_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSetEncryptionModeKeyName : public Schema::VisitorArrayController,
                                      public Core::DeviceOperation,
                                      public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionModeKeyName() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  // In remote mode the key manager must be ready first.
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionKEK : public Schema::VisitorArrayController,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionKEK() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  // Sends only while the login is valid; otherwise fails with the
  // encryption timeout.
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_MASTER_KEY_H_
