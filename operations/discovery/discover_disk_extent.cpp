/*
 * Makes one DiskExtent child for each entry of the list built from the volume's address. An empty
 * list adds nothing, and the visit reports success all the same.
 */
#include "operations/discovery/discover_disk_extent.h"

#include "command/storage_volume_lists.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_disk_extent.h"
#include "core/attributes/storagemod_storage_volume.h"
#include "schema/disk_extent.h"

namespace Operations {

std::string DiscoverDiskExtent::nameImpl() const {
  return Interface::StorageMod::StorageVolume::OPERATION_DISCOVER_DISK_EXTENTS;
}

Core::OperationReturn DiscoverDiskExtent::visit(Schema::StorageVolume& volume) {
  namespace DE = Interface::StorageMod::DiskExtent;
  DiskExtentList extents(volume.GetAddress());
  for (auto it = extents.Begin(); it != extents.End(); ++it) {
    Common::shared_ptr<Core::Device> extent(
        new Schema::DiskExtent(it->extentNumber, it->offset, it->size, it->mountPoint));
    // The two GUID attributes exist only on extents whose scheme is exactly "GPT". Code that reads
    // them from an extent has to allow for their absence.
    if (it->partitionScheme == "GPT") {
      extent->SetAttribute(Core::Attribute(DE::ATTR_NAME_DISK_EXTENT_GUID, it->extentGuid));
      extent->SetAttribute(Core::Attribute(DE::ATTR_NAME_DISK_EXTENT_TYPE_GUID, it->extentTypeGuid));
    }
    volume.AddChild(extent);
  }
  return Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

}  // namespace Operations
