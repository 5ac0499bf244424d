// WriteDeleteArray (OPERATION_WRITE_DELETE_ARRAY on an array): deletes the
// array by removing every logical drive of it from the controller, cache
// pairs first (logical_drive_removal.h), and marks it changed for the next
// discovery. An array without logical drives has nothing on the
// controller to remove.
//
// When the array is the controller's last data array beside an SSD cache
// array, the cache array is deleted first, and only when it could be
// deleted on its own (its own availability test, not only this one's).
// Deleting a controller's last arrays runs the controller's settings again
// first.
//
// Not offered for an array with a volume in use, a cache array holding a
// write-back cache logical drive, an array with a write-back cached volume
// on a controller without SSD caching, or an array whose volumes' cache
// logical drives are not the last of the cache array.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_DELETE_ARRAY_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_DELETE_ARRAY_H_

#include <string>

#include "core/device_operation.h"
#include "schema/array.h"

namespace Operations {

class WriteDeleteArray : public Schema::VisitorArray, public Core::DeviceOperation {
 public:
  WriteDeleteArray() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteDeleteArray() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_DELETE_ARRAY_H_
