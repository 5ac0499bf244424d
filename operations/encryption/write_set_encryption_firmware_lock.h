// Two one-command operations of a controller whose encryption is on:
//
//   WriteSetEncryptionFirmwareLock   locks the controller firmware against
//                                    updates, or unlocks it ("modify
//                                    fwlock="); needs a valid login of a
//                                    role that may change the lock.
//   WriteSetEncryptionUnlockVolumes  hands the controller its boot-time
//                                    password when it locked its encrypted
//                                    volumes for want of it ("modify
//                                    unlockvolumes ctrlpassword="); needs
//                                    no login.
//
// The lock action must be exactly LOCK or UNLOCK; any other text is
// refused, never read as an unlock. Every unlock try costs one of the
// controller's few attempts, so a boot password outside 8 to 32 bytes (the
// published limits, 32 the width the controller takes) is refused before
// it is sent, never cut short.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSetEncryptionFirmwareLock : public Schema::VisitorArrayController,
                                       public Core::DeviceOperation,
                                       public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionFirmwareLock() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionUnlockVolumes : public Schema::VisitorArrayController,
                                        public Core::DeviceOperation,
                                        public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionUnlockVolumes() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_FIRMWARE_LOCK_H_
