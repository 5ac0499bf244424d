// DiscoverLogicalDrive: the discovery that puts the logical drives below
// each array.
//
// Array discovery has read the logical drives and given each array its
// list of (address, logical drive number) entries; this discovery
// publishes that list, in its order, and sends no command. Only when the
// running re-enumeration was started on this very array does it rebuild
// the list, from the array's logical-drive map (ascending numbers) and the
// controller's logical-device addresses; a number without an address still
// gives a logical drive, with an empty address.

#ifndef QMVLK_OPERATIONS_DISCOVERY_DISCOVER_LOGICAL_DRIVE_H_
#define QMVLK_OPERATIONS_DISCOVERY_DISCOVER_LOGICAL_DRIVE_H_

#include <string>

#include "core/device_operation.h"
#include "schema/array.h"

namespace Operations {

class DiscoverLogicalDrive : public Schema::VisitorArray, public Core::DeviceOperation {
 public:
  DiscoverLogicalDrive() : Core::DeviceOperation(kMaskDefault) {}
  ~DiscoverLogicalDrive() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

 protected:
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_DISCOVER; }
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_DISCOVER_LOGICAL_DRIVE_H_
