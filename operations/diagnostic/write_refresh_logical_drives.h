// Operations::WriteRefreshLogicalDrives: for each logical drive of an
// array, reads its configuration (0x50) and status (0x12) from the
// controller, past the command read cache, and writes the configuration
// back whole: with change configuration (0x54) and bypass volume state
// (0x52) for a drive that is not failed, with set configuration (0x51) for
// a failed one. The walk stops at the first command that fails, whose
// error fields the result carries; drives already refreshed stay so.
//
// Offered on an array with logical drives whose status is "has failed
// physical drive", none of whose data drives is failed, on a controller
// that, with every array controller below it, has transformation cache
// memory.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_WRITE_REFRESH_LOGICAL_DRIVES_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_WRITE_REFRESH_LOGICAL_DRIVES_H_

#include <string>

#include "core/device_operation.h"
#include "schema/array.h"

namespace Operations {

class WriteRefreshLogicalDrives : public Schema::VisitorArray, public Core::DeviceOperation {
 public:
  WriteRefreshLogicalDrives() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteRefreshLogicalDrives() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_WRITE_REFRESH_LOGICAL_DRIVES_H_
