// WriteSetEncryptionOneButtonSetup: the one-button encryption set-up of a
// controller that was never set up, with generated secrets nobody learns
// (encryption_auto_setup.h), optionally encoding the plaintext logical
// drives in the same run (argument ATTR_NAME_ENCRYPTION_ENCODE_DATA).
//
// Its creator exists, but no controller offers it: the "expresslocalencryption"
// command runs the set-up operation's automatic type and uses this name only
// for the unavailable reason it reports. Available on a controller that
// supports encryption, passed its self-test, has no crypto-officer password
// and is not locked for a missing boot password. Its capability tree offers
// the encode choice only while some logical drive may be encoded and the
// controller is not a Dunmoor HBA.
//
// A failure is undone by a return to factory state, except after the
// controller accepted an encode request: the set-up is then kept (so the
// keys of the drives being encoded survive) and the result says so. A
// return to factory that fails is reported in the result. Ends logged out.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_ONE_BUTTON_SETUP_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_ONE_BUTTON_SETUP_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSetEncryptionOneButtonSetup : public Schema::VisitorArrayController,
                                         public Core::DeviceOperation,
                                         public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionOneButtonSetup() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_ONE_BUTTON_SETUP_H_
