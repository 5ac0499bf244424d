// WriteRemoveArrayGaps (OPERATION_WRITE_REMOVE_ARRAY_GAPS on an array):
// moves the array's logical drives together so that the free space before
// and between them is gathered at the array's end. The planner does the
// work: the array's model lays its records out again without gaps and
// commits them (validation, a safe order, one change command per moved
// logical drive). It takes no parameters, and is offered only for a data
// array, not caching, with logical drives, a controller and array fit for
// a transformation, and an array whose status says its logical drives are
// not contiguous.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_REMOVE_ARRAY_GAPS_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_REMOVE_ARRAY_GAPS_H_

#include <string>

#include "core/device_operation.h"
#include "schema/array.h"

namespace Operations {

class WriteRemoveArrayGaps : public Schema::VisitorArray, public Core::DeviceOperation {
 public:
  WriteRemoveArrayGaps() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteRemoveArrayGaps() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_REMOVE_ARRAY_GAPS_H_
