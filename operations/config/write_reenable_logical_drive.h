// Operations::WriteReenableLogicalDrive (OPERATION_WRITE_REENABLE_LOGICAL_
// DRIVE on a logical drive): brings a drive disabled by a failed expansion
// or waiting for a media exchange back into service with one command
// without data: bypass volume state (0x52) for a failed expansion, accept
// media exchange (0xE0) otherwise.
//
// An encrypted drive that failed while waiting for its key is re-encoded
// afterwards, which discards its data; that needs a valid encryption login,
// tested once the drive is re-enabled: when it has run out, the visit fails
// with ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT, the drive
// re-enabled and not re-encoded. Takes no arguments.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_REENABLE_LOGICAL_DRIVE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_REENABLE_LOGICAL_DRIVE_H_

#include <string>

#include "core/device_operation.h"
#include "schema/logical_drive.h"

namespace Operations {

class WriteReenableLogicalDrive : public Schema::VisitorLogicalDrive, public Core::DeviceOperation {
 public:
  WriteReenableLogicalDrive() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteReenableLogicalDrive() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_REENABLE_LOGICAL_DRIVE_H_
