// DiscoverStorageVolume: the discovery of the operating system's volumes
// that stand on a controller or a host bus adapter, each as a
// Schema::StorageVolume child with its access name, identity, bus type,
// whether it is in use and, where the platform reports it, its geometry.
//
// The volumes come from the platform's storage-volume enumeration for the
// parent's SCSI address; this platform lists none, so the discovery adds
// nothing here, but every volume a platform lists is handled alike.

#ifndef QMVLK_OPERATIONS_DISCOVERY_DISCOVER_STORAGE_VOLUME_H_
#define QMVLK_OPERATIONS_DISCOVERY_DISCOVER_STORAGE_VOLUME_H_

#include <string>

#include "core/device_operation.h"
#include "schema/array_controller.h"
#include "schema/host_bus_adapter.h"
#include "sysmod/storage_volumes.h"

namespace Operations {

class DiscoverStorageVolume : public Schema::VisitorArrayController,
                              public Schema::VisitorHostBusAdapter,
                              public Core::DeviceOperation {
 public:
  DiscoverStorageVolume() : Core::DeviceOperation(kMaskDefault) {}
  ~DiscoverStorageVolume() override = default;

  using Core::DeviceOperation::visit;
  // Both always succeed.
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;

  // The volume at volumeAddress with its access name, bus type and in-use
  // state (set also when empty), and its geometry when the query succeeds.
  static Common::shared_ptr<Core::Device> MakeVolume(const std::string& volumeAddress);
  // One attribute per validity bit of info, in the order block size,
  // cylinders, heads, sectors, usable blocks, native block size, bus,
  // target and LUN id.
  static void SetGeometry(Core::Device& volume, const Core::SysMod::StorageVolumeGeometry& info);

 protected:
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_DISCOVER; }
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_DISCOVER_STORAGE_VOLUME_H_
