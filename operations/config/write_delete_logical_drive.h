// WriteDeleteLogicalDrive (OPERATION_WRITE_DELETE_LOGICAL_DRIVE on a
// logical drive): deletes the logical drive on its controller, with its
// SSD cache partner and boot-volume entries (logical_drive_removal.h),
// lets the planner close the gap it leaves, keeps the device tree's array
// map and spares in step, and records the deletion for undo.
//
// The record holds the controller, array, number and the extent and
// parameters of the drive. Undo makes the drive again through the creation
// its array offers (none offered: nothing is made and the undo fails),
// behind the array's last logical drive, and gives it back its boot signature
// (block 0 as the deletion marked it); the record then names the drive
// made. Redo deletes the drive of that number again only while it is the
// same drive (same array, offset and size).
//
// Arguments: ATTR_NAME_CACHE_DESTROY_TYPE (FORCED, the default, or SAFE)
// and ATTR_NAME_SKIP_UNDO = ATTR_VALUE_SKIP_UNDO_TRUE (nothing recorded).

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_DELETE_LOGICAL_DRIVE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_DELETE_LOGICAL_DRIVE_H_

#include <cstdint>
#include <string>

#include "core/device_operation.h"
#include "core/undoable_command.h"
#include "schema/drive_map.h"
#include "schema/logical_drive.h"

namespace Operations {

class WriteDeleteLogicalDrive : public Schema::VisitorLogicalDrive,
                                public Core::DeviceOperation,
                                public ConfigMod::Command {
 public:
  WriteDeleteLogicalDrive() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteDeleteLogicalDrive() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

  bool Undo() override;
  bool Redo() override;
  std::string GetDescription() override { return "Undo Delete: " + m_controllerId; }

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

 private:
  // The recorded drive; m_root is the root of the tree the deletion ran in
  // (the root device Core::DeviceFactory holds, in the application).
  Common::shared_ptr<Core::Device> m_root;
  std::string m_controllerId;
  std::uint16_t m_number = 0;
  std::string m_arrayId;
  // The array's data drives at the deletion: the undo makes the drive again
  // only on an array that still lies on all of them.
  PhysicalDriveMap m_arrayDrives;
  // The array's logical drives other than the deleted one, at the deletion.
  LogicalDriveMap m_arrayOtherLogicalDrives;
  std::string m_visibility;
  std::string m_raid;
  std::string m_stripeSize;
  std::string m_sectors;
  std::string m_usableBlocks;
  std::string m_arrayAccelerator;
  std::string m_dataOffset;
  bool m_bootSignature = false;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_DELETE_LOGICAL_DRIVE_H_
