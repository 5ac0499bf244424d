// WriteMoveLogicalDrive (OPERATION_WRITE_MOVE_LOGICAL_DRIVE on a logical
// drive): moves a logical drive off its array, onto another array of the
// controller with as many data drives and room for it, or onto a new array
// of unassigned drives of one interface.
//
// Its filter and parameter tree say when a move is offered and to where:
// ATTR_NAME_MOVE_TYPE (existing or new array), below the existing-array
// choice the target arrays by unique id, below the new-array choice the
// interfaces that have enough drives, each with its drive set (exactly as
// many drives as the source array has data drives). A tree with no target
// carries the reason on its root.
//
// The visit moves the drive through the layout planner and acts only on
// what this tree offers: an id that names another device (the source
// array, a data drive of another array, a spare) is refused before
// anything is sent or created.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_MOVE_LOGICAL_DRIVE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_MOVE_LOGICAL_DRIVE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/logical_drive.h"

namespace Operations {

class WriteMoveLogicalDrive : public Schema::VisitorLogicalDrive,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher {
 public:
  WriteMoveLogicalDrive() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteMoveLogicalDrive() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_MOVE_LOGICAL_DRIVE_H_
