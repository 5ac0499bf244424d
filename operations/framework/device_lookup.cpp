#include "operations/framework/device_lookup.h"

#include "schema/physical_drive.h"

#include <string>

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "schema/owning_controller.h"

namespace Operations {

namespace {

using Core::Device;
using DevicePtr = Common::shared_ptr<Device>;

bool IsOfType(const Device& device, const char* type) {
  return device.HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                  type);
}

template <typename Test>
void CollectDown(const DevicePtr& device, const Test& test, DeviceList& out) {
  if (!device || !device->IsValid()) return;
  if (test(*device)) out.push_back(device);
  for (Device::ChildIterator it = device->ChildrenBegin();
       it != device->ChildrenEnd(); ++it) {
    CollectDown(*it, test, out);
  }
}

// The first device at or below device, in the same walk, for which test
// holds; the walk ends there.
template <typename Test>
DevicePtr FirstDown(const DevicePtr& device, const Test& test) {
  if (!device || !device->IsValid()) return DevicePtr();
  if (test(device)) return device;
  for (Device::ChildIterator it = device->ChildrenBegin();
       it != device->ChildrenEnd(); ++it) {
    DevicePtr found = FirstDown(*it, test);
    if (found) return found;
  }
  return DevicePtr();
}

DeviceList FindDown(const DevicePtr& device, const char* type) {
  DeviceList found;
  CollectDown(device, [type](const Device& d) { return IsOfType(d, type); },
              found);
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

bool IsPhysicalDrive(const Core::Device& device) {
  return Schema::IsPhysicalDrive(device);
}

DeviceList FindPhysicalDrives(Common::shared_ptr<Core::Device> device) {
  DeviceList found;
  CollectDown(device, [](const Device& d) { return IsPhysicalDrive(d); },
              found);
  return found;
}

Common::shared_ptr<Core::Device> FindFirstPhysicalDrive(
    const Common::shared_ptr<Core::Device>& device,
    const std::function<bool(const Common::shared_ptr<Core::Device>&)>& test) {
  return FirstDown(device, [&test](const DevicePtr& d) {
    return IsPhysicalDrive(*d) && test(d);
  });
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

Common::shared_ptr<Core::Device> FindTreeRoot(
    Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::Device> top = device;
  while (top && top->HasParent()) {
    Common::shared_ptr<Core::Device> parent = top->GetParent();
    if (!parent) break;
    top = parent;
  }
  return top;
}

Core::Attribute Criterion(const char* name, const std::string& value) {
  return Core::Attribute(name, Core::AttributeValue(value));
}

std::vector<Common::shared_ptr<Core::Device> > FindDevices(
    const Common::shared_ptr<Core::Device>& from,
    const std::vector<Core::Attribute>& criteria, int mode) {
  if (!from) return {};
  Core::DeviceFinder finder(from);
  for (const Core::Attribute& criterion : criteria) finder.AddCriterion(criterion);
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, mode);
  return std::vector<Common::shared_ptr<Core::Device> >(found.begin(), found.end());
}

Common::shared_ptr<Core::Device> FindFirstDevice(
    const Common::shared_ptr<Core::Device>& from,
    const std::vector<Core::Attribute>& criteria, int mode) {
  if (!from) return DevicePtr();
  Core::DeviceFinder finder(from);
  for (const Core::Attribute& criterion : criteria) finder.AddCriterion(criterion);
  return finder.FindFirst(mode);
}

Core::Device::ResultList ReenumerateAll(
    const Common::shared_ptr<Core::Device>& device) {
  Core::Device::ReenumeratePredicate all;
  return device->Reenumerate(all);
}

}  // namespace Operations
