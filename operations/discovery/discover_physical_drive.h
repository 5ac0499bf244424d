// DiscoverPhysicalDrive: the discovery that puts the physical drives below
// a controller and below its drive cages, each with its role.
//
// From the identify data (present and non-disk drives, the number of
// boxes), the bus map of every box that has bays, expanders or inquiry
// data, and the configured logical drives (logical_drive_reads.h) it works
// out, for every drive number, whether a drive is there and what it is: a
// data drive, a spare (active or not), a member of an array without
// logical drives, a drive left over from an original configuration (a
// transient data drive), or an unassigned drive (in HBA mode, or switching
// to it, when the controller says so). A drive on a box with bays belongs
// below that box's drive cage; the controller keeps the others.
//
// A failed identify publishes nothing. A logical drive that cannot be read
// is left out and its failure recorded; the drives whose role is known are
// published, but no drive is called unassigned in that run, since it may be
// a drive of the logical drive that could not be read (the re-enumeration
// keeps the drives it did not find again).

#ifndef QMVLK_OPERATIONS_DISCOVERY_DISCOVER_PHYSICAL_DRIVE_H_
#define QMVLK_OPERATIONS_DISCOVERY_DISCOVER_PHYSICAL_DRIVE_H_

#include <string>

#include "command/protocol_devices.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"
#include "schema/drive_cage.h"

namespace Operations {

class DiscoverPhysicalDrive : public Schema::VisitorArrayController,
                              public Schema::VisitorDriveCage,
                              public Core::DeviceOperation {
 public:
  DiscoverPhysicalDrive() : Core::DeviceOperation(kMaskDefault) {}
  ~DiscoverPhysicalDrive() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Core::OperationReturn visit(Schema::DriveCage& cage) override;

 protected:
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_DISCOVER; }

 private:
  Core::OperationReturn Discover(Core::Device& parent, BMICDevice& transport);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_DISCOVER_PHYSICAL_DRIVE_H_
