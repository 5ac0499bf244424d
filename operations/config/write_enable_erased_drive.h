// Operations::WriteEnableErasedDrive (OPERATION_WRITE_ENABLE_ERASED_DRIVE
// on a logical or a physical drive): takes a drive whose erase has
// completed back into use. No arguments.
//
// UpdateDriveEraseState (operations/config/write_stop_drive_erase.h) does
// the work: the request 2 (leave the erase state) in the drive's word of
// the controller's erase-state record, then, for a logical drive, its
// erase mark cleared in its configuration record. A failure of either is
// the result.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_ENABLE_ERASED_DRIVE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_ENABLE_ERASED_DRIVE_H_

#include <string>

#include "core/device_operation.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"

namespace Operations {

class WriteEnableErasedDrive : public Schema::VisitorLogicalDrive,
                               public Schema::VisitorPhysicalDrive,
                               public Core::DeviceOperation {
 public:
  WriteEnableErasedDrive() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteEnableErasedDrive() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_ENABLE_ERASED_DRIVE_H_
