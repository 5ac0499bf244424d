// Operations::WriteSetVolumeMixFlag (OPERATION_WRITE_SET_VOLUME_MIX_FLAG on
// a logical drive): turns the drive-mix flag of one logical drive on or
// off, byte 131 of its configuration record (0x50 read, 0x51 write, every
// other byte as read). Offered only while the process-wide experimental
// capability flag is set.
//
// Argument "ATTR_NAME_DRIVE_MIX" (required): "ATTR_VALUE_DRIVE_MIX_TRUE"
// (byte 131 = 1) or "ATTR_VALUE_DRIVE_MIX_FALSE" (0). Missing: ARGUMENT_
// MISSING, nothing sent; any other value writes the record back unchanged.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_SET_VOLUME_MIX_FLAG_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_SET_VOLUME_MIX_FLAG_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/logical_drive.h"

namespace Operations {

class WriteSetVolumeMixFlag : public Schema::VisitorLogicalDrive,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher {
 public:
  WriteSetVolumeMixFlag() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteSetVolumeMixFlag() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_SET_VOLUME_MIX_FLAG_H_
