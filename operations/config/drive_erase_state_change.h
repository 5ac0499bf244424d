// Operations::DriveEraseStateChange: the frame of the two operations that
// take a logical or a physical drive out of its erase state
// (WriteStopDriveErase while the erase runs, WriteEnableErasedDrive once it
// has completed). No arguments; each adds its name and its filter.
//
// The visit does the work: the controller's erase-state record (0xE5) goes
// back (0xE4) with the request 2 (leave the erase state) in the drive's
// word and 0 in every other, the header as sensed. Nothing is sent when the
// record cannot be read or its header does not fit it (the failure is the
// result), or when the controller keeps no word for the drive
// (ATTR_VALUE_STATUS_NOT_SUPPORTED). For a logical drive whose
// configuration still carries the erase mark (bit 0x02 of byte 73) the mark
// is then cleared with a 0x51 write (an empty spare map when the array
// holds other logical drives too) and the host rescanned where bus rescans
// are enabled; a failure there is the result too, since the drive stays
// hidden.

#ifndef QMVLK_OPERATIONS_CONFIG_DRIVE_ERASE_STATE_CHANGE_H_
#define QMVLK_OPERATIONS_CONFIG_DRIVE_ERASE_STATE_CHANGE_H_

#include "core/device_operation.h"
#include "core/filter.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"

namespace Operations {

class DriveEraseStateChange : public Schema::VisitorLogicalDrive,
                              public Schema::VisitorPhysicalDrive,
                              public Core::DeviceOperation {
 public:
  DriveEraseStateChange() : Core::DeviceOperation(kMaskDefault) {}
  ~DriveEraseStateChange() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

  unsigned int typeImpl() const override { return KIND_WRITE; }

  // The checks both filters open with: a data drive of a split-mirror
  // backup array is refused, then the controller's status, then a drive
  // with no erase is refused as not running. False when one refused
  // (result says why).
  static bool PassEraseStateFilters(Core::FilterReturn& result, const Common::shared_ptr<Core::Device>& device);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_DRIVE_ERASE_STATE_CHANGE_H_
