// Operations::WriteSetLogicalDriveName (OPERATION_WRITE_SET_LOGICAL_DRIVE_
// NAME on a logical drive): writes a new label of up to 64 printable bytes.
// It reads the drive's identify data (0x10) for its volume identifier
// (bytes 26-29), then sends the label command (0x57): bytes 0-3 that
// identifier, bytes 4-67 the label, zero-padded, with every byte below 32
// or above 126 written as a blank and anything past 64 bytes cut off.
//
// Argument ATTR_NAME_LOGICAL_DRIVE_NAME (required; an empty text clears the
// label). A failed identify read sends no label.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_LOGICAL_DRIVE_NAME_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_LOGICAL_DRIVE_NAME_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/logical_drive.h"

namespace Operations {

class WriteSetLogicalDriveName : public Schema::VisitorLogicalDrive,
                                 public Core::DeviceOperation,
                                 public Core::CapabilityPublisher {
 public:
  WriteSetLogicalDriveName() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteSetLogicalDriveName() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_LOGICAL_DRIVE_NAME_H_
