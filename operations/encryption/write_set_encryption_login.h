// The encryption login and logout of a controller.
//
// WriteSetEncryptionLogin logs the caller in as crypto officer or user:
// the controller verifies the role's password (one verify request) and the
// login cache of Encryption then holds the credential. Arguments: the role
// (ATTR_NAME_ENCRYPTION_MYROLE; any text but the user value means the
// crypto officer) and the password (ATTR_NAME_CURRENT_PASSWORD). A role
// whose attempts are used up is refused without a request. A refused
// password fails with ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD,
// and so does one longer than its 16-byte field, which is never sent (cut,
// a longer wrong password would log in on its first 16 bytes); a verify
// command that failed on its way keeps that command's own status.
//
// WriteSetEncryptionLogout forgets the controller's cached login; it sends
// nothing and takes no argument.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_LOGIN_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_LOGIN_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSetEncryptionLogin : public Schema::VisitorArrayController,
                                public Core::DeviceOperation,
                                public Core::CapabilityPublisher {
 public:
  static constexpr int kMinimumPasswordLength = 8;
  static constexpr int kMaximumPasswordLength = 16;

  WriteSetEncryptionLogin() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionLogout : public Schema::VisitorArrayController,
                                 public Core::DeviceOperation,
                                 public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionLogout() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_LOGIN_H_
