// WriteReplaceArray (OPERATION_WRITE_REPLACE_ARRAY on an array): carries
// every logical drive of the array over to another array, chosen by
// ATTR_NAME_REPLACE_TYPE: an existing array of this controller that holds
// no logical drive and has as many data drives, named by its unique id, or
// a new array built of as many unassigned drives of one interface, each
// named by its unique id. The planner appends the logical drives to the
// target's plan and commits it; the controller moves the data.
//
// Its parameter tree (write_replace_array_candidates.cpp) offers the empty
// arrays with room for the logical drives, and per drive group (interface
// and shingled-recording kind) the unassigned drives with room for what
// the logical drives use on each drive. The visit takes only what this
// tree offers; a new array made for the replacement leaves the tree again
// when the replacement fails, and its drives become data drives only once
// it is committed.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_REPLACE_ARRAY_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_REPLACE_ARRAY_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"

namespace Operations {

class WriteReplaceArray : public Schema::VisitorArray, public Core::DeviceOperation, public Core::CapabilityPublisher {
 public:
  WriteReplaceArray() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteReplaceArray() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // The drive group a drive is offered in: its interface text for an SSD or
  // a drive without shingled recording, the drive-managed form for a
  // drive-managed one; empty for a drive of no group.
  static std::string DriveGroupOf(const Core::Device& drive);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_REPLACE_ARRAY_H_
