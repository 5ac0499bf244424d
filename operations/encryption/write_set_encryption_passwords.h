// WriteSetEncryptionPasswords: gives the crypto officer (role 0) or the
// user (role 1) of a controller's encryption a new password, in one
// password request made under the credential the login cache holds (all
// zero for the first crypto-officer password, when nobody is logged in).
// The acting role is the user when a user credential is cached, else the
// crypto officer. Arguments: the new password (ATTR_NAME_NEW_PASSWORD,
// held to the account password rule) and the role to change
// (ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE; required unless the user is logged
// in). When the acting role changes its own password it is logged in again
// with the new one.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_PASSWORDS_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_PASSWORDS_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSetEncryptionPasswords : public Schema::VisitorArrayController,
                                    public Core::DeviceOperation,
                                    public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionPasswords() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_PASSWORDS_H_
