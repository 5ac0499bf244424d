// Returning encryption configurations to their factory state.
//
// WriteSetEncryptionReturnToFactory sends one controller's return-to-
// factory request and then forgets every cached login. The request carries
// no password; with encrypted logical drives the master key
// (ATTR_NAME_KEK_NAME, 8 to 64 bytes) is the proof the controller checks,
// and the operation is offered only in offline mode. A request the
// controller refused while a key was given reports
// ATTR_VALUE_OPERATION_FAILURE_REASON_BAD_KEK; a command that failed on its
// way keeps only its own failure, so a lost command is never taken for a
// wrong key.
//
// WriteClearEncryptionModeServer, on the module root, does the same for
// each controller chosen by its ATTR_NAME_UNIQUE_ID, in the order given,
// stopping at the first failure. Every id must name a controller this
// operation offers (one with a crypto-officer password); otherwise the
// operation is refused with ATTR_VALUE_STATUS_ARGUMENT_INVALID before any
// request is sent.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"
#include "core/mod_root.h"

namespace Operations {

class WriteSetEncryptionReturnToFactory : public Schema::VisitorArrayController,
                                          public Core::DeviceOperation,
                                          public Core::CapabilityPublisher {
 public:
  static constexpr int kMinimumKeyLength = 8;
  static constexpr int kMaximumKeyLength = 64;

  WriteSetEncryptionReturnToFactory() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteClearEncryptionModeServer : public Schema::VisitorModRoot,
                                       public Core::DeviceOperation,
                                       public Core::CapabilityPublisher {
 public:
  WriteClearEncryptionModeServer() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ModRoot& root) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_H_
