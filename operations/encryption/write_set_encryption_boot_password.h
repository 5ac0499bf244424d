// The boot-time controller password: the password a controller asks for
// at boot before it unlocks its encrypted volumes. While one is set and
// has not been given, the controller reports itself locked.
//
//   WriteSetEncryptionBootPassword        sets or changes it
//                                         (ATTR_NAME_NEW_PASSWORD, 8 to 32
//                                         bytes published; a text over 32
//                                         is refused, unsent)
//   WriteSetEncryptionEnableBootPassword  suspends or resumes it
//                                         (ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION:
//                                         the state offers one value; the
//                                         suspend text suspends, any other
//                                         resumes, sent as asked)
//   WriteSetEncryptionRemoveBootPassword  removes it; the one of the three
//                                         a locked controller still offers
//
// Each sends one request under the logged-in role's credential; a login
// that lapsed between the availability test and the visit fails with
// ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT, unsent.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSetEncryptionBootPassword : public Schema::VisitorArrayController,
                                       public Core::DeviceOperation,
                                       public Core::CapabilityPublisher {
 public:
  static constexpr int kMinimumLength = 8;
  static constexpr int kMaximumLength = 32;

  WriteSetEncryptionBootPassword() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionEnableBootPassword : public Schema::VisitorArrayController,
                                             public Core::DeviceOperation,
                                             public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionEnableBootPassword() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionRemoveBootPassword : public Schema::VisitorArrayController,
                                             public Core::DeviceOperation,
                                             public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionRemoveBootPassword() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_H_
