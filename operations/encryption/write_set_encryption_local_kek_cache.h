// WriteSetEncryptionLocalKEKCache: the local master key cache of a
// controller under a remote key manager: whether the cache is enabled,
// how often the controller retries the key manager and how long it waits
// between tries. The limits of both numbers are the controller's own
// (page 1 of its encryption senses), read afresh for the parameter tree,
// the availability test and the run.
//
// Only the settings given change: the others are sent as the controller
// reports them. A retry count or interval must be decimal digits within
// the reported limits (16 bits where none are reported); any other text,
// and an enable text other than TRUE or FALSE, is refused as an invalid
// argument with nothing sent.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSetEncryptionLocalKEKCache : public Schema::VisitorArrayController,
                                        public Core::DeviceOperation,
                                        public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionLocalKEKCache() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE_H_
