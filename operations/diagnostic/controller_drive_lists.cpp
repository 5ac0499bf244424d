/*
 * Finds the controller that owns a device and gathers one number attribute from the drives of a
 * chosen type beneath it. The two public functions differ only in the type and attribute they hand
 * to the shared search.
 */
#include "operations/diagnostic/controller_drive_lists.h"

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/device_finder.h"
#include "operations/framework/device_lookup.h"

namespace Operations {

namespace {

Common::CompoundList NumbersOf(BMICDevice& device, const char* type, const char* attribute) {
  Common::CompoundList numbers(false);
  // The command interface is not itself a Core::Device, so this cast can fail. That case and a
  // device without a parent controller both give an empty list, which callers see as no drives to
  // match.
  auto* self = dynamic_cast<Core::Device*>(&device);
  if (self == nullptr) return numbers;
  const Common::shared_ptr<Core::Device> controller = FindParentController(self->GetSelf());
  if (!controller) return numbers;
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, type));
  Core::DeviceFinder::DeviceList drives;
  finder.Find(drives, Core::DeviceFinder::kDepthFirst);
  for (const Common::shared_ptr<Core::Device>& drive : drives) numbers.add(drive->GetValueFor(attribute));
  return numbers;
}

}  // namespace

Common::CompoundList LogicalDriveNumbers(BMICDevice& device) {
  return NumbersOf(device, Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE,
                   Interface::StorageMod::LogicalDrive::ATTR_NAME_DRIVE_NUMBER);
}

Common::CompoundList PhysicalDriveNumbers(BMICDevice& device) {
  return NumbersOf(device, Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
                   Interface::StorageMod::PhysicalDrive::ATTR_NAME_DEVICE_NUMBER);
}

}  // namespace Operations
