// Operations::WriteDeviceBlink: lights the identification LEDs of physical
// drives so that an administrator can find them: one drive, the drives of
// a drive cage, of a storage enclosure, of an array, of a logical drive
// (its array's data drives, and its spares unless it is RAID 0), or every
// drive of a controller. The controller runs the blinking from its
// maintenance record (operations/framework/maintenance_flags.h); the
// operation senses the record, marks the selected drives and writes it
// back whole.
//
// Arguments: ATTR_NAME_BLINK_INTERVAL, the blink time in seconds (read
// from its leading digits; absent or without digits means 0; the callers
// keep it to 0-86400; the operation tests no range), and
// ATTR_NAME_CONCATENATE. With concatenate the selected
// drives join those already blinking, or, with interval 0, stop while the
// others go on, and only their blinking bits change; without it the
// selection replaces every entry whole (every other bit of every drive,
// power-supply load tests included, is written 0). The duration written is
// interval x 10 + 1 in 32 bits (wrapping), with the elapsed time 0.
//
// Drives behind ports in HBA mode cannot blink: the filter refuses HBA
// controllers, controllers about to become HBA controllers, controllers
// whose ports are all in HBA mode and devices attached to an HBA-mode
// port; on a controller with mixed port modes the selection leaves such
// drives out. A selection that ends up empty is still sensed and set:
// without concatenate that stops every drive's blinking.
#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_DEVICE_BLINK_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_DEVICE_BLINK_H_

#include <string>

#include "command/protocol_devices.h"
#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/drive_cage.h"
#include "schema/drive_map.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"
#include "schema/storage_enclosure.h"

namespace Operations {

class WriteDeviceBlink : public Schema::VisitorArrayController,
                         public Schema::VisitorArray,
                         public Schema::VisitorDriveCage,
                         public Schema::VisitorLogicalDrive,
                         public Schema::VisitorPhysicalDrive,
                         public Schema::VisitorStorageEnclosure,
                         public Core::DeviceOperation,
                         public Core::CapabilityPublisher {
 public:
  WriteDeviceBlink() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteDeviceBlink() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Core::OperationReturn visit(Schema::Array& array) override;
  Core::OperationReturn visit(Schema::DriveCage& cage) override;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
  Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // The source's drives less those attached to an HBA-mode port, on a
  // controller with mixed port modes; else the source as it is.
  static void ExcludeHbaPortDrives(Core::Device& device, const PhysicalDriveMap& source,
                                   PhysicalDriveMap& destination);

  // The read-modify-write of the maintenance record for the selected drives.
  Core::OperationReturn BlinkDrives(BMICDevice& transport, const PhysicalDriveMap& drives);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_DEVICE_BLINK_H_
