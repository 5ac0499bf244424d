/*
 * Supplies the pieces with which an operation offers drives, reads the drives a run names and
 * checks one against the other. DriveClass makes the class node and OfferDrive fills it;
 * NamedDriveIds gives the ids of a run, Offers looks an id up in the class, and FindDrive turns it
 * into a device. The other functions build results and empty maps and work out drive counts.
 * Nothing is kept between calls.
 */
#include "operations/config/array_drive_change.h"

#include <algorithm>

#include "command/protocol_devices.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/device_finder.h"
#include "operations/framework/operation_helpers.h"
#include "operations/info/array_geometry.h"

namespace Operations::ArrayDriveChange {

namespace {

namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace Ret = Interface::NIMBMod::OperationReturn;

}  // namespace

std::vector<std::string> NamedDriveIds(Core::DeviceOperation& operation) {
  std::vector<std::string> ids;
  // Arguments with another action or attribute are skipped. An id stored twice is returned twice,
  // so the size of the list is not a count of distinct drives.
  for (auto it = operation.ArgumentsBegin(); it != operation.ArgumentsEnd(); ++it)
    if (it->first == Core::DeviceOperation::ACTION_EXPLICIT && it->second.first == Dev::ATTR_NAME_UNIQUE_ID)
      ids.push_back(it->second.second.GetText());
  return ids;
}

CapabilityHandle DriveClass(unsigned minimum, unsigned maximum, unsigned increment) {
  CapabilityHandle drives(new Core::CapabilityClass(
      Core::AttributeValue(Dev::ATTR_NAME_UNIQUE_ID), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_DEVICE),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_MULTIPLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
  PublishAttribute(*drives, Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM, Core::AttributeValue(std::to_string(minimum)));
  PublishAttribute(*drives, Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM, Core::AttributeValue(std::to_string(maximum)));
  PublishAttribute(*drives, Cap::ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT, Core::AttributeValue(std::to_string(increment)));
  return drives;
}

void OfferDrive(const CapabilityHandle& driveClass, const std::string& id, bool chosen) {
  // The one flag fills both the default and the current mark, so a chosen drive carries both.
  driveClass->AddChild(CapabilityHandle(new Core::CapabilityInstance(Core::AttributeValue(id), chosen, chosen)));
}

CapabilityHandle ChildClass(const CapabilityHandle& node, const char* name) {
  if (!node) return CapabilityHandle();
  // Looks at direct children only and steps over null ones.
  for (auto it = node->Begin(); it != node->End(); ++it)
    if (*it && (*it)->HasAttributeAndIs(Cap::ATTR_NAME_ATTRIBUTE_NAME, name)) return *it;
  return CapabilityHandle();
}

CapabilityHandle InstanceFor(const CapabilityHandle& parameterClass, const std::string& value) {
  if (!parameterClass) return CapabilityHandle();
  // The class names the attribute its instances carry, so the same lookup serves any parameter.
  // For a class from DriveClass that is ATTR_NAME_UNIQUE_ID, and value is a drive's id.
  const std::string name = parameterClass->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME);
  for (auto it = parameterClass->Begin(); it != parameterClass->End(); ++it)
    if (*it && (*it)->HasAttributeAndIs(name, value)) return *it;
  return CapabilityHandle();
}

bool Offers(const CapabilityHandle& driveClass, const std::string& id) {
  return static_cast<bool>(InstanceFor(driveClass, id));
}

DeviceHandle FindDrive(const DeviceHandle& controller, const std::string& id) {
  if (!controller) return DeviceHandle();
  Core::DeviceFinder finder(controller);
  // The unique id is the only criterion, so the first match may be a device of any kind or role.
  // Offers is the test that ties an id to the role.
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(id)));
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

PhysicalDriveMap EmptyMapFor(const DeviceHandle& controller) {
  BMICDevice* device = controller ? dynamic_cast<BMICDevice*>(controller.get()) : nullptr;
  // Without a controller, or with one that is not a BMICDevice, the map is sized for 128 drives. A
  // number beyond the map's capacity cannot be recorded in it, so the size follows the controller
  // where it is known.
  const std::uint16_t maximum = device != nullptr ? device->GetMaxPhysicalDrivesSupported() : 128;
  return PhysicalDriveMap(PhysicalDriveMap::ByteCountFor(maximum));
}

Core::OperationReturn Failure(const char* reason) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_FAILURE);
  result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON, Core::AttributeValue(reason)));
  return result;
}

Core::OperationReturn ArgumentResult(const char* status, const char* argument) {
  // Success is only the starting value; the status asked for is handed to SetReturnStatus together
  // with the argument's name.
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  SetReturnStatus(status, argument, result);
  return result;
}

// Capped, not wrapped: groups of 2, 3, 19, 23 and 25 have 65550 as their
// multiple, which wraps to a step of 14 drives that fits none of them.
std::uint16_t CountMultiple(std::uint16_t a, std::uint16_t b) {
  // The minimum is taken in 64 bits, before the narrowing: counts of 4 and 6 give 12, while a
  // multiple of 65550 gives 65535.
  return static_cast<std::uint16_t>(std::min<std::uint64_t>(LeastCommonMultiple(a, b), 0xFFFF));
}

std::uint64_t NumberOf(const Core::Device& device, const char* name) {
  return Common::StringToNumber<unsigned long long>(device.GetValueFor(name));
}

std::uint16_t DataDriveCount(Schema::Array& array) {
  return static_cast<std::uint16_t>(array.GetDataDriveMap().CountDrives());
}

bool IsGroupedRaid(const std::string& raid) {
  namespace LD = Interface::StorageMod::LogicalDrive;
  return raid == LD::ATTR_VALUE_RAID_50 || raid == LD::ATTR_VALUE_RAID_60;
}

}  // namespace Operations::ArrayDriveChange
