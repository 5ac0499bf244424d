// Password recovery of a controller's encryption.
//
// WriteSetEncryptionRecoveryParams stores a recovery question and its
// answer on the controller, in one request under the logged-in role's
// credential. Arguments: ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION (16 to 256
// bytes) and ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER (16 to 64 bytes), both as
// received, blanks included; a blank-only text or one outside its limits
// fails with ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT and
// nothing is sent. A login that ran out fails with
// ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT.
//
// WriteSetEncryptionRecoverPassword replaces a forgotten crypto-officer
// password: the caller, not logged in, gives the stored answer
// (ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER) and the new password
// (ATTR_NAME_NEW_PASSWORD), sent as given in one recovery check: the
// controller compares the answer, counts a wrong one against the crypto
// officer's attempts and judges the new password. Only a text longer than
// its field (answer 64 bytes, password 16) is refused, unsent, by the
// recovery request (ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT).
// On success the crypto officer is logged in with the new password.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_RECOVERY_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_RECOVERY_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSetEncryptionRecoveryParams : public Schema::VisitorArrayController,
                                         public Core::DeviceOperation,
                                         public Core::CapabilityPublisher {
 public:
  static constexpr std::size_t kMinimumQuestionLength = 16;
  static constexpr std::size_t kMaximumQuestionLength = 256;
  static constexpr std::size_t kMinimumAnswerLength = 16;
  static constexpr std::size_t kMaximumAnswerLength = 64;

  WriteSetEncryptionRecoveryParams() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionRecoverPassword : public Schema::VisitorArrayController,
                                          public Core::DeviceOperation,
                                          public Core::CapabilityPublisher {
 public:
  static constexpr std::size_t kMinimumPasswordLength = 8;
  static constexpr std::size_t kMaximumPasswordLength = 16;

  WriteSetEncryptionRecoverPassword() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_RECOVERY_H_
