// DiscoverDriveCage: the discovery that puts the drive cages below a
// storage enclosure.
//
// Enclosure discovery leaves in each enclosure the list of its cages (two
// identifying bytes each). For every listed cage this discovery asks the
// controller for the cage's bus parameters (0x65, block second * 256 +
// first) and makes a Schema::DriveCage with its port, its drive map and the
// inquiry identity of the box. A cage whose command fails is passed over;
// the others are read all the same.

#ifndef QMVLK_OPERATIONS_DISCOVERY_DISCOVER_DRIVE_CAGE_H_
#define QMVLK_OPERATIONS_DISCOVERY_DISCOVER_DRIVE_CAGE_H_

#include <string>

#include "core/device_operation.h"
#include "schema/storage_enclosure.h"

namespace Operations {

class DiscoverDriveCage : public Schema::VisitorStorageEnclosure, public Core::DeviceOperation {
 public:
  DiscoverDriveCage() : Core::DeviceOperation(kMaskDefault) {}
  ~DiscoverDriveCage() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;

 protected:
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_DISCOVER; }
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_DISCOVER_DRIVE_CAGE_H_
