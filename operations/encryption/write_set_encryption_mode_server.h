// WriteSetEncryptionModeServer: the module root's operation that sets up
// controller-based encryption on several controllers of the server in one
// run, each with the same crypto-officer password, master key name and
// mode. No command of the command line runs it.
//
// It offers, and accepts, only the controllers whose crypto-officer
// password is not set (ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET
// exactly FALSE), named by their unique ids in "ATTR_NAME_UNIQUE_ID"
// arguments; it is unavailable while there is none. Everything is checked
// before the first command goes out: the five other arguments present, the
// three mode texts exactly TRUE or FALSE, the password rule, the key name's
// length (at most 32 bytes under local key management, the width of the
// controller's local key field), and every id naming an eligible
// controller. A refusal sends nothing to any controller.
//
// The controllers are set up in the order of their ids: password (and a
// login with it), key-manager check under a remote key manager, master key
// name, mode. The first controller that fails is returned to factory state
// (a return to factory that fails is reported in the result) and ends the
// walk; the controllers set up before it keep their set-up. Each ends
// logged out.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_MODE_SERVER_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_MODE_SERVER_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "core/mod_root.h"

namespace Operations {

class WriteSetEncryptionModeServer : public Schema::VisitorModRoot,
                                     public Core::DeviceOperation,
                                     public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionModeServer() : Core::DeviceOperation(kMaskOnDemand) {}

  Core::OperationReturn visit(Schema::ModRoot& root) override;
  using Core::DeviceOperation::visit;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_MODE_SERVER_H_
