// WriteDeleteSSDCaching (OPERATION_WRITE_DELETE_SSD_CACHING on a cached
// data logical drive): breaks the drive's SSD cache pair with the forced
// destroy request (0xC0, function 2, 512 zero bytes) for its cache LUN.
// A write-back pair is not offered (its dirty lines would be lost) unless
// it failed at power-up.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_DELETE_SSD_CACHING_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_DELETE_SSD_CACHING_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/logical_drive.h"

namespace Operations {

class WriteDeleteSSDCaching : public Schema::VisitorLogicalDrive,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher {
 public:
  WriteDeleteSSDCaching() : Core::DeviceOperation(kMaskDefault) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

  // The destroy types, forced and safe; both send the same request.
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_DELETE_SSD_CACHING_H_
