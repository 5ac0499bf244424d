// Operations::WriteStopDriveErase (OPERATION_WRITE_STOP_DRIVE_ERASE on a
// logical or a physical drive): ends the ordinary erase of one drive. A
// sanitize erase cannot be stopped and is not offered. No arguments.
//
// UpdateDriveEraseState does the work, and serves the re-enabling of an
// erased drive as well: the controller's erase-state record (0xE5) goes
// back (0xE4) with the request 2 in the drive's word and 0 in every other,
// the header as sensed. Nothing is sent when the record cannot be read or
// its header does not fit it (the failure is the result), or when the
// controller keeps no word for the drive (ATTR_VALUE_STATUS_NOT_SUPPORTED).
// For a logical drive whose configuration still carries the erase mark
// (bit 0x02 of byte 73) the mark is then cleared with a 0x51 write (an
// empty spare map when the array holds other logical drives too) and the
// host rescanned where bus rescans are enabled; a failure there is the
// result too, since the drive stays hidden.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_STOP_DRIVE_ERASE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_STOP_DRIVE_ERASE_H_

#include <string>

#include "command/protocol_devices.h"
#include "core/device_operation.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"

namespace Operations {

// result starts as success; drive is the logical or physical drive,
// device its controller-command interface.
Core::OperationReturn& UpdateDriveEraseState(Core::OperationReturn& result, Core::Device& drive, BMICDevice& device);

class WriteStopDriveErase : public Schema::VisitorLogicalDrive,
                            public Schema::VisitorPhysicalDrive,
                            public Core::DeviceOperation {
 public:
  WriteStopDriveErase() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteStopDriveErase() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_STOP_DRIVE_ERASE_H_
