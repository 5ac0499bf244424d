// WriteMigrateLogicalDrive (OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE on a
// logical drive): changes a logical drive's RAID level, strip size and,
// for RAID 50 and 60, its parity-group count in place, on the same
// physical drives. The drive keeps its usable size; the space it takes on
// the drives follows the new geometry, and the planner re-lays it and the
// drives behind it and writes the changed records.
//
// The parameter tree (write_migrate_logical_drive_capabilities.cpp) offers
// every level and strip the controller lists that the array's drives form,
// that the drive's data fits in its own space plus the array's free space,
// and whose change of full stripe the controller's transformation cache
// holds. Under the drive's own level the current group count and strip
// are the defaults, so naming only a strip keeps the group count (and
// naming only a group count keeps the strip).
//
// The visit refuses (nothing sent) a missing RAID level, a missing or zero
// strip, a RAID 50/60 without a group count, and any combination the tree
// does not offer now: the planner divides by the strip and by the new
// data-drive count.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_MIGRATE_LOGICAL_DRIVE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_MIGRATE_LOGICAL_DRIVE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/logical_drive.h"

namespace Operations {

class WriteMigrateLogicalDrive : public Schema::VisitorLogicalDrive,
                                 public Core::DeviceOperation,
                                 public Core::CapabilityPublisher {
 public:
  WriteMigrateLogicalDrive() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteMigrateLogicalDrive() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

  // The RAID class with its group-count and strip classes; a root without
  // children when nothing can be offered.
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_MIGRATE_LOGICAL_DRIVE_H_
