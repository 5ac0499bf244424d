// WriteMoveArray (OPERATION_WRITE_MOVE_ARRAY on an array): moves an array
// onto another set of physical drives, as many as it has data drives now;
// some of its present drives may stay in the set. The planner gives every
// logical drive of the array the new drive set and commits it; the
// controller moves the data, and the array's spares are let go.
//
// Its parameter tree offers the array's own data drives (current and
// default) and the unassigned drives of the array's interface and
// shingled-recording kind that have the room the logical drives use on
// each drive, with exactly that many to be chosen. The visit takes only
// drives this tree offers: a data drive of another array, a spare or a
// drive of unknown size is refused before anything is sent.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_MOVE_ARRAY_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_MOVE_ARRAY_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"

namespace Operations {

class WriteMoveArray : public Schema::VisitorArray, public Core::DeviceOperation, public Core::CapabilityPublisher {
 public:
  WriteMoveArray() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteMoveArray() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_MOVE_ARRAY_H_
