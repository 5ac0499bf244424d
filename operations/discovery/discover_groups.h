// The discoveries that put the mirror and parity groups below a logical
// drive, from the controller's mirror drive pairs (0x5D): for each drive
// of the array, the drive that mirrors it (RAID 1 and 1+0) or the number of
// its set or parity group (the triple-mirror levels, RAID 50 and 60).
//
//   DiscoverMirrorGroup  RAID 1 and 1+0: two groups, one drive of each
//       pair in each; the triple-mirror levels: three, one drive of each
//       set of three in each.
//   DiscoverParityGroup  RAID 50, 60 and triple-mirror 1+0: one group per
//       group number; RAID 1+0: one group per mirrored pair.
//
// Both run only on controllers that can split and join mirrors; anything
// inconsistent in the reply makes no group, and nothing is recorded.

#ifndef QMVLK_OPERATIONS_DISCOVERY_DISCOVER_GROUPS_H_
#define QMVLK_OPERATIONS_DISCOVERY_DISCOVER_GROUPS_H_

#include <string>

#include "core/device_operation.h"
#include "schema/logical_drive.h"

namespace Operations {

class DiscoverMirrorGroup : public Schema::VisitorLogicalDrive, public Core::DeviceOperation {
 public:
  DiscoverMirrorGroup() : Core::DeviceOperation(kMaskDefault) {}
  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

 protected:
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_DISCOVER; }
};

class DiscoverParityGroup : public Schema::VisitorLogicalDrive, public Core::DeviceOperation {
 public:
  DiscoverParityGroup() : Core::DeviceOperation(kMaskDefault) {}
  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

 protected:
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_DISCOVER; }
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_DISCOVER_GROUPS_H_
