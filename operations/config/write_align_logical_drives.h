// WriteAlignLogicalDrives (OPERATION_WRITE_ALIGN_LOGICAL_DRIVES on an
// array): moves the array's logical drives so that each starts on its
// alignment boundary, packed from block 0. The planner does the work: the
// array's model realigns its records and commits them (validation, a safe
// order, one change command per moved logical drive). It takes no
// parameters, and is offered only for a data array, not caching, with
// logical drives, a controller and array fit for a transformation, a
// logical drive that is not aligned, free blocks to move into and an array
// whose status is OK.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_ALIGN_LOGICAL_DRIVES_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_ALIGN_LOGICAL_DRIVES_H_

#include <string>

#include "core/device_operation.h"
#include "schema/array.h"

namespace Operations {

class WriteAlignLogicalDrives : public Schema::VisitorArray, public Core::DeviceOperation {
 public:
  WriteAlignLogicalDrives() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteAlignLogicalDrives() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_ALIGN_LOGICAL_DRIVES_H_
