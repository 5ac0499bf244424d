#include "schema/disk_extent.h"

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_disk_extent.h"
#include "core/attributes/storagemod_storage_volume.h"
#include "core/device_finder.h"
#include "core/typed_accept.h"

namespace Schema {

namespace {

namespace Names = Interface::StorageMod::DiskExtent;

// The first device at or above device that is a storage volume: a
// Core::DeviceFinder walking upward (a device marked deleted ends it).
Common::shared_ptr<Core::Device> FindVolume(Common::shared_ptr<Core::Device> device) {
  if (!device) return device;
  Core::DeviceFinder finder(device);
  finder.AddCriterion(Core::Attribute(
      Interface::NIMBMod::Device::ATTR_NAME_TYPE,
      Interface::StorageMod::StorageVolume::ATTR_VALUE_TYPE_STORAGE_VOLUME));
  return finder.FindFirst(Core::DeviceFinder::kUpward);
}

}  // namespace

DiskExtent::DiskExtent(std::uint32_t number, std::uint64_t offset,
                       std::uint64_t size, const std::string& mountPoint) {
  SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                               Names::ATTR_VALUE_TYPE_DISK_EXTENT));
  SetAttribute(Core::Attribute(Names::ATTR_NAME_DISK_EXTENT_NUMBER,
                               std::to_string(number)));
  SetAttribute(Core::Attribute(Names::ATTR_NAME_DISK_EXTENT_OFFSET,
                               std::to_string(offset)));
  SetAttribute(Core::Attribute(Names::ATTR_NAME_DISK_EXTENT_SIZE,
                               std::to_string(size)));
  SetAttribute(Core::Attribute(Names::ATTR_NAME_DISK_EXTENT_MOUNT_POINT,
                               mountPoint.empty() ? std::string("Offline")
                                                  : mountPoint));
}

bool DiskExtent::IsEqual(Core::Device* other) {
  if (other == nullptr) return false;
  if (!other->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                Names::ATTR_VALUE_TYPE_DISK_EXTENT))
    return false;
  if (!HasAttribute(Names::ATTR_NAME_DISK_EXTENT_NUMBER) ||
      !other->HasAttribute(Names::ATTR_NAME_DISK_EXTENT_NUMBER))
    return false;
  return GetValueFor(Names::ATTR_NAME_DISK_EXTENT_NUMBER) ==
         other->GetValueFor(Names::ATTR_NAME_DISK_EXTENT_NUMBER);
}

std::string DiskExtent::MakeUniqueId() const {
  Common::shared_ptr<Core::Device> volume =
      FindVolume(GetParent());
  std::string id = volume ? volume->GetUniqueId() : std::string();
  return id + ",DE:" + GetValueFor(Names::ATTR_NAME_DISK_EXTENT_NUMBER);
}

Core::OperationReturn DiskExtent::Accept(Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorDiskExtent>(*this, visitor);
}

}  // namespace Schema
