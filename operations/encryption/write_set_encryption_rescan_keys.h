// WriteSetEncryptionRescanKeys: tells a controller under a remote key
// manager to fetch its keys again (one encryption command, function 24,
// sent without a credential). No parameter.
//
// Available, in this order of checks, only on a controller that supports
// encryption and passed its self-test, is not in one-button mode, has
// encryption enabled and uses a remote key manager (its local key manager
// flag reads exactly FALSE; an absent flag counts as local).

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_RESCAN_KEYS_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_RESCAN_KEYS_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSetEncryptionRescanKeys : public Schema::VisitorArrayController,
                                     public Core::DeviceOperation,
                                     public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionRescanKeys() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_RESCAN_KEYS_H_
