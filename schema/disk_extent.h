// Schema::DiskExtent: one extent (partition) of a storage volume, found
// under its volume from the volume's partition table.
//
// Everything it knows is in its attributes: number, offset, size and mount
// point ("Offline" when it has none). It has no command interface, and no
// operation visits it. Two extents are the same device when their numbers
// are; rediscovery only compares the children of one volume, so extents of
// different volumes never meet.

#ifndef QMVLK_SCHEMA_DISK_EXTENT_H_
#define QMVLK_SCHEMA_DISK_EXTENT_H_

#include <cstdint>
#include <string>

#include "common/cloneable_inherit.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"

namespace Schema {

class DiskExtent;

class VisitorDiskExtent {
 public:
  virtual ~VisitorDiskExtent() = default;
  virtual Core::OperationReturn visit(DiskExtent& device) = 0;
};

class DiskExtent
    : public Common::CloneableInherit<Core::DeviceComposite,
                                      Common::shared_ptr<Core::Device>,
                                      DiskExtent>,
      public DeviceOperationRegistry<DiskExtent> {
 public:
  // Publishes ATTR_NAME_TYPE, then the number, offset and size in decimal,
  // then the mount point ("Offline" when mountPoint is empty).
  DiskExtent(std::uint32_t number, std::uint64_t offset, std::uint64_t size,
             const std::string& mountPoint);
  DiskExtent(const DiskExtent& other) = default;
  ~DiskExtent() override = default;

  // other has the disk-extent type and an extent number text byte-equal
  // to this one's; both must have a number.
  bool IsEqual(Core::Device* other) override;
  // The id of the storage volume at or above the parent, ",DE:" and the
  // extent number.
  std::string MakeUniqueId() const override;

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_DISK_EXTENT_H_
