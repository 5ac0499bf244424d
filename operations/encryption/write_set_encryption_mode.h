// WriteSetEncryptionMode: the first set-up of a controller's encryption.
// One run sets the crypto-officer password (and logs in with it), names
// the master key and writes the encryption mode (enabled, local or remote
// key management, mixed volumes). Every setting not given keeps the
// controller's present one, read afresh before anything is sent; a read
// that fails stops the run with nothing sent.
//
// Two-valued arguments must be exactly their TRUE or FALSE text; any other
// text is refused as invalid before anything is sent. A first set-up that
// fails is returned to factory state and logged out; a return to factory
// that fails itself is reported in the result, never dropped.
//
// The automatic set-up type (ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO) runs
// the generated set-up of encryption_auto_setup.h instead, optionally
// encoding the plaintext logical drives; its capability instance offers the
// encode choice only while some logical drive may be encoded.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_MODE_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_MODE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSetEncryptionMode : public Schema::VisitorArrayController,
                               public Core::DeviceOperation,
                               public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionMode() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_MODE_H_
