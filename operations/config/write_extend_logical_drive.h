// WriteExtendLogicalDrive (OPERATION_WRITE_EXTEND_LOGICAL_DRIVE on a
// logical drive): grows a logical drive into its array's free space. Its
// RAID level, strip, parity groups and drives stay; the logical drives
// behind it on the array are laid out again after it. The one parameter,
// ATTR_NAME_USEABLE_BLOCKS, is offered from the current usable size up to
// the largest size the array's free space allows (the default). The
// planner re-lays and commits the drives.
//
// The visit refuses (ARGUMENT_INVALID, nothing sent) a missing or
// non-numeric size, a size below the current one and a size above the
// largest: the planner would otherwise shrink the drive (losing its tail)
// or lay out more than the array holds. A size within 2048 blocks of the
// largest is carried out as the largest. An array without data drives
// offers nothing.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_EXTEND_LOGICAL_DRIVE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_EXTEND_LOGICAL_DRIVE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/logical_drive.h"

namespace Operations {

class WriteExtendLogicalDrive : public Schema::VisitorLogicalDrive,
                                public Core::DeviceOperation,
                                public Core::CapabilityPublisher {
 public:
  WriteExtendLogicalDrive() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteExtendLogicalDrive() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

  // The size class (current value, then the largest as default); a root
  // without children when the drive cannot grow.
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_EXTEND_LOGICAL_DRIVE_H_
