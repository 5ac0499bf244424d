#include "operations/framework/device_lookup.h"

#include <string>

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "schema/owning_controller.h"

namespace Operations {

namespace {

using Core::Device;
using DevicePtr = Common::shared_ptr<Device>;

bool IsOfType(Device& device, const char* type) {
  return device.HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                  type);
}

void CollectDown(const DevicePtr& device, const char* type, DeviceList& out) {
  if (!device || !device->IsValid()) return;
  if (IsOfType(*device, type)) out.push_back(device);
  for (Device::ChildIterator it = device->ChildrenBegin();
       it != device->ChildrenEnd(); ++it) {
    CollectDown(*it, type, out);
  }
}

DeviceList FindDown(const DevicePtr& device, const char* type) {
  DeviceList found;
  CollectDown(device, type, found);
  return found;
}

}  // namespace

DeviceList FindLogicalDrives(Common::shared_ptr<Core::Device> device) {
  return FindDown(
      device,
      Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
}

DeviceList FindArrays(Common::shared_ptr<Core::Device> device) {
  return FindDown(device, Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY);
}

// The controller lookups are the device types' own: one walk serves the
// unique ids below a controller and the operations alike.
Common::shared_ptr<Core::Device> FindParentArrayController(
    Common::shared_ptr<Core::Device> device) {
  return Schema::FindOwningArrayController(device);
}

Common::shared_ptr<Core::Device> FindParentController(
    Common::shared_ptr<Core::Device> device) {
  return Schema::FindOwningController(device);
}

}  // namespace Operations
