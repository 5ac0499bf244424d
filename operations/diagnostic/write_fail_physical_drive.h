// Operations::WriteFailPhysicalDrive: takes one physical drive out of
// service (0xF1, the drive's number in the first two bytes of a 512-byte
// block): the controller treats it as failed until it restarts or the
// drive is replaced or plugged in again. Offered on every physical drive;
// the controller's answer decides the result.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_WRITE_FAIL_PHYSICAL_DRIVE_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_WRITE_FAIL_PHYSICAL_DRIVE_H_

#include <string>

#include "core/device_operation.h"
#include "schema/physical_drive.h"

namespace Operations {

class WriteFailPhysicalDrive : public Schema::VisitorPhysicalDrive, public Core::DeviceOperation {
 public:
  WriteFailPhysicalDrive() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteFailPhysicalDrive() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_WRITE_FAIL_PHYSICAL_DRIVE_H_
