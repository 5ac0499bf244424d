// DiscoverDiskExtent: the discovery that puts the extents (partitions) of a
// storage volume below it, as the system access layer lists them, in list
// order. It reads no sector itself; a volume whose extents cannot be
// listed simply has none.

#ifndef QMVLK_OPERATIONS_DISCOVERY_DISCOVER_DISK_EXTENT_H_
#define QMVLK_OPERATIONS_DISCOVERY_DISCOVER_DISK_EXTENT_H_

#include <string>

#include "core/device_operation.h"
#include "schema/storage_volume.h"

namespace Operations {

class DiscoverDiskExtent : public Schema::VisitorStorageVolume, public Core::DeviceOperation {
 public:
  DiscoverDiskExtent() : Core::DeviceOperation(kMaskDefault) {}
  ~DiscoverDiskExtent() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::StorageVolume& volume) override;

 protected:
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_DISCOVER; }
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_DISCOVER_DISK_EXTENT_H_
