// WriteConfigureUnassignedPhysicalDrive
// (OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE on an array
// controller): turns the controller's unassigned drives into arrays, one
// group of like drives (the largest of the first kind the create-array
// operation offers) at a time, each array optionally with a spare. It sends
// nothing itself: it performs the controller's create-array operation and
// the new array's spare operation, and re-enumerates the controller after
// each array.
//
// The RAID argument does not reach the create-array operation: it decides
// how many drives of a group make the array and whether one is set aside
// as its spare; the level itself applies when logical drives are made on
// the arrays. A group smaller than the level's minimum drive count still
// becomes an array, untrimmed (five like drives under RAID 1 give arrays of
// 2, 2 and 1).

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

// The fewest drives an array of the RAID level (an ATTR_VALUE_RAID_...
// text) needs; 1 for any other text, the empty one included.
std::uint32_t GetMinimumDriveCount(const std::string& raid);

class WriteConfigureUnassignedPhysicalDrive : public Schema::VisitorArrayController,
                                              public Core::DeviceOperation,
                                              public Core::CapabilityPublisher {
 public:
  // Physical drives, in the order that matters to the step using them.
  typedef std::vector<Common::shared_ptr<Core::Device>> DriveList;

  WriteConfigureUnassignedPhysicalDrive() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteConfigureUnassignedPhysicalDrive() override = default;

  // The work is done for whatever device the operation runs on; the typed
  // visit takes the same road.
  Core::OperationReturn visit(Core::Device& device) override;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // The next group of like drives: the drives the create-array operation
  // of device offers under its first kind, the largest of them only.
  static DriveList CollectDriveGroup(const Common::shared_ptr<Core::Device>& controller,
                                      const Common::shared_ptr<Core::Device>& device);
  // Splits group into the new array's drives and its spares: existing
  // spares of the same kind and at least the same size are shared, else
  // one drive of the group is dedicated (when the group is larger than
  // the level's minimum); then the drives are trimmed to the level.
  static void SelectArrayDrives(const Common::shared_ptr<Core::Device>& controller, const DriveList& group,
                                const std::string& raid, const std::string& spare, DriveList& arrayDrives,
                                DriveList& spares);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE_H_
