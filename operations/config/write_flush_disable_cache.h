// Operations::WriteFlushDisableCache (OPERATION_WRITE_FLUSH_DISABLE_CACHE
// on a controller): the controller flushes its cache and then disables it
// or enables it again, in one command (0xC2) whose 512 bytes carry only
// the choice (bytes 0-1: 1 disable, 0 enable).
//
// Argument ATTR_NAME_CACHE_FLAG (required): ATTR_VALUE_CACHE_FLAG_DISABLE
// or ATTR_VALUE_CACHE_FLAG_FLUSH (flush and enable). A missing argument is
// ATTR_VALUE_STATUS_ARGUMENT_MISSING, nothing sent then; any other value
// flushes and enables, as the flush flag does. Offered on controllers with a cache
// board; the controller's cache attributes change at its next information
// read.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_FLUSH_DISABLE_CACHE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_FLUSH_DISABLE_CACHE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteFlushDisableCache : public Schema::VisitorArrayController,
                               public Core::DeviceOperation,
                               public Core::CapabilityPublisher {
 public:
  WriteFlushDisableCache() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteFlushDisableCache() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_FLUSH_DISABLE_CACHE_H_
